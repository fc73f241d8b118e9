// The handle table and events. Handles are kept in a table so that a closed or forged handle
// is reported as invalid instead of being dereferenced.
#include <platform/base.h>
#include <platform/handles.h>

#include <chrono>
#include <condition_variable>
#include <unordered_set>

namespace {

// One lock guards the table for every handle call; it is held only for the look-up or change,
// never while an object waits.
std::mutex g_tableLock;
std::unordered_set<KernelObject*>& Table()
{
    // The set is allocated and never destroyed, so handle calls made while static objects are
    // being torn down still find a table.
    static auto* table = new std::unordered_set<KernelObject*>;
    return *table;
}

class Event : public KernelObject {
public:
    Event(bool manualReset, bool signalled)
        : m_manual(manualReset)
        , m_signalled(signalled)
    {
    }

    // The predicate form of the wait absorbs spurious wake-ups; a finite wait is shortened by the
    // time scale through ScaledMilliseconds, and 0 returns at once. An auto-reset event clears its
    // flag under the same lock, so after one Set only the first waiter to retake the lock sees it
    // signalled and the rest wait again.
    DWORD Wait(DWORD platformMs) override
    {
        std::unique_lock lock(m_lock);
        auto ready = [this] { return m_signalled; };
        if (platformMs == INFINITE) {
            m_changed.wait(lock, ready);
        } else if (!m_changed.wait_for(
                       lock, std::chrono::milliseconds(ScaledMilliseconds(platformMs)), ready)) {
            return WAIT_TIMEOUT;
        }
        if (!m_manual)
            m_signalled = false;
        return WAIT_OBJECT_0;
    }

    // The flag is set under the lock but the notify happens after the lock is released, so woken
    // waiters do not immediately block on the mutex.
    void Set()
    {
        {
            std::lock_guard lock(m_lock);
            m_signalled = true;
        }
        m_changed.notify_all();
    }

    void Reset()
    {
        std::lock_guard lock(m_lock);
        m_signalled = false;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    const bool m_manual;
    bool m_signalled;
};

} // namespace

DWORD KernelObject::Wait(DWORD)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HANDLE HandleFor(KernelObject* object)
{
    if (object == nullptr)
        return nullptr;
    std::lock_guard lock(g_tableLock);
    Table().insert(object);
    return object;
}

KernelObject* ObjectOf(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    // The address is only used as a key until the table confirms it, so a forged or closed handle
    // is never dereferenced.
    auto* object = static_cast<KernelObject*>(handle);
    std::lock_guard lock(g_tableLock);
    return Table().count(object) != 0 ? object : nullptr;
}

BOOL CloseHandle(HANDLE handle)
{
    KernelObject* object = nullptr;
    {
        std::lock_guard lock(g_tableLock);
        auto* candidate = static_cast<KernelObject*>(handle);
        // Because the erase happens under the lock, when two threads close the same handle only
        // one of them gets the object and deletes it.
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE && Table().erase(candidate) != 0)
            object = candidate;
    }
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete object;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD platformMs)
{
    KernelObject* object = ObjectOf(handle);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->Wait(platformMs);
}

HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, const char*)
{
    return HandleFor(new Event(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event)
{
    auto* e = ObjectAs<Event>(event);
    if (e == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    e->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    auto* e = ObjectAs<Event>(event);
    if (e == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    e->Reset();
    return TRUE;
}
