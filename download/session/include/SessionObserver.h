// The controller session's face to its owner: what a session is started with, what it tells
// while it runs (status texts, the device-information box, phases, card progress, the one
// message box, the hand-over to the serial transfer, the end) and what it asks (the device
// choice). Observer calls come from the session's own thread; an implementation that touches
// windows passes them on to its user-interface thread.
#pragma once

#include <gateway/GClient.h>
#include <platform/types.h>

#include <string>

enum class SessionMode {
    Device, // "Transfer OS to Device": ends with the update command and the serial hand-over
    MemoryCard, // "Transfer OS to MMC": sends the card file through the gateway
};

// Where the session stands; the owner derives its cursor and command enabling from it.
enum class SessionPhase {
    LookingUp, // reading the gateway's device table (may ask ChooseDevice)
    Connecting, // opening the channel
    LoggingIn,
    Stopping,
    ReadingInfo,
    ResettingOrigin,
    SendingUpdate, // the update command went out; the controller restarts into its boot loader
    CardTransfer, // card blocks go out (the program shows the wait cursor)
    LoggingOut,
    Closed, // the gateway connection is closed
};

enum class SessionResult {
    SerialHandOver, // OnSerialHandOver was called: the serial transfer takes over
    CardStored, // 140: the controller took every block
    CardRefused, // 141: the controller refused a block (or the card file could not be read)
    CardTransferLost, // 139: the connection was lost during a memory-card session
    WrongDevice, // 134: the file is not meant for this controller
    NoUsableDevice, // 126: the chosen device entry names no serial port (or address)
    DeviceChoiceCancelled, // the user cancelled the gateway's parameter dialog; nothing shown
    OpenChannelFailed, // message box "Error: open channel"
    LoginFailed, // 121: the controller refused the login
    Aborted, // Abort() ended the session
};

// Memory-card progress with the progress bar's numbers: range 0 to size / 4000, one step per
// accepted block that more blocks follow; position 0 again at the end.
struct SessionProgress {
    DWORD position = 0;
    DWORD range = 0;
    DWORD bytesSent = 0; // accepted by the controller
    DWORD bytesTotal = 0; // size of the card file
};

struct SessionRequest {
    SessionMode mode = SessionMode::Device;
    // Receives the channel's WM_GATEWAY_NOTIFY; its handler passes them to the session's
    // OnGatewayNotify (SessionNotifySink does that for programs without windows).
    HWND window = nullptr;
    // The OS file's target-type text (empty when the file carries no information).
    std::string targetTypeText;
    // Memory-card path: the card file written from the OS file; the session deletes it at its end.
    std::string cardFilePath;
    // LANG_ENGLISH, LANG_GERMAN or LANG_FRENCH: the language of the status texts.
    WORD language = 0x09;
};

struct SessionOutcome {
    SessionResult result = SessionResult::Aborted;
    std::string portName; // the serial port of the device entry ("COMx" when none was found)
    std::string deviceName;
    std::string deviceOsVersion;
};

class SessionObserver {
public:
    virtual ~SessionObserver() = default;

    // The status line: a string-table id of the session (SessionTexts.h) and its text in the
    // session's language.
    virtual void OnStatus(UINT /*stringId*/, const std::string& /*text*/) { }
    // The device-information box: asterisks while the parts come in, then device and OS version.
    virtual void OnDeviceInfo(const std::string& /*text*/) { }
    virtual void OnPhase(SessionPhase /*phase*/) { }
    virtual void OnProgress(const SessionProgress& /*progress*/) { }
    // A message box with the error icon (the text is kOpenChannelError).
    virtual void OnErrorMessage(const std::string& /*text*/) { }
    // No device entry with an active connection names a usable port: the program shows the
    // gateway's parameter dialog (GClientParameterDialog) with this record and returns its
    // answer (1: confirmed). The session waits for the answer. The default cancels.
    virtual int ChooseDevice(GParameterDialogRecord& /*record*/) { return 0; }
    // Device path only: the gateway connection is closed and the controller's boot loader waits
    // on portName. The serial transfer starts here (or is started from here on another thread).
    virtual void OnSerialHandOver(const std::string& /*portName*/) { }
    // The last call of a session.
    virtual void OnFinished(const SessionOutcome& /*outcome*/) { }
};
