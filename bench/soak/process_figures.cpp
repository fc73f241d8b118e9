/*
 * Reads three figures of the running process from /proc/self: the entries of fd and task give open
 * descriptors and threads, and the VmRSS line of status gives resident memory. A figure that
 * cannot be read stays -1. Describe turns the figures into one line for the soak's report.
 */
#include "process_figures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

long CountEntries(const char* folder)
{
    std::error_code error;
    long count = 0;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        ++count;
    // A failed open or step gives -1, the same as an unread figure, rather than a partial count.
    return error ? -1 : count;
}

long StatusKiB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + key.size());
    return -1;
}

} // namespace

ProcessFigures ReadProcessFigures()
{
    ProcessFigures figures;
    // The iterator's own descriptor is counted in every reading alike.
    figures.fileDescriptors = CountEntries("/proc/self/fd");
    figures.threads = CountEntries("/proc/self/task");
    figures.residentKiB = StatusKiB("VmRSS:");
    return figures;
}

std::string Describe(const ProcessFigures& figures)
{
    return "fds " + std::to_string(figures.fileDescriptors) + ", threads " + std::to_string(figures.threads)
        + ", resident " + std::to_string(figures.residentKiB) + " KiB";
}
