/*
 * Starts the notice as a child process and holds its process and thread handles until End
 * terminates it and closes them. Start and the destructor both call End first, so at most one
 * notice is held at a time.
 */
#include "DownloadFlashNotice.h"

#include <platform/handles.h>
#include <platform/process.h>

CFlashNoticeProcess::~CFlashNoticeProcess()
{
    End();
}

bool CFlashNoticeProcess::Start(const std::string& commandLine)
{
    End();
    STARTUPINFOA startup;
    PROCESS_INFORMATION process;
    // CreateProcessA may write into its command-line buffer, so it gets a modifiable copy.
    std::string writable = commandLine;
    if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
            nullptr, &startup, &process))
        return false;
    m_hProcess = process.hProcess;
    m_hThread = process.hThread;
    m_dwProcessId = process.dwProcessId;
    return true;
}

void CFlashNoticeProcess::End()
{
    if (m_hProcess == nullptr)
        return;
    // A notice the user already closed has ended by itself; that is no failure.
    TerminateProcess(m_hProcess, 0);
    CloseHandle(m_hProcess);
    if (m_hThread != nullptr)
        CloseHandle(m_hThread);
    // Reset so a second End does nothing and IsStarted reports false.
    m_hProcess = nullptr;
    m_hThread = nullptr;
    m_dwProcessId = 0;
}
