// Worker threads of the programs: a thread object that knows its handle and, by default,
// deletes itself when the thread ends. With m_bAutoDelete FALSE (set while the thread is still
// suspended) the object stays, so its exit code can be read: STILL_ACTIVE (259) while the
// thread runs, then the procedure's result. The owner deletes it then.
#pragma once

#include <platform/types.h>

using AFX_THREADPROC = UINT (*)(void* parameter);

class CWinThread {
public:
    ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;

    DWORD ResumeThread();
    DWORD SuspendThread();
    BOOL SetThreadPriority(int priority);
    int GetThreadPriority() const;
    // STILL_ACTIVE while the thread runs, then the procedure's result.
    BOOL GetExitCode(DWORD* exitCode) const;
    operator HANDLE() const { return m_hThread; }

private:
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, void*, int, UINT, DWORD, void*);
    CWinThread(AFX_THREADPROC procedure, void* parameter)
        : m_procedure(procedure)
        , m_parameter(parameter)
    {
    }
    static DWORD Entry(void* self);
    AFX_THREADPROC m_procedure;
    void* m_parameter;
};

// Starts `procedure(parameter)` on a new thread with the priority (THREAD_PRIORITY_*, 0 is
// normal); CREATE_SUSPENDED in `flags` leaves it waiting for ResumeThread. Null when the thread
// cannot be created. (The constants are those of <platform/process.h>.)
CWinThread* AfxBeginThread(AFX_THREADPROC procedure, void* parameter, int priority = 0, UINT stackBytes = 0,
    DWORD flags = 0, void* security = nullptr);
