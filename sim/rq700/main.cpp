// rq700-sim: the RQ700 boot loader on a pseudo-terminal. First stdout line: the slave device.
#include "BootLoaderSim.h"
#include "SimOptions.h"

#include <simcommon/PseudoTerminal.h>
#include <simcommon/SimLine.h>
#include <simcommon/SimProcessSteps.h>

#include <programinfo/early_answers.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

} // namespace

int main(int argc, char** argv)
{
    // Version and help are answered before any other option is parsed.
    if (AnswerVersionOrHelp(argc, argv, "rq700-sim", SimUsage()))
        return 0;
    std::string error;
    const auto options = ParseSimOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "rq700-sim: %s\n%s", error.c_str(), SimUsage());
        // Returns 2 for command-line errors and 1 for failures while running.
        return 2;
    }

    // Signals set this flag; the terminal and the read loop both watch it.
    const std::atomic<bool>& stop = StopOnSignals();
    PseudoTerminal pty(options->lineBytesPerSecond, stop);
    if (!OpenAndAnnounce(pty, options->linkPath, "rq700-sim"))
        return 1;

    PtyLine line(pty, options->linkPath);
    BootLoaderSim sim(*options, line);
    // With no store path the image is not kept. A failed write is reported, but the simulator
    // carries on.
    sim.onFlashed = [&](const std::vector<BYTE>& image) {
        if (!options->storePath.empty()
            && !WriteFileAtomically(options->storePath, image.data(), image.size()))
            std::fprintf(stderr, "rq700-sim: cannot write %s\n", options->storePath.c_str());
    };
    // A report is written after each disconnect and once more on exit, so a report exists even if
    // the process is killed later.
    sim.onDisconnected = [&] { ReportSummary("rq700-sim", sim.Summary(), options->reportPath); };

    int status = 0;
    BYTE buffer[4096];
    // The loop re-checks the stop flag and any drop after every read, including reads that return
    // nothing.
    while (!stop.load() && !sim.Dropped()) {
        const long got = pty.Read(buffer, sizeof buffer, 20);
        if (got < 0) {
            std::fprintf(stderr, "rq700-sim: line read failed: %s\n", std::strerror(errno));
            status = 1;
            break;
        }
        if (got > 0)
            sim.Receive(buffer, static_cast<std::size_t>(got));
    }
    ReportSummary("rq700-sim", sim.Summary(), options->reportPath);
    // After a drop the link went with the line; a simulator started since may own the name now.
    if (!sim.Dropped())
        RemoveAnnouncedLink(options->linkPath);
    return status;
}
