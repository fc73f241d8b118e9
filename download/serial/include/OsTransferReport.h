// What a serial OS transfer tells its caller: status lines, message boxes, phases, the two
// status icons, progress and the result. The Download dialog and the command-line tool turn
// these into windows or printed lines; the transfer itself never touches a window.
#pragma once

#include <string>

enum class OsTransferPhase {
    OpeningPort, // the wait before opening and the opening itself
    WaitingForLoader, // port open, waiting for the boot loader's identification
    SendingRecords, // the start byte went out; records are sent and acknowledged
    Flashing, // the controller programs its flash; FlashNotice runs, wait cursor on
    Ended, // the transfer is over (see the result)
};

// Why a transfer ended; the string id of the text the user was shown for it.
enum class OsTransferResult {
    Succeeded, // 119 "OS successful transfered!"
    PortNotOpened, // 111 "Could not initialize COM-Port!"
    Timeout, // 112: no identification or acknowledgement in time, or the line failed
    WrongAcknowledge, // 113: identification or acknowledgement does not match
    FlashTimeoutNotSet, // 116 (message box); the port stays open
    FlashTimeout, // 117 (message box)
    FlashFailed, // 118 (message box)
    NoFile, // no OS file loaded: nothing was opened or sent
    Aborted, // Abort was called; no text of the program's own
};
unsigned OsTransferResultStringId(OsTransferResult result);
const char* OsTransferResultName(OsTransferResult result);

enum class MessageBoxIcon { Information, Exclamation, Error };

struct OsTransferMessage {
    std::string text;
    std::string caption; // empty: the program's own title
    MessageBoxIcon icon = MessageBoxIcon::Exclamation;
};

// The dialog's two status icons and the icon resources they show.
enum class OsTransferIcon { Download /* control 1017 */, Flash /* control 1019 */ };
namespace TransferIcon {
inline constexpr unsigned Pending = 135; // red cross
inline constexpr unsigned Done = 136; // green check mark
inline constexpr unsigned Failed = 137; // stop sign
inline constexpr unsigned Flashing = 146; // warning triangle
} // namespace TransferIcon

struct OsTransferProgress {
    // The dialog's progress bar: range 0 to the file's ':' count (16 bits, information
    // records included, so a file with information ends four steps short), position.
    int barPosition = 0;
    int barUpper = 0;
    // Exact figures for logs and the command-line tool.
    unsigned recordsSent = 0; // acknowledged or not: records written to the line
    unsigned recordsTotal = 0; // records from the data start to the end of the file
    unsigned long long bytesSent = 0;
    unsigned long long bytesTotal = 0;
};

// Called on the thread that runs the transfer, in the order things happen. A call may block
// (a message box waiting for OK): the transfer waits for it. Every function has a default that
// does nothing, so a caller overrides what it shows.
class OsTransferObserver {
public:
    virtual ~OsTransferObserver() = default;
    // The status line; id is the string id, text its text in the transfer's language.
    virtual void OnStatus(unsigned /*id*/, const std::string& /*text*/) { }
    virtual void OnMessageBox(const OsTransferMessage& /*message*/) { }
    virtual void OnPhase(OsTransferPhase /*phase*/) { }
    virtual void OnIcon(OsTransferIcon /*icon*/, unsigned /*iconId*/) { }
    virtual void OnProgress(const OsTransferProgress& /*progress*/) { }
    // A technical detail behind a failure (system error texts, what arrived), in English, for
    // logs; the dialog may ignore it.
    virtual void OnDetail(const std::string& /*text*/) { }
    // The transfer is over; the "transfer running" flag is cleared and the commands may be
    // enabled again.
    virtual void OnFinished(OsTransferResult /*result*/) { }
};
