// The controller session of the Download program: before an OS goes onto a controller it logs
// in through the gateway, stops the controller, reads its device information, checks the file
// against it and resets it, then either sends the update command and hands over to the serial
// transfer, or sends the memory-card file through the gateway. It runs on a thread of its own,
// reports through a SessionObserver and can be aborted from any thread. No window calls: the
// owner shows what the observer is told.
//
// Use: Start(request, observer); forward every WM_GATEWAY_NOTIFY of request.window to
// OnGatewayNotify; the session ends with observer.OnFinished. Abort() ends it early.
#pragma once

#include "SessionLookup.h"
#include "SessionObserver.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class CControllerSession {
public:
    CControllerSession() = default;
    ~CControllerSession(); // aborts a running session and waits for its end
    CControllerSession(const CControllerSession&) = delete;
    CControllerSession& operator=(const CControllerSession&) = delete;

    // Starts a session; false (nothing started) while one still runs or for a memory-card
    // request without a card file. observer must outlive the session.
    bool Start(const SessionRequest& request, SessionObserver& observer);
    // Any thread: one gateway notification (WM_GATEWAY_NOTIFY's wParam and lParam).
    void OnGatewayNotify(WPARAM kind, LPARAM value);
    // Any thread: ends the session soon (the gateway connection is closed, the card file
    // deleted, OnFinished reports Aborted). A device choice or a hand-over already running
    // is waited for.
    void Abort();
    // Waits up to realMs for the session's end; true when none runs any more. serveWhileWaiting,
    // when given, is called about every 10 ms: a user-interface thread passes its message pump,
    // because the observer may be in the middle of a synchronous send to it.
    bool Wait(DWORD realMs, const std::function<void()>& serveWhileWaiting = {});
    bool IsRunning() const;

    // The gateway parameters, device entry and port kept between sessions. Only while no
    // session runs.
    GatewaySelection& Selection() { return m_selection; }
    const GatewaySelection& Selection() const { return m_selection; }
    SessionOutcome LastOutcome() const;

private:
    struct Notification {
        WPARAM kind;
        LPARAM value;
    };

    void Run(const SessionRequest& request, SessionObserver& observer);
    SessionOutcome RunSession(const SessionRequest& request, SessionObserver& observer);
    bool WaitUnlessAborted(DWORD platformMs);
    void CollectThread();

    GatewaySelection m_selection;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Notification> m_notifications;
    bool m_bRunning = false;
    bool m_bAbort = false;
    SessionOutcome m_lastOutcome;
};
