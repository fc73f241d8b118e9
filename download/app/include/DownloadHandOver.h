// Where the Download dialog hands over to the controller session through the gateway and to
// the serial OS transfer, and how those report back. The dialog owns the state the user sees
// (status line, icons, device information, progress bar, busy and transfer-running flags, port
// and device names) and offers it through DownloadDialogAccess; the session and the transfer
// implement DownloadGatewaySession and DownloadSerialTransfer. Everything runs on the dialog's
// thread. Not for the protocols themselves.
#pragma once

#include "DownloadTargetType.h"

#include <platform/ui/types.h>

#include <functional>
#include <memory>
#include <string>

class COsJob;

// The gateway library's notification message (WM_GATEWAY_NOTIFY), posted to the dialog window: wParam is the
// kind (1 connection lost, 2 reply ready, 5 write progress), lParam the reply length for kind 2.
inline constexpr UINT kGatewayNotifyMessage = 14131;
// The one window timer of the gateway steps on the dialog window.
inline constexpr UINT_PTR kGatewayTimerId = 1;

// The pictures of the download (1017) and flash (1019) indicators.
enum class StatusIcon : UINT { Pending = 135, Done = 136, Failed = 137, Flashing = 146 };

// The dialog as the session and the transfer see it.
class DownloadDialogAccess {
public:
    virtual ~DownloadDialogAccess() = default;

    // The dialog window: owner of message boxes, of timer kGatewayTimerId and the channel's
    // kGatewayNotifyMessage (both forwarded to OnTimer / OnNotification).
    virtual HWND Window() const = 0;
    // A string-table text in the thread's language.
    virtual std::string Text(UINT stringId) const = 0;

    // The status line (control 1014); shown at once, also while the thread is blocked.
    virtual void SetStatusText(UINT stringId) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual std::string StatusText() const = 0;
    // Fields to controls and command enabling now (the idle pass does the same later).
    virtual void ShowData() = 0;

    virtual void SetDownloadIcon(StatusIcon icon) = 0;
    virtual void SetFlashIcon(StatusIcon icon) = 0;
    // The device-information box (control 1022).
    virtual void SetDeviceInfoText(const std::string& text) = 0;
    // Wait cursor on (true) or the arrow again (false).
    virtual void ShowWaitCursor(bool wait) = 0;

    // "Busy": a gateway operation started from a button is in progress.
    virtual bool IsBusy() const = 0;
    virtual void SetBusy(bool busy) = 0;
    // "Transfer running" (program-wide): blocks every command. Setting it applies the command
    // enabling at once, because a blocking transfer leaves no idle pass to do it.
    virtual bool IsTransferRunning() const = 0;
    virtual void SetTransferRunning(bool running) = 0;

    // Serial port of the controller: "COMx" until the gateway's device entry names one.
    virtual std::string PortName() const = 0;
    virtual void SetPortName(const std::string& port) = 0;
    // From the device information; the name also shows in status pane 2 ("Type: ...").
    virtual std::string DeviceName() const = 0;
    virtual void SetDeviceName(const std::string& name) = 0;
    virtual std::string DeviceOsVersion() const = 0;
    virtual void SetDeviceOsVersion(const std::string& version) = 0;

    // The dialog's OS job: the loaded file, the session's steps and the serial transfer. What it
    // reports, the dialog shows.
    virtual COsJob& Job() = 0;
    // The loaded file's target type, as the dialog read it from the file's information.
    virtual OsTargetType FileTargetType() const = 0;
    // The ".osx" file written for a memory-card transfer; empty otherwise.
    virtual std::string CardFilePath() const = 0;
    // Removes that file: it is written for one transfer only.
    virtual void DeleteCardFile() = 0;

    // FlashNotice while the controller flashes: started from the program's folder first, with
    // "GERMAN" when the program was started so; ending it terminates the process (exit code 0).
    virtual void StartFlashNotice() = 0;
    virtual void EndFlashNotice() = 0;

    // The session hands over to the serial transfer (after the update command, or when the
    // gateway reports the connection lost on the device path).
    virtual void StartSerialTransfer() = 0;
};

// The controller session over the gateway. The dialog calls it from its commands, its timer
// and its gateway notification, and on close.
class DownloadGatewaySession {
public:
    virtual ~DownloadGatewaySession() = default;
    // Finds the controller's device entry (tcpAllowed: a TCP/IP entry will do); sets the port
    // name on the device path. On failure clears busy and returns false.
    virtual bool Lookup(bool tcpAllowed) = 0;
    // Open the gateway connection and start the timer-driven steps. On failure they report
    // ("Error: open channel"), clear busy and return false; the card path then also deletes
    // the card file. On success the card path marks its transfer active.
    virtual bool ConnectDevicePath() = 0;
    virtual bool ConnectCardPath() = 0;
    // Ends everything: timers, channel, gateway connection, flags.
    virtual void Close() = 0;
    virtual void OnTimer(UINT_PTR id) = 0;
    virtual void OnNotification(WPARAM kind, LPARAM size) = 0;
};

// The serial OS transfer to the boot loader.
class DownloadSerialTransfer {
public:
    virtual ~DownloadSerialTransfer() = default;
    // The whole transfer, blocking: identification, records, flash phase.
    virtual void RunTransfer() = 0;
    virtual bool IsPortOpen() const = 0;
    virtual void ClosePort() = 0;
};

// How the dialog gets its session and transfer; each factory is called once, when the dialog
// is initialised, with the dialog it reports to.
struct DownloadBackends {
    std::function<std::unique_ptr<DownloadGatewaySession>(DownloadDialogAccess&)> makeSession;
    std::function<std::unique_ptr<DownloadSerialTransfer>(DownloadDialogAccess&)> makeTransfer;
};

// The backends the program runs with (DownloadBackends.cpp is the one place that wires them):
// the controller session and the serial transfer on the dialog's thread.
DownloadBackends DefaultDownloadBackends();
