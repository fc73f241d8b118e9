/*
 * Starts the notice program from the stored command line as a new process and terminates it on
 * End; a failed start only records the error.
 */
#include "OsTransferFlashNotice.h"

#include <platform/base.h>
#include <platform/process.h>

#include <vector>

void FlashNoticeProcess::Show()
{
    // A notice still running from an earlier Show is ended first, so at most one runs.
    End();
    // CreateProcessA may write into the command line, as its Windows namesake may.
    std::vector<char> commandLine(m_commandLine.begin(), m_commandLine.end());
    commandLine.push_back('\0');
    STARTUPINFOA startup;
    PROCESS_INFORMATION info;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
            nullptr, &startup, &info)) {
        m_startError = GetLastError();
        return;
    }
    m_startError = ERROR_SUCCESS;
    // Only the process handle is kept; the thread handle is closed at once.
    if (info.hThread != nullptr && info.hThread != info.hProcess)
        CloseHandle(info.hThread);
    m_process = info.hProcess;
    m_processId = info.dwProcessId;
}

void FlashNoticeProcess::End()
{
    if (m_process == nullptr)
        return;
    TerminateProcess(m_process, 0);
    CloseHandle(m_process);
    m_process = nullptr;
    m_processId = 0;
}
