// The FlashNotice window that the transfer shows while the controller programs its flash: a
// separate program, started when the flash phase begins and terminated when it ends. Not for
// anything the notice shows; that is FlashNotice's own business.
#pragma once

#include <platform/types.h>

#include <string>

// Shows and ends the notice. The transfer calls Show once per flash phase and End after it.
class FlashNoticeLauncher {
public:
    virtual ~FlashNoticeLauncher() = default;
    virtual void Show() = 0;
    virtual void End() = 0;
};

// Runs the notice as a process from a command line; the program is looked for in the calling
// program's folder first. A notice that cannot be started does not stop the transfer.
class FlashNoticeProcess : public FlashNoticeLauncher {
public:
    explicit FlashNoticeProcess(std::string commandLine)
        : m_commandLine(std::move(commandLine))
    {
    }
    FlashNoticeProcess(const FlashNoticeProcess&) = delete;
    FlashNoticeProcess& operator=(const FlashNoticeProcess&) = delete;
    ~FlashNoticeProcess() override { End(); }

    void Show() override;
    // Terminates the process with exit code 0; nothing when none runs.
    void End() override;

    bool IsStarted() const { return m_process != nullptr; }
    // The running notice's process handle, null when none runs (for callers that watch it).
    HANDLE Process() const { return m_process; }
    DWORD ProcessId() const { return m_processId; }
    // The error of the last start that failed, ERROR_SUCCESS after a good one.
    DWORD LastStartError() const { return m_startError; }

private:
    std::string m_commandLine;
    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
    DWORD m_startError = ERROR_SUCCESS;
};
