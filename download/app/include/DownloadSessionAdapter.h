// The controller session as the Download dialog drives it: the device lookup and the step
// machine run on the dialog's own thread, the window timer 1 stands in for the machine's timer
// (re-armed when its period changes) and the dialog forwards WM_GATEWAY_NOTIFY. What the
// session tells goes straight into the dialog's controls; the hand-over calls the serial
// transfer on this same thread. Not for the protocol or the steps themselves (SessionMachine).
#pragma once

#include "DownloadHandOver.h"
#include "SessionLookup.h"
#include "SessionMachine.h"
#include "SessionObserver.h"

#include <memory>

class DownloadSessionAdapter : public DownloadGatewaySession, private SessionObserver {
public:
    explicit DownloadSessionAdapter(DownloadDialogAccess& dialog);
    ~DownloadSessionAdapter() override;
    DownloadSessionAdapter(const DownloadSessionAdapter&) = delete;
    DownloadSessionAdapter& operator=(const DownloadSessionAdapter&) = delete;

    bool Lookup(bool tcpAllowed) override;
    bool ConnectDevicePath() override;
    bool ConnectCardPath() override;
    void Close() override;
    void OnTimer(UINT_PTR id) override;
    void OnNotification(WPARAM kind, LPARAM size) override;

    // The gateway parameters, device entry and port kept from one command to the next.
    GatewaySelection& Selection() { return m_selection; }

private:
    bool Connect(SessionMode mode);
    // After every call into the machine: follows its timer period, and ends the session once
    // the machine has finished (never while the machine is still inside a call).
    void AfterMachineCall();
    void ArmTimer(DWORD periodMs);
    void Finished(const SessionOutcome& outcome, SessionMode mode);
    WORD Language() const;

    // ---- SessionObserver: what the machine tells, shown in the dialog ------------------------
    void OnStatus(UINT stringId, const std::string& text) override;
    void OnDeviceInfo(const std::string& text) override;
    void OnPhase(SessionPhase phase) override;
    void OnProgress(const SessionProgress& progress) override;
    void OnErrorMessage(const std::string& text) override;
    int ChooseDevice(GParameterDialogRecord& record) override;
    void OnSerialHandOver(const std::string& portName) override;

    DownloadDialogAccess& m_dialog;
    GatewaySelection m_selection;
    std::unique_ptr<SessionMachine> m_machine;
    SessionMode m_mode = SessionMode::Device;
    DWORD m_dwArmedPeriod = 0; // the window timer's period now; 0: not running
    // Calls into the machine that have not returned yet: a message box or the serial transfer
    // inside one may dispatch the timer again, and the machine must outlive its own call.
    int m_nMachineCalls = 0;
};
