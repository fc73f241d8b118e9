// The step machine of the controller session (the program's GatewayLink): opens the channel,
// then a timer decides the next step from flags set by the replies: login, stop, device
// information, the type check, reset origin, and then the update command with the hand-over to
// the serial transfer, or the memory-card transfer. Single-threaded: its owner calls OnTimer
// when TimeUntilTimer has run out and OnNotification for every gateway notification, either on
// a thread of its own (ControllerSession) or on a dialog's thread with a window timer. Not for
// finding the device entry (SessionLookup).
#pragma once

#include "SessionCardTransfer.h"
#include "SessionLookup.h"
#include "SessionObserver.h"
#include "SessionProtocol.h"

#include <functional>
#include <optional>

class SessionMachine {
public:
    static constexpr DWORD kTimerMs = 2000;
    static constexpr DWORD kInfoTimerMs = 200;
    static constexpr DWORD kDeviceReplyTimeoutMs = 1500;
    static constexpr DWORD kCardReplyTimeoutMs = 3000;
    static constexpr DWORD kUpdateSettleMs = 4000;
    static constexpr DWORD kBootLoaderSettleMs = 600;
    // The part count is one byte; a controller that announces more parts than that is not
    // followed any further.
    static constexpr unsigned kMaxInfoParts = 255;

    // wait sleeps platform milliseconds and returns false when the session is aborted meanwhile.
    using AbortableWait = std::function<bool(DWORD platformMs)>;

    SessionMachine(GatewaySelection& selection, const SessionRequest& request, SessionObserver& observer,
        AbortableWait wait);
    ~SessionMachine();
    SessionMachine(const SessionMachine&) = delete;
    SessionMachine& operator=(const SessionMachine&) = delete;

    // Opens the gateway connection and the channel, starts the timer and issues the login.
    // False when no channel opened (reported with the message box; the machine has finished).
    bool Connect();
    void OnTimer();
    void OnNotification(WPARAM kind, LPARAM value);
    // Ends everything at once (the owner is going away).
    void Abort();

    // Platform milliseconds until OnTimer is due (0: now); nullopt while no timer runs.
    std::optional<DWORD> TimeUntilTimer() const;
    // The timer's period (2000, or 200 while device information is read); 0 while none runs.
    // An owner with a window timer re-arms it when this changes.
    DWORD TimerPeriod() const { return m_dwTimerPeriod; }
    bool Finished() const { return m_outcome.has_value(); }
    SessionOutcome Outcome() const;

private:
    void Issue();
    void Close();
    void Finish(SessionResult result);
    void Status(UINT id);
    void Phase(SessionPhase phase);
    void StartTimer(DWORD periodMs);
    void StopTimer() { m_dwTimerPeriod = 0; }
    void TypeCheck();
    void HandleReply(LPARAM length);
    std::vector<BYTE> ReadReply(LPARAM length);
    void HandleInfoReply(const std::vector<BYTE>& reply);
    void StartCardTransfer();
    void HandleCardReply(const std::vector<BYTE>& reply);
    void CardTransferEnded(UINT statusId, SessionResult result);
    void ConnectionLost();
    void SendUpdateAndHandOver();
    bool Send(const SessionBytes& request);
    bool CardPath() const { return m_request.mode == SessionMode::MemoryCard; }

    GatewaySelection& m_selection;
    SessionRequest m_request;
    SessionObserver& m_observer;
    AbortableWait m_wait;

    LONG m_channel = GATEWAY_NO_CHANNEL;
    bool m_bLoggedIn = false;
    bool m_bStopped = false;
    bool m_bOriginReset = false;
    bool m_bUpdateSent = false;
    bool m_bInfoRead = false;
    bool m_bCardTransferActive = false;
    ServiceCode m_currentStep = SERVICE_NONE;
    ServiceCode m_nextStep = SERVICE_NONE;
    DWORD m_dwTimerPeriod = 0; // 0: no timer
    DWORD m_dwTimerStart = 0;
    WORD m_wInfoPartCount = 0;
    unsigned m_nInfoParts = 0;
    DeviceIdentity m_identity;
    SessionCardTransfer m_card;
    // What the session ends with once the logout that follows a verdict is done.
    std::optional<SessionResult> m_verdict;
    std::optional<SessionResult> m_outcome;
};
