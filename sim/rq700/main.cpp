// rq700-sim: the RQ700 boot loader on a pseudo-terminal. First stdout line: the slave device.
#include "BootLoaderSim.h"
#include "PseudoTerminal.h"
#include "SimOptions.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int)
{
    g_stop.store(true);
}

// Temporary file, then rename, so a reader never sees half a file.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

void Report(const SimOptions& options, const BootLoaderSim& sim)
{
    const std::string line = sim.Summary();
    std::printf("rq700-sim: %s\n", line.c_str());
    std::fflush(stdout);
    if (!options.reportPath.empty()) {
        const std::string text = line + "\n";
        if (!WriteFileAtomically(options.reportPath, text.data(), text.size()))
            std::fprintf(stderr, "rq700-sim: cannot write %s\n", options.reportPath.c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = ParseSimOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "rq700-sim: %s\n%s", error.c_str(), SimUsage());
        return 2;
    }

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    PseudoTerminal line(options->lineBytesPerSecond, g_stop);
    if (!line.Open(error)) {
        std::fprintf(stderr, "rq700-sim: %s\n", error.c_str());
        return 1;
    }
    if (!options->linkPath.empty()) {
        ::unlink(options->linkPath.c_str());
        if (::symlink(line.SlavePath().c_str(), options->linkPath.c_str()) != 0) {
            std::fprintf(stderr, "rq700-sim: cannot link %s: %s\n", options->linkPath.c_str(), std::strerror(errno));
            return 1;
        }
    }
    std::printf("%s\n", line.SlavePath().c_str());
    std::fflush(stdout);

    BootLoaderSim sim(*options, line);
    sim.onFlashed = [&](const std::vector<BYTE>& image) {
        if (!options->storePath.empty() && !WriteFileAtomically(options->storePath, image.data(), image.size()))
            std::fprintf(stderr, "rq700-sim: cannot write %s\n", options->storePath.c_str());
    };
    sim.onDisconnected = [&] { Report(*options, sim); };

    int status = 0;
    BYTE buffer[4096];
    while (!g_stop.load()) {
        const long got = line.Read(buffer, sizeof buffer, 20);
        if (got < 0) {
            std::fprintf(stderr, "rq700-sim: line read failed: %s\n", std::strerror(errno));
            status = 1;
            break;
        }
        if (got > 0)
            sim.Receive(buffer, static_cast<std::size_t>(got));
    }
    Report(*options, sim);
    if (!options->linkPath.empty())
        ::unlink(options->linkPath.c_str());
    return status;
}
