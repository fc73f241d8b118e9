// How the library tells a window about its channel: one posted message per event, with the
// message number the caller gave when it opened the channel.
#pragma once

#include <platform/types.h>

#include <functional>

// The message number the callers give for their notifications.
inline constexpr UINT WM_GATEWAY_NOTIFY = 14131;

// wParam of the notification.
inline constexpr WPARAM GATEWAY_CONNECTION_LOST = 1; // lParam 0
inline constexpr WPARAM GATEWAY_REPLY_READY = 2; // lParam: reply length in bytes
inline constexpr WPARAM GATEWAY_WRITE_PROGRESS = 5; // lParam: bytes of the current request sent so far

namespace gateway {

// Where notifications go. Called from the library's threads (a channel's reader, or the
// caller's own thread while it writes); it must only queue the message, never wait on the
// caller. Without a sink of its own a program gets the default: the platform's PostMessageA
// once the window part is switched on (gateway/window_layer.h), else nothing at all.
using NotifySink = std::function<void(HWND, UINT, WPARAM, LPARAM)>;
// Installs a sink (an empty one restores the default) and returns the previous one.
NotifySink SetNotifySink(NotifySink sink);
// The default beneath every installed sink; the window part sets it.
void SetDefaultNotifySink(NotifySink sink);

// Internal: delivers one notification through the current sink.
void Notify(HWND window, UINT message, WPARAM kind, LPARAM value);

} // namespace gateway
