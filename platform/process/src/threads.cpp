// Threads with waitable handles. The thread and its handle share a small state record, so the
// handle can be closed while the thread runs on.
#include <platform/base.h>
#include <platform/process.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// Shared by the running thread and every handle on it, so a closed handle leaves the thread
// running on.
struct ThreadState {
    std::mutex lock;
    std::condition_variable changed;
    // The thread does not call its procedure until this is 0; CREATE_SUSPENDED starts it at 1.
    DWORD suspendCount = 0;
    DWORD id = 0;
    bool finished = false;
    DWORD exitCode = STILL_ACTIVE;
    // Only stored and read back by SetThreadPriority and GetThreadPriority.
    int priority = THREAD_PRIORITY_NORMAL;
};

class ThreadObject : public KernelObject {
public:
    explicit ThreadObject(std::shared_ptr<ThreadState> state)
        : m_state(std::move(state))
    {
    }

    DWORD Wait(DWORD platformMs) override
    {
        std::unique_lock lock(m_state->lock);
        auto done = [this] { return m_state->finished; };
        if (platformMs == INFINITE)
            m_state->changed.wait(lock, done);
        else if (!m_state->changed.wait_for(
                     lock, std::chrono::milliseconds(ScaledMilliseconds(platformMs)), done))
            return WAIT_TIMEOUT;
        return WAIT_OBJECT_0;
    }

    ThreadState& State() { return *m_state; }

private:
    std::shared_ptr<ThreadState> m_state;
};

// The id is published before the suspend wait, so CreateThread can return it even for a suspended
// thread. One condition variable carries both signals, and each wait's predicate tells them apart.
void RunThread(const std::shared_ptr<ThreadState>& state, LPTHREAD_START_ROUTINE procedure, void* parameter)
{
    {
        std::unique_lock lock(state->lock);
        state->id = GetCurrentThreadId();
        state->changed.notify_all();
        state->changed.wait(lock, [&] { return state->suspendCount == 0; });
    }
    const DWORD code = procedure(parameter);
    {
        std::lock_guard lock(state->lock);
        state->exitCode = code;
        state->finished = true;
    }
    // Notified after unlocking; this wakes Wait.
    state->changed.notify_all();
}

} // namespace

// Attributes and stack size are ignored.
HANDLE CreateThread(
    void*, std::size_t, LPTHREAD_START_ROUTINE procedure, void* parameter, DWORD flags, DWORD* threadId)
{
    if (procedure == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto state = std::make_shared<ThreadState>();
    state->suspendCount = (flags & CREATE_SUSPENDED) != 0 ? 1 : 0;
    try {
        std::thread(RunThread, state, procedure, parameter).detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    {
        std::unique_lock lock(state->lock);
        // Blocks until the new thread has stored its id, which gettid never gives as 0.
        state->changed.wait(lock, [&] { return state->id != 0; });
        if (threadId != nullptr)
            *threadId = state->id;
    }
    return HandleFor(new ThreadObject(std::move(state)));
}

// Returns the previous count. At 0 nothing changes, and only the step from 1 to 0 wakes the
// thread.
DWORD ResumeThread(HANDLE thread)
{
    auto* object = ObjectAs<ThreadObject>(thread);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0xFFFFFFFFu;
    }
    ThreadState& state = object->State();
    std::lock_guard lock(state.lock);
    const DWORD previous = state.suspendCount;
    if (previous > 0 && --state.suspendCount == 0)
        state.changed.notify_all();
    return previous;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode)
{
    auto* object = ObjectAs<ThreadObject>(thread);
    if (object == nullptr || exitCode == nullptr) {
        SetLastError(object == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(object->State().lock);
    *exitCode = object->State().exitCode;
    return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    auto* object = ObjectAs<ThreadObject>(thread);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(object->State().lock);
    object->State().priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    auto* object = ObjectAs<ThreadObject>(thread);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0x7FFFFFFF;
    }
    std::lock_guard lock(object->State().lock);
    return object->State().priority;
}

DWORD GetCurrentThreadId()
{
    // A kernel thread id, not a pthread id; for the main thread it equals the pid.
    return static_cast<DWORD>(::syscall(SYS_gettid));
}
