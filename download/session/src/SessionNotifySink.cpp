#include "SessionNotifySink.h"

SessionNotifySink::SessionNotifySink(CControllerSession& session)
    : m_session(session)
{
    m_previous = gateway::SetNotifySink([this](HWND window, UINT message, WPARAM kind, LPARAM value) {
        if (window == Window() && message == WM_GATEWAY_NOTIFY)
            m_session.OnGatewayNotify(kind, value);
        else if (m_previous)
            m_previous(window, message, kind, value);
    });
}

SessionNotifySink::~SessionNotifySink()
{
    gateway::SetNotifySink(std::move(m_previous));
}

HWND SessionNotifySink::Window() const
{
    // The sink's own address: unique while it lives and never a real window handle.
    return reinterpret_cast<HWND>(const_cast<SessionNotifySink*>(this));
}
