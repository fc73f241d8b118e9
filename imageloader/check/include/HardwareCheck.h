// The hardware compatibility check before "Download to PLC": chooses the gateway device, opens
// a channel for the dialog's window, logs in, reads the controller's hardware identification
// file, logs out and decides whether the chosen image may be loaded. The dialog forwards its
// gateway notifications here and runs CheckThreadProc on a worker (see CCheckThread). Not for
// the serial download itself (Transfer) nor for any window.
#pragma once

#include "CheckDecision.h"
#include "CheckProtocol.h"
#include "DownloadState.h"

#include <gateway/GClient.h>
#include <platform/types.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

// Where the check reports; the download dialog implements it with its SetState and LogMessage.
// Called from the check thread.
class HardwareCheckReporter {
public:
    virtual ~HardwareCheckReporter() = default;
    virtual void SetState(DownloadState state) = 0;
    virtual void LogMessage(UINT id) = 0;
};

// Answers the gateway's parameter dialog: 1 for OK (record.out and the device filled), 0 for
// Cancel. Without one, the gateway's own dialog asks the user.
using ParameterDialogAnswer = std::function<int(GParameterDialogRecord& record)>;

// Results of SelectDevice.
enum SelectDeviceResult : int {
    SELECT_CANCELLED = 0,
    SELECT_CHOSEN = 1,
    SELECT_ACTIVE_CONNECTION = 2, // the dialog logs 147 and 148
};

class CHardwareCheck {
public:
    // A check that has not ended after this much platform time gives up (login refused and
    // no notification, for example).
    static constexpr DWORD kDefaultTimeLimitMs = 30000;
    static constexpr DWORD kPollIntervalMs = 500;
    static constexpr DWORD kChannelReplyTimeoutMs = 1500;

    CHardwareCheck();
    ~CHardwareCheck();
    CHardwareCheck(const CHardwareCheck&) = delete;
    CHardwareCheck& operator=(const CHardwareCheck&) = delete;

    // Dialog thread. Looks for a device with an active connection, else lets the user choose
    // one in the gateway's parameter dialog owned by window (or asks answer instead).
    int SelectDevice(HWND window, const ParameterDialogAnswer& answer = {});
    // Dialog thread. Connects and opens the channel whose notifications go to window as
    // WM_GATEWAY_NOTIFY; false (nothing left open) when the gateway or the device is absent.
    bool Connect(HWND window);
    // Dialog thread, after Connect and after the check thread was created: marks the check as
    // running and issues the login.
    void Begin(const std::string& imagePath);
    // Dialog thread: the handler of WM_GATEWAY_NOTIFY. Returns 0.
    LRESULT OnGatewayNotify(WPARAM kind, LPARAM value);
    // Marks the check as not running (a failed Connect or a cancelled selection).
    void MarkNotRunning() { m_bCheckRunning = false; }

    // The check thread's body: polls the steps and returns a CheckExitCode.
    DWORD RunCheckThread(HardwareCheckReporter& reporter);
    // Any thread: ends a running RunCheckThread soon (it closes the channel and returns
    // CHECK_NOT_STARTED without reporting anything more).
    void RequestStop();
    // Clears a stop request for the next check.
    void ResetStop();

    void SetTimeLimit(DWORD platformMs) { m_dwTimeLimitMs = platformMs; }

    // Kept for the next command, and for tests.
    const GatewayParameters& Parameters() const { return m_gatewayParams; }
    void SetParameters(const GatewayParameters& params) { m_gatewayParams = params; }
    const DeviceDescription& Device() const { return m_device; }
    const DeviceTable& Table() const { return m_deviceTable; }
    LONG Channel() const { return m_channel.load(); }
    DWORD CheckError() const { return m_nCheckError.load(); }
    bool IsRunning() const { return m_bCheckRunning.load(); }

private:
    void Issue(int step);
    void HandleReply(LPARAM length);
    void Disconnect();
    void DisconnectLocked();
    void ClearFlags();
    CheckProgress Snapshot() const;
    bool SleepUnlessStopped(DWORD platformMs);
    bool Stopped();
    void Report(HardwareCheckReporter& reporter, UINT id);

    GatewayParameters m_gatewayParams{};
    DeviceDescription m_device;
    DeviceTable m_deviceTable;
    std::string m_strPath;

    // Held for every gateway call and state change of the channel, so that the dialog's
    // replies and the check thread's requests never interleave.
    mutable std::recursive_mutex m_gatewayLock;
    std::atomic<LONG> m_channel{ -1 };
    HwIdent m_hwIdent{};
    std::atomic<int> m_nCurrentStep{ CHECK_STEP_NONE };
    std::atomic<int> m_nNextStep{ CHECK_STEP_NONE };
    std::atomic<DWORD> m_nCheckError{ CHECK_ERROR_NONE };
    std::atomic<bool> m_bCheckRunning{ false };
    std::atomic<bool> m_bLoggedIn{ false };
    std::atomic<bool> m_bInfoSent{ false };
    std::atomic<bool> m_bInfoReplied{ false };
    std::atomic<bool> m_bInfoOk{ false };
    std::atomic<bool> m_bReadSent{ false };
    std::atomic<bool> m_bReadReplied{ false };
    std::atomic<bool> m_bReadOk{ false };
    std::atomic<bool> m_bLogoutSent{ false };
    std::atomic<bool> m_bConnectionLost{ false };

    std::atomic<DWORD> m_dwTimeLimitMs{ kDefaultTimeLimitMs };
    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_bStop = false;
};
