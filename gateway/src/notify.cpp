// The notification seam: a replaceable sink over a default that a window layer may provide.
#include <gateway/notify.h>

#include <mutex>

namespace gateway {

namespace {

std::mutex& SinkLock()
{
    static std::mutex lock;
    return lock;
}

// The program's own sink, and what stands when it has none.
NotifySink& InstalledSink()
{
    static NotifySink sink;
    return sink;
}

NotifySink& DefaultSink()
{
    static NotifySink sink;
    return sink;
}

} // namespace

NotifySink SetNotifySink(NotifySink sink)
{
    std::lock_guard guard(SinkLock());
    NotifySink previous = std::move(InstalledSink());
    InstalledSink() = std::move(sink);
    return previous;
}

void SetDefaultNotifySink(NotifySink sink)
{
    std::lock_guard guard(SinkLock());
    DefaultSink() = std::move(sink);
}

void Notify(HWND window, UINT message, WPARAM kind, LPARAM value)
{
    NotifySink sink;
    {
        std::lock_guard guard(SinkLock());
        sink = InstalledSink() ? InstalledSink() : DefaultSink();
    }
    // Nowhere to go: a program without windows that installed no sink has nothing waiting.
    if (sink)
        sink(window, message, kind, value);
}

} // namespace gateway
