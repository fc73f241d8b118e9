// rq700-sim: the RQ700 boot loader on a pseudo-terminal. First stdout line: the slave device.
#include "BootLoaderSim.h"
#include "SimOptions.h"

#include <simcommon/PseudoTerminal.h>
#include <simcommon/SimProcessSteps.h>

#include <programinfo/early_answers.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The loader's view of the pseudo-terminal.
class PtyLine : public SimLine {
public:
    PtyLine(PseudoTerminal& pty, const std::string& linkPath)
        : m_pty(pty)
        , m_linkPath(linkPath)
    {
    }
    void Answer(const BYTE* bytes, std::size_t size) override { m_pty.Answer(bytes, size); }
    void Wait(DWORD platformMs) override { m_pty.Wait(platformMs); }
    void DropPendingInput() override { m_pty.DropPendingInput(); }
    void Drop() override { DropLine(m_pty, m_linkPath); }

private:
    PseudoTerminal& m_pty;
    const std::string& m_linkPath;
};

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

} // namespace

int main(int argc, char** argv)
{
    if (AnswerVersionOrHelp(argc, argv, "rq700-sim", SimUsage()))
        return 0;
    std::string error;
    const auto options = ParseSimOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "rq700-sim: %s\n%s", error.c_str(), SimUsage());
        return 2;
    }

    const std::atomic<bool>& stop = StopOnSignals();
    PseudoTerminal pty(options->lineBytesPerSecond, stop);
    if (!OpenAndAnnounce(pty, options->linkPath, "rq700-sim"))
        return 1;

    PtyLine line(pty, options->linkPath);
    BootLoaderSim sim(*options, line);
    sim.onFlashed = [&](const std::vector<BYTE>& image) {
        if (!options->storePath.empty()
            && !WriteFileAtomically(options->storePath, image.data(), image.size()))
            std::fprintf(stderr, "rq700-sim: cannot write %s\n", options->storePath.c_str());
    };
    sim.onDisconnected = [&] { Report(*options, sim); };

    int status = 0;
    BYTE buffer[4096];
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
    Report(*options, sim);
    // After a drop the link went with the line; a simulator started since may own the name now.
    if (!sim.Dropped())
        RemoveAnnouncedLink(options->linkPath);
    return status;
}
