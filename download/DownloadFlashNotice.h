// The FlashNotice process that Download shows while a controller programs its flash: started
// from a command line (the program's own folder is searched first), terminated with exit code
// 0 when the phase ends. A missing FlashNotice does not stop anything.
#pragma once

#include <platform/types.h>

#include <string>

class CFlashNoticeProcess {
public:
    CFlashNoticeProcess() = default;
    // A notice still running when its owner goes is ended, so none is left on the screen.
    ~CFlashNoticeProcess();
    CFlashNoticeProcess(const CFlashNoticeProcess&) = delete;
    CFlashNoticeProcess& operator=(const CFlashNoticeProcess&) = delete;

    // `commandLine`: "FlashNotice.exe" or "FlashNotice.exe GERMAN". A notice already running
    // is ended first. False when it could not be started (the caller goes on regardless).
    bool Start(const std::string& commandLine);
    // Terminates a running notice; nothing when none runs.
    void End();
    bool IsStarted() const { return m_hProcess != nullptr; }
    DWORD ProcessId() const { return m_dwProcessId; }

private:
    HANDLE m_hProcess = nullptr;
    HANDLE m_hThread = nullptr;
    DWORD m_dwProcessId = 0;
};
