// Kernel-object handles: one handle type for ports, threads, processes and events, closed with
// CloseHandle and waited on with WaitForSingleObject; events and critical sections.
// Each platform area derives its own objects from KernelObject.
#pragma once

#include <platform/types.h>

#include <mutex>

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Waits up to platformMs of platform time (INFINITE for no limit) for the object to be
    // signalled. Objects that cannot be waited on return WAIT_FAILED.
    virtual DWORD Wait(DWORD platformMs);
};

// The handle of a new object; the handle owns it until CloseHandle.
HANDLE HandleFor(KernelObject* object);
// The object behind a handle, or null for null, INVALID_HANDLE_VALUE and closed handles.
KernelObject* ObjectOf(HANDLE handle);
template <class T> T* ObjectAs(HANDLE handle)
{
    return dynamic_cast<T*>(ObjectOf(handle));
}

// Closes the handle and deletes its object. An unknown handle fails with ERROR_INVALID_HANDLE.
BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD platformMs);

HANDLE CreateEventA(void* security, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};
inline void InitializeCriticalSection(CRITICAL_SECTION*) { }
inline void DeleteCriticalSection(CRITICAL_SECTION*) { }
inline void EnterCriticalSection(CRITICAL_SECTION* cs)
{
    cs->mutex.lock();
}
inline void LeaveCriticalSection(CRITICAL_SECTION* cs)
{
    cs->mutex.unlock();
}
