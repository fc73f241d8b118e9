/*
 * RunHost runs CORVANE_HOST as a child process with the given arguments and extra environment
 * entries. The child's standard output and error go to files in a temporary folder made for this
 * run. The parent polls for the child's exit for up to a minute and kills it if it is still
 * running. Then it reads back and deletes both files and the folder. A child that exits abnormally
 * gets exit code -1, and a failed exec makes the child exit with 127.
 */
#include "host_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads the whole file in binary mode and then deletes it; a file that cannot be opened gives an
// empty string.
std::string ReadAndRemove(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    return text.str();
}

} // namespace

HostRun RunHost(const std::vector<std::string>& args, const std::vector<std::string>& environment)
{
    // A folder of this run's own: process ids repeat across the PID namespaces tests may run in.
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-host-run-XXXXXX").string();
    HostRun run;
    // mkdtemp fills in the "XXXXXX" of the name in place, so folder then names the created folder.
    if (mkdtemp(folder.data()) == nullptr) {
        run.err = "cannot make a folder for the host's output";
        return run;
    }
    const std::string outPath = folder + "/out";
    const std::string errPath = folder + "/err";
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        for (const std::string& entry : environment)
            putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(CORVANE_HOST));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(CORVANE_HOST, argv.data());
        _exit(127);
    }
    int status = 0;
    bool ended = false;
    // A host that hangs (a modal loop nobody answers) is ended after a minute.
    for (int waited = 0; waited < 6000 && !ended; ++waited) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (ended)
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        else
            usleep(10000);
    }
    if (!ended) {
        kill(child, SIGKILL);
        // The killed child is reaped here, and run.exitCode is left unset by this loop.
        waitpid(child, &status, 0);
    }
    run.out = ReadAndRemove(outPath);
    run.err = ReadAndRemove(errPath);
    rmdir(folder.c_str());
    return run;
}
