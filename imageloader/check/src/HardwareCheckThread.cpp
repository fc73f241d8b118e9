/*
 * Runs a hardware check on its own std::thread, controlled from the dialog's thread. The thread
 * waits for Resume or a cancel, then runs CheckThreadProc and stores the result. m_dwExitCode
 * reads STILL_ACTIVE until then, which is how callers poll for completion. Stop cancels the
 * thread, asks the check to stop and waits for the exit code; between looks it can run
 * serveWhileWaiting so that notifications keep flowing. Collect joins only a thread that has
 * finished.
 */
#include "HardwareCheckThread.h"

#include <chrono>
#include <system_error>

DWORD CheckThreadProc(void* args)
{
    auto* a = static_cast<CheckThreadArgs*>(args);
    if (a == nullptr || a->check == nullptr || a->reporter == nullptr)
        return CHECK_NOT_STARTED;
    return a->check->RunCheckThread(*a->reporter);
}

CCheckThread::~CCheckThread()
{
    Stop();
}

// Refuses to start a second thread while one is still joinable. The stop flag is reset and the
// exit code set to STILL_ACTIVE before the thread exists, so an early poll sees it as running.
bool CCheckThread::Create(CHardwareCheck& check, HardwareCheckReporter& reporter)
{
    if (m_thread.joinable())
        return false;
    m_pCheck = &check;
    m_dwExitCode = STILL_ACTIVE;
    m_bResumed = false;
    m_bCancelled = false;
    check.ResetStop();
    try {
        m_thread = std::thread(&CCheckThread::Body, this, CheckThreadArgs{ &check, &reporter });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CCheckThread::Body(CheckThreadArgs args)
{
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_bResumed || m_bCancelled; });
    }
    // Even when cancelled before it ran, the check goes through its procedure: with the stop
    // requested it ends at once, and on the way closes the channel the dialog opened for it.
    const DWORD code = CheckThreadProc(&args);
    // The code is stored under m_lock and announced, so Stop's timed wait wakes without waiting
    // out its 20 ms.
    std::lock_guard lock(m_lock);
    m_dwExitCode = code;
    m_changed.notify_all();
}

void CCheckThread::Resume()
{
    std::lock_guard lock(m_lock);
    m_bResumed = true;
    m_changed.notify_all();
}

void CCheckThread::Collect()
{
    if (m_thread.joinable() && m_dwExitCode.load() != STILL_ACTIVE)
        m_thread.join();
}

void CCheckThread::Stop(const std::function<void()>& serveWhileWaiting)
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_lock);
        m_bCancelled = true;
        m_changed.notify_all();
    }
    if (m_pCheck != nullptr)
        m_pCheck->RequestStop();
    while (m_dwExitCode.load() == STILL_ACTIVE) {
        if (serveWhileWaiting) {
            serveWhileWaiting();
        } else {
            std::unique_lock lock(m_lock);
            m_changed.wait_for(
                lock, std::chrono::milliseconds(20), [this] { return m_dwExitCode.load() != STILL_ACTIVE; });
        }
    }
    m_thread.join();
}
