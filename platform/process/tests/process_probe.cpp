// Started by the process tests. Writes to $PROBE_OUT (atomically, NUL-separated): its program
// file, its parent's pid, its session id, and its arguments. Then exits with
// $PROBE_EXIT after $PROBE_SLEEP_MS, or sleeps until it is ended. $PROBE_IGNORE_TERM makes it
// ignore a polite request to end.
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (std::getenv("PROBE_IGNORE_TERM") != nullptr)
        signal(SIGTERM, SIG_IGN);
    if (const char* out = std::getenv("PROBE_OUT")) {
        char exe[PATH_MAX] = {};
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string record = std::string(exe, n > 0 ? static_cast<std::size_t>(n) : 0) + '\0';
        record += std::to_string(getppid()) + '\0';
        record += std::to_string(getsid(0)) + '\0';
        for (int i = 1; i < argc; ++i)
            record += std::string(argv[i]) + '\0';
        const std::string temporary = std::string(out) + ".part";
        if (FILE* f = std::fopen(temporary.c_str(), "wb")) {
            std::fwrite(record.data(), 1, record.size(), f);
            std::fclose(f);
            std::rename(temporary.c_str(), out);
        }
    }
    if (const char* sleepMs = std::getenv("PROBE_SLEEP_MS")) {
        usleep(static_cast<useconds_t>(std::atoi(sleepMs)) * 1000);
        const char* code = std::getenv("PROBE_EXIT");
        return code != nullptr ? std::atoi(code) : 0;
    }
    for (;;)
        pause();
}
