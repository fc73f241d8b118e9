// Worker threads with a self-deleting thread object.
#include <platform/framework/thread.h>
#include <platform/process.h>

CWinThread::~CWinThread()
{
    if (m_hThread)
        ::CloseHandle(m_hThread);
}

DWORD CWinThread::Entry(void* self)
{
    auto* thread = static_cast<CWinThread*>(self);
    const DWORD exitCode = thread->m_procedure(thread->m_parameter);
    if (thread->m_bAutoDelete)
        delete thread;
    return exitCode;
}

DWORD CWinThread::ResumeThread()
{
    return ::ResumeThread(m_hThread);
}

DWORD CWinThread::SuspendThread()
{
    // Only a thread that was created suspended can be held here; a running one is not stopped.
    return 0xFFFFFFFFu;
}

BOOL CWinThread::SetThreadPriority(int priority)
{
    return ::SetThreadPriority(m_hThread, priority);
}
int CWinThread::GetThreadPriority() const
{
    return ::GetThreadPriority(m_hThread);
}
BOOL CWinThread::GetExitCode(DWORD* exitCode) const
{
    return ::GetExitCodeThread(m_hThread, exitCode);
}

CWinThread* AfxBeginThread(
    AFX_THREADPROC procedure, void* parameter, int priority, UINT stackBytes, DWORD flags, void* security)
{
    if (!procedure)
        return nullptr;
    auto* thread = new CWinThread(procedure, parameter);
    // Always start suspended: the object must be complete before the procedure can end and
    // delete it.
    thread->m_hThread = ::CreateThread(
        security, stackBytes, &CWinThread::Entry, thread, CREATE_SUSPENDED, &thread->m_nThreadID);
    if (!thread->m_hThread) {
        delete thread;
        return nullptr;
    }
    HANDLE handle = thread->m_hThread;
    ::SetThreadPriority(handle, priority);
    // A self-deleting thread may be gone as soon as it runs: touch nothing of it afterwards.
    if (!(flags & CREATE_SUSPENDED))
        ::ResumeThread(handle);
    return thread;
}
