// The user-interface thread and its message loop. One thread of the process is the
// user-interface thread: the first that calls EnsureUiThread (or any call of this layer that
// needs the window system). Posted messages, timers, painting and other threads' sends are all
// served by whatever loop that thread runs: a modal dialog, GetMessageA, a wait of this layer.
#pragma once

#include <platform/ui/types.h>

#include <functional>

// Creates the window system on the calling thread if nobody has yet. Returns whether the
// calling thread is the user-interface thread.
bool EnsureUiThread();
bool IsUiThread();

// Runs `work` on the user-interface thread and waits for it (directly when already there).
// While waiting, nothing of the caller's runs; the user-interface thread serves it in any loop.
void RunOnUiThread(const std::function<void()>& work);

// Waits for and returns the next message, processing window-system events meanwhile. A
// posted message comes back as it was posted; when only other events (sends, timers, paints,
// input) were handled, a WM_NULL message comes back so that a caller's loop can look at its
// state again. Returns 0 for WM_QUIT, else non-zero.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
// Without waiting. With filterMin == filterMax == WM_PAINT only paints are looked at: every
// window with a pending repaint is returned in turn as WM_PAINT, and nothing else is
// dispatched (no input, timers or posted messages).
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
// Hands the message to its window's procedure (WM_PAINT repaints the window at once).
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int exitCode);
BOOL WaitMessage();

// Repaints every window with a pending repaint and dispatches nothing else.
void PumpPaintMessages();

// Handles everything that is pending, without waiting (tests and render use this to let a
// window settle). `platformMs` > 0 keeps handling events for that long.
void ProcessPendingEvents(DWORD platformMs = 0);
