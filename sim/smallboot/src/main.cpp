// smallboot-sim: the smaller controllers' boot loader on a pseudo-terminal. First stdout line:
// the slave device.
#include <smallboot/BootLoaderSim.h>
#include <smallboot/RecordStore.h>

#include <simcommon/PseudoTerminal.h>
#include <simcommon/SimLine.h>
#include <simcommon/SimProcessSteps.h>

#include <platform/base.h>
#include <programinfo/early_answers.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using smallboot::BootSimOptions;
using Loader = smallboot::BootLoaderSim;

// Platform milliseconds since start; the loader's deadlines follow the time scale.
class PlatformClock {
public:
    // Real milliseconds since construction divided by the time scale and truncated; with a scale
    // of 0.1, 100 real ms read as 1000 platform ms.
    std::uint64_t Now() const
    {
        const double real
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
        return static_cast<std::uint64_t>(real / GetTimeScale());
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// Runs from onFlashed after each good flash. A failed write is only reported on stderr, and it
// stops neither the other file nor the simulator.
void Store(const BootSimOptions& options, const Loader::Records& records)
{
    if (!options.storePath.empty()) {
        const std::string text = smallboot::RecordsAsHexText(records);
        if (!WriteFileAtomically(options.storePath, text.data(), text.size()))
            std::fprintf(stderr, "smallboot-sim: cannot write %s\n", options.storePath.c_str());
    }
    if (!options.imagePath.empty()) {
        std::string error;
        const auto image = smallboot::RecordsAsMemoryImage(records, error);
        if (!image)
            std::fprintf(stderr, "smallboot-sim: no memory image: %s\n", error.c_str());
        else if (!WriteFileAtomically(options.imagePath, image->bytes.data(), image->bytes.size()))
            std::fprintf(stderr, "smallboot-sim: cannot write %s\n", options.imagePath.c_str());
        else
            std::printf("smallboot-sim: image of %zu bytes from 0x%08X\n", image->bytes.size(), image->base);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // --version and help are answered before any option parsing, with exit status 0.
    if (AnswerVersionOrHelp(argc, argv, "smallboot-sim", smallboot::BootSimUsage()))
        return 0;
    std::string error;
    const auto options = smallboot::ParseBootSimOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "smallboot-sim: %s\n%s", error.c_str(), smallboot::BootSimUsage());
        // Status 2 means a bad command line; status 1 means the pseudo-terminal could not be
        // opened or a read failed.
        return 2;
    }

    const std::atomic<bool>& stop = StopOnSignals();
    PseudoTerminal pty(options->lineBytesPerSecond, stop);
    if (!OpenAndAnnounce(pty, options->linkPath, "smallboot-sim"))
        return 1;

    PtyLine line(pty, options->linkPath);
    Loader sim(*options, line);
    // Both callbacks capture options and sim by reference, and both live until main returns.
    sim.onFlashed = [&](const Loader::Records& records) { Store(*options, records); };
    sim.onSessionEnd = [&] { ReportSummary("smallboot-sim", sim.Summary(), options->reportPath); };

    PlatformClock clock;
    int status = 0;
    BYTE buffer[1024];
    // The loop ends on a signal, on a drop fault or on a read error. Each pass first lets the
    // loader act on what is due, then reads with a timeout.
    while (!stop.load() && !sim.Dropped()) {
        sim.Tick(clock.Now());
        // Wake for the loader's next deadline, and at least every 20 ms to notice a stop.
        int waitMs = 20;
        if (const auto deadline = sim.NextDeadline()) {
            const std::uint64_t now = clock.Now();
            // Deadlines are in platform ms and the read timeout is in real ms. The remaining time
            // is clamped to 1000000 before the DWORD cast, scaled, and capped at 20. A deadline
            // already passed gives 0, so the read does not wait.
            const std::uint64_t platformMs = *deadline > now ? *deadline - now : 0;
            waitMs = platformMs == 0
                ? 0
                : static_cast<int>(std::min<DWORD>(
                    ScaledMilliseconds(static_cast<DWORD>(std::min<std::uint64_t>(platformMs, 1000000))),
                    20));
        }
        const long got = pty.Read(buffer, sizeof buffer, waitMs);
        if (got < 0) {
            std::fprintf(stderr, "smallboot-sim: line read failed: %s\n", std::strerror(errno));
            status = 1;
            break;
        }
        // Input is stamped with a new clock reading, since the read may have waited up to the
        // timeout.
        if (got > 0)
            sim.Receive(buffer, static_cast<std::size_t>(got), clock.Now());
    }
    // The summary is reported here once more at exit, in addition to the reports from
    // onSessionEnd.
    ReportSummary("smallboot-sim", sim.Summary(), options->reportPath);
    // After a drop the link went with the line; a simulator started since may own the name now.
    if (!sim.Dropped())
        RemoveAnnouncedLink(options->linkPath);
    return status;
}
