// What the session and the transfer report, told as the job's: texts, boxes, progress and phases
// to the job's observer, the countdown while the boot loader has not announced itself and the
// seconds of the flash phase, and the figures the job keeps for its outcome.
#pragma once

#include "OsJob.h"
#include "SecondsTicker.h"

#include <platform/base.h>

#include <functional>
#include <string>

// The session's reports as the job's; the session calls from its own thread.
class COsJob::SessionReport final : public SessionObserver {
public:
    SessionReport(OsJobObserver& observer, bool tcpAllowed)
        : m_observer(observer)
        , m_tcpAllowed(tcpAllowed)
    {
    }

    void OnStatus(UINT id, const std::string& text) override
    {
        m_observer.OnMessage({ OsJobMessageKind::Status, id, text, {} });
    }
    void OnDeviceInfo(const std::string& text) override
    {
        m_observer.OnMessage({ OsJobMessageKind::DeviceInfo, 0, text, {} });
        if (m_machine != nullptr) {
            const SessionOutcome known = m_machine->Outcome();
            m_observer.OnDevice(known.deviceName, known.deviceOsVersion);
        }
    }
    void OnPhase(SessionPhase phase) override { m_observer.OnSessionPhase(phase); }
    void OnProgress(const SessionProgress& progress) override
    {
        m_observer.OnProgress({ progress.bytesSent, progress.bytesTotal, static_cast<int>(progress.position),
            static_cast<int>(progress.range) });
    }
    void OnErrorMessage(const std::string& text) override
    {
        m_observer.OnMessage({ OsJobMessageKind::Box, 0, text, {}, MessageBoxIcon::Error });
    }
    int ChooseDevice(GParameterDialogRecord& record) override
    {
        OsJobAsk ask;
        ask.question = OsJobQuestion::ChooseGatewayDevice;
        ask.record = &record;
        ask.tcpAllowed = m_tcpAllowed;
        return m_observer.Ask(ask);
    }
    void OnSerialHandOver(const std::string& portName) override
    {
        m_handedOver = true;
        m_port = portName;
        if (m_handOver)
            m_handOver(portName);
    }

    bool HandedOver() const { return m_handedOver; }
    const std::string& Port() const { return m_port; }

    // A stepped session: the machine tells the device it found, and the owner takes the hand-over.
    void Step(const SessionMachine* machine, std::function<void(const std::string&)> handOver)
    {
        m_machine = machine;
        m_handOver = std::move(handOver);
    }

private:
    OsJobObserver& m_observer;
    bool m_tcpAllowed;
    const SessionMachine* m_machine = nullptr;
    std::function<void(const std::string&)> m_handOver;
    bool m_handedOver = false;
    std::string m_port;
};

// The transfer's reports as the job's.
class COsJob::TransferReport final : public OsTransferObserver {
public:
    explicit TransferReport(OsJobObserver& observer)
        : m_observer(observer)
    {
    }
    ~TransferReport() override { m_ticker.Stop(); }
    TransferReport(const TransferReport&) = delete;
    TransferReport& operator=(const TransferReport&) = delete;

    void OnPhase(OsTransferPhase phase) override
    {
        // Stopping first: the start byte goes as soon as the identification came.
        m_ticker.Stop();
        if (phase == OsTransferPhase::WaitingForLoader)
            m_ticker.Start(Countdown());
        else if (phase == OsTransferPhase::Flashing)
            m_ticker.Start(FlashClock());
        m_observer.OnTransferPhase(phase);
    }
    void OnIcon(OsTransferIcon icon, unsigned iconId) override { m_observer.OnIcon(icon, iconId); }

    void OnStatus(unsigned id, const std::string& text) override
    {
        m_observer.OnMessage({ OsJobMessageKind::Status, id, text, {} });
    }
    void OnMessageBox(const OsTransferMessage& message) override
    {
        m_observer.OnMessage({ OsJobMessageKind::Box, 0, message.text, message.caption, message.icon });
    }
    void OnProgress(const OsTransferProgress& progress) override
    {
        m_records = progress.recordsSent;
        m_bytes = progress.bytesSent;
        m_observer.OnProgress(
            { progress.recordsSent, progress.recordsTotal, progress.barPosition, progress.barUpper });
    }
    void OnDetail(const std::string& text) override
    {
        m_observer.OnMessage({ OsJobMessageKind::Detail, 0, text, {} });
    }

    unsigned Records() const { return m_records; }
    std::uint64_t Bytes() const { return m_bytes; }
    void Reset()
    {
        m_records = 0;
        m_bytes = 0;
    }

private:
    // The boot loader has the record read's time to announce itself; the owner sees it run out.
    std::function<bool(DWORD)> Countdown()
    {
        return [this, shown = -1](DWORD spent) mutable {
            if (spent >= OS_TRANSFER_RECORD_READ_MS)
                return false;
            const int left = static_cast<int>((OS_TRANSFER_RECORD_READ_MS - spent + 999) / 1000);
            if (left != shown)
                m_observer.OnWaiting(shown = left);
            return true;
        };
    }
    // The flash result may take many seconds; the owner sees how long it has been.
    std::function<bool(DWORD)> FlashClock()
    {
        return [this, shown = -1](DWORD spent) mutable {
            const int seconds = static_cast<int>(spent / 1000);
            if (seconds != shown)
                m_observer.OnFlashing(shown = seconds);
            return true;
        };
    }

    OsJobObserver& m_observer;
    unsigned m_records = 0;
    std::uint64_t m_bytes = 0;
    SecondsTicker m_ticker;
};
