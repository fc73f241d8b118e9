// Gateway notifications for a program without windows (the command-line tool, tests): while it
// lives, the library's notifications for Window() go straight to the session; any other goes on
// to the sink that was installed before. Programs with a dialog forward WM_GATEWAY_NOTIFY instead.
// Sinks restore their predecessor when they go, so they must end in the reverse order of their
// creation (a new sink made before the old one is gone is undone by the old one's end).
#pragma once

#include "ControllerSession.h"

#include <gateway/notify.h>

class SessionNotifySink {
public:
    explicit SessionNotifySink(CControllerSession& session); // installs itself as the library's sink
    ~SessionNotifySink(); // restores the previous sink
    SessionNotifySink(const SessionNotifySink&) = delete;
    SessionNotifySink& operator=(const SessionNotifySink&) = delete;

    // The window to put into SessionRequest::window; it stands for no real window.
    HWND Window() const;

private:
    CControllerSession& m_session;
    gateway::NotifySink m_previous;
};
