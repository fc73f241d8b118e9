// The serial OS transfer and the controller session told to a terminal: their status texts as
// printed lines (a text repeated by the next timer tick shows once), the device information,
// message boxes, and progress as the display's bar. The session's device dialog is answered
// from the gateway's table (GatewayDeviceChoice). Both remember what the command's final
// message needs.
#pragma once

#include "ControllerSession.h"
#include "OsTransferReport.h"
#include "ProgressDisplay.h"

#include <mutex>
#include <string>
#include <vector>

class ConsoleTransferObserver final : public OsTransferObserver {
public:
    explicit ConsoleTransferObserver(ProgressDisplay& display)
        : m_display(display)
    {
    }

    void OnStatus(unsigned id, const std::string& text) override;
    void OnMessageBox(const OsTransferMessage& message) override;
    void OnProgress(const OsTransferProgress& progress) override;
    void OnDetail(const std::string& text) override;

    // The message boxes' texts and the technical details, in order.
    const std::vector<std::string>& Messages() const { return m_messages; }
    const std::vector<std::string>& Details() const { return m_details; }
    unsigned RecordsSent() const { return m_recordsSent; }

private:
    ProgressDisplay& m_display;
    unsigned m_lastStatus = 0;
    int m_lastPercent = -1;
    unsigned m_recordsSent = 0;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_details;
};

class ConsoleSessionObserver final : public SessionObserver {
public:
    // wantedDevice: the --device name (empty: the first that fits); tcpAllowed as the session's lookup.
    ConsoleSessionObserver(ProgressDisplay& display, std::string wantedDevice, bool tcpAllowed);

    void OnStatus(UINT id, const std::string& text) override;
    void OnDeviceInfo(const std::string& text) override;
    void OnProgress(const SessionProgress& progress) override;
    void OnErrorMessage(const std::string& text) override;
    int ChooseDevice(GParameterDialogRecord& record) override;
    void OnSerialHandOver(const std::string& portName) override;
    void OnFinished(const SessionOutcome& outcome) override;

    // Read after the session has ended.
    const SessionOutcome& Outcome() const { return m_outcome; }
    bool HandedOver() const { return m_handedOver; }
    const std::string& HandOverPort() const { return m_handOverPort; }
    // Why the device dialog was left without a choice; empty when it was answered.
    const std::string& ChoiceProblem() const { return m_choiceProblem; }

private:
    std::mutex m_lock;
    ProgressDisplay& m_display;
    std::string m_wantedDevice;
    bool m_tcpAllowed;
    UINT m_lastStatus = 0;
    int m_lastPercent = -1;
    SessionOutcome m_outcome;
    bool m_handedOver = false;
    std::string m_handOverPort;
    std::string m_choiceProblem;
};
