// Many downloads in a row in one process, each to a fresh simulator at full speed: after the
// last one the process must hold what it held after the first (file descriptors and threads
// exactly, resident memory within a small allowance for the allocator's caches).
//   soak image [RUNS]   image downloads to rq700-sim (default 100)
//   soak os [RUNS]      OS downloads to smallboot-sim (default 100)
//   soak [RUNS]         both
// Prints the figures; exits 1 when something grew or a download failed.
#include "process_figures.h"
#include "soak_runs.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Room for the allocator keeping freed pages and for lazily touched library pages.
constexpr long kResidentAllowanceKiB = 1024;

bool Soak(const char* name, int runs, const std::function<bool(std::string&)>& download)
{
    ProcessFigures first;
    for (int run = 1; run <= runs; ++run) {
        std::string error;
        if (!download(error)) {
            std::printf("%s: download %d of %d failed: %s\n", name, run, runs, error.c_str());
            return false;
        }
        if (run == 1)
            first = ReadProcessFigures();
    }
    const ProcessFigures last = ReadProcessFigures();
    const bool steady = last.fileDescriptors == first.fileDescriptors && last.threads == first.threads
        && last.residentKiB - first.residentKiB <= kResidentAllowanceKiB;
    std::printf("%s: %d downloads\n  after the first: %s\n  after the last:  %s\n  %s\n", name, runs,
        Describe(first).c_str(), Describe(last).c_str(), steady ? "steady" : "GREW");
    return steady;
}

} // namespace

int main(int argc, char** argv)
{
    std::string what = "both";
    int runs = 100;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "image" || arg == "os")
            what = arg;
        else if (std::atoi(arg.c_str()) > 0)
            runs = std::atoi(arg.c_str());
        else {
            std::fprintf(stderr, "usage: soak [image|os] [RUNS]\n");
            return 2;
        }
    }
    bool ok = true;
    if (what != "os")
        ok = Soak("image", runs, DownloadImageOnce) && ok;
    if (what != "image")
        ok = Soak("os", runs, DownloadOsOnce) && ok;
    return ok ? 0 : 1;
}
