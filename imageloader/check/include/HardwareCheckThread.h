// The worker that runs one hardware check: created suspended, started after the dialog has
// connected, watched by the dialog's timer through its exit code, and stoppable when the
// dialog closes during the check.
#pragma once

#include "HardwareCheck.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The check thread's procedure: argument a CheckThreadArgs; returns a CheckExitCode.
struct CheckThreadArgs {
    CHardwareCheck* check = nullptr;
    HardwareCheckReporter* reporter = nullptr;
};
DWORD CheckThreadProc(void* args);

class CCheckThread {
public:
    CCheckThread() = default;
    ~CCheckThread(); // stops a thread that still runs
    CCheckThread(const CCheckThread&) = delete;
    CCheckThread& operator=(const CCheckThread&) = delete;

    // Creates the thread suspended: it runs nothing until Resume (or Stop). False when no
    // thread could be created; an existing thread must have been stopped or collected first.
    bool Create(CHardwareCheck& check, HardwareCheckReporter& reporter);
    void Resume();
    bool Exists() const { return m_thread.joinable(); }
    // STILL_ACTIVE while the check runs, then its CheckExitCode.
    DWORD ExitCode() const { return m_dwExitCode.load(); }
    // After the thread has ended: joins it so that a new one can be created.
    void Collect();
    // Wakes the check, waits for its end and joins it. serveWhileWaiting, when given, is called
    // repeatedly while waiting: the dialog's thread passes its message pump, because the check
    // may be in the middle of a synchronous send to the dialog.
    void Stop(const std::function<void()>& serveWhileWaiting = {});

private:
    void Body(CheckThreadArgs args);

    std::thread m_thread;
    CHardwareCheck* m_pCheck = nullptr;
    std::atomic<DWORD> m_dwExitCode{ STILL_ACTIVE };
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bResumed = false;
    bool m_bCancelled = false;
};
