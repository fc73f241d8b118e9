/*
 * Holds the process-level steps the simulators share. A static flag is set from the signal
 * handlers and handed out by StopOnSignals. The pseudo-terminal is opened and announced on stdout
 * and through an optional symlink, and that link can be taken away again. Files are written
 * through a temporary file renamed into place. PtyLine::Drop is defined here so that a dropped
 * line removes the link before closing the terminal.
 */
#include <simcommon/SimProcessSteps.h>

#include <simcommon/SimLine.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

std::atomic<bool> g_stop{ false };

void OnStopSignal(int)
{
    g_stop.store(true);
}

} // namespace

const std::atomic<bool>& StopOnSignals()
{
    // No SA_RESTART flag is set, so a blocking call interrupted by SIGTERM or SIGINT returns
    // EINTR. PseudoTerminal::Read treats that as no input, and the caller then sees the flag.
    struct sigaction action { };
    action.sa_handler = OnStopSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return g_stop;
}

bool OpenAndAnnounce(PseudoTerminal& pty, const std::string& linkPath, const char* program)
{
    std::string error;
    if (!pty.Open(error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return false;
    }
    if (!linkPath.empty()) {
        ::unlink(linkPath.c_str());
        if (::symlink(pty.SlavePath().c_str(), linkPath.c_str()) != 0) {
            std::fprintf(stderr, "%s: cannot link %s: %s\n", program, linkPath.c_str(), std::strerror(errno));
            return false;
        }
    }
    std::printf("%s\n", pty.SlavePath().c_str());
    // The path is flushed at once, since a reader on a pipe gets stdout only when the buffer is
    // flushed.
    std::fflush(stdout);
    return true;
}

void RemoveAnnouncedLink(const std::string& linkPath)
{
    if (!linkPath.empty())
        ::unlink(linkPath.c_str());
}

void DropLine(PseudoTerminal& pty, const std::string& linkPath)
{
    // The path first: once the PC sees the hang-up, the device is not to be found any more.
    RemoveAnnouncedLink(linkPath);
    pty.Close();
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    // The temporary file sits next to the target, so rename stays within one file system and
    // replaces the target in one step.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

void ReportSummary(const char* program, const std::string& summary, const std::string& reportPath)
{
    std::printf("%s: %s\n", program, summary.c_str());
    std::fflush(stdout);
    if (reportPath.empty())
        return;
    const std::string text = summary + "\n";
    if (!WriteFileAtomically(reportPath, text.data(), text.size()))
        std::fprintf(stderr, "%s: cannot write %s\n", program, reportPath.c_str());
}

void PtyLine::Drop()
{
    DropLine(m_pty, m_linkPath);
}
