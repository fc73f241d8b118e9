// The notification seam: a replaceable sink, by default the platform's posted messages.
#include <gateway/notify.h>

#include <platform/ui/window.h>

#include <mutex>

namespace gateway {

namespace {

std::mutex& SinkLock()
{
    static std::mutex lock;
    return lock;
}

NotifySink DefaultSink()
{
    return [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        PostMessageA(window, message, wParam, lParam);
    };
}

NotifySink& CurrentSink()
{
    static NotifySink sink = DefaultSink();
    return sink;
}

} // namespace

NotifySink SetNotifySink(NotifySink sink)
{
    std::lock_guard guard(SinkLock());
    NotifySink previous = std::move(CurrentSink());
    CurrentSink() = sink ? std::move(sink) : DefaultSink();
    return previous;
}

void Notify(HWND window, UINT message, WPARAM kind, LPARAM value)
{
    NotifySink sink;
    {
        std::lock_guard guard(SinkLock());
        sink = CurrentSink();
    }
    sink(window, message, kind, value);
}

} // namespace gateway
