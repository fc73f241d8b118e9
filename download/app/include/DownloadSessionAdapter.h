// The controller session as the Download dialog drives it: the job's session steps run on the
// dialog's own thread, the window timer 1 stands in for the steps' timer (re-armed when its
// period changes) and the dialog forwards WM_GATEWAY_NOTIFY. What the session tells reaches the
// dialog through the job's observer; the hand-over calls the serial transfer on this same
// thread. Not for the protocol or the steps themselves (SessionMachine, COsJob).
#pragma once

#include "DownloadHandOver.h"
#include "SessionObserver.h"

class COsJob;

class DownloadSessionAdapter : public DownloadGatewaySession {
public:
    explicit DownloadSessionAdapter(DownloadDialogAccess& dialog);
    DownloadSessionAdapter(const DownloadSessionAdapter&) = delete;
    DownloadSessionAdapter& operator=(const DownloadSessionAdapter&) = delete;

    bool Lookup(bool tcpAllowed) override;
    bool ConnectDevicePath() override;
    bool ConnectCardPath() override;
    void Close() override;
    void OnTimer(UINT_PTR id) override;
    void OnNotification(WPARAM kind, LPARAM size) override;

private:
    bool Connect(SessionMode mode);
    // After every call into the steps: follows their timer period, and ends the session once
    // they have finished (never while a step is still running).
    void AfterSessionCall();
    void ArmTimer(DWORD periodMs);
    void Finished(const SessionOutcome& outcome, SessionMode mode);
    // The job in the language the thread has now.
    COsJob& Job();

    DownloadDialogAccess& m_dialog;
    SessionMode m_mode = SessionMode::Device;
    DWORD m_dwArmedPeriod = 0; // the window timer's period now; 0: not running
    // Steps that have not returned yet: a message box or the serial transfer inside one may
    // dispatch the timer again, and a step must not be re-entered.
    int m_nSessionCalls = 0;
};
