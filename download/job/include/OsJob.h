// One OS download without a window: load the OS file and describe it, accept it (the check of
// its lines; a damaged file is sent only when the owner answers so), then either the controller
// session through the gateway followed by the serial transfer, the serial transfer alone to a
// boot loader that already waits, or the memory-card file written, sent through the session and
// deleted. Everything is told through one OsJobObserver. The runs block; Abort() may come from
// any thread and ends the current step as the program's Abort does (gateway channel closed, port
// closed, card file removed). An owner with a window steps the session itself instead, from its
// timer and the gateway's notifications, and runs the transfer from the hand-over.
#pragma once

#include "ControllerSession.h"
#include "DownloadRules.h"
#include "OsFileCheck.h"
#include "OsImage.h"
#include "OsTransfer.h"
#include "SessionMachine.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

enum class OsJobState {
    Idle,
    Loading,
    Loaded,
    Refused, // the check found faults and the owner did not send the file anyway
    Session, // the controller session through the gateway
    Transfer, // the serial transfer to the boot loader
    CardFile, // the memory-card file is written
    Done,
    Failed,
    Aborted,
};
// "loading", "session", ...: the state's name for logs and event lines.
const char* OsJobStateName(OsJobState state);

enum class OsJobMessageKind {
    Status, // the status line: id is the string id of the program, the session or the transfer
    Box, // a message box of the program (caption empty: the program's title)
    DeviceInfo, // the device-information box; asterisks while its parts come in
    Detail, // a technical detail behind a failure, in English
};
struct OsJobMessage {
    OsJobMessageKind kind = OsJobMessageKind::Status;
    unsigned id = 0;
    std::string text;
    std::string caption;
    MessageBoxIcon icon = MessageBoxIcon::Exclamation; // of a box: the session's are errors
};

struct OsJobProgress {
    std::uint64_t done = 0; // records of the serial transfer, bytes of the memory-card file
    std::uint64_t total = 0;
    // The program's progress bar: position and upper end of its range (records during the
    // transfer, card blocks of 4000 bytes during the memory-card session).
    int barPosition = 0;
    int barUpper = 0;
};

enum class OsJobQuestion {
    SendDamagedFile, // the check found faults (findings): answer non-zero to send it anyway
    ChooseGatewayDevice, // no connected device entry fits: fill record, answer 1 (0 cancels)
};
struct OsJobAsk {
    OsJobQuestion question = OsJobQuestion::SendDamagedFile;
    const OsFileFindings* findings = nullptr;
    GParameterDialogRecord* record = nullptr;
    bool tcpAllowed = false; // device choice: an entry with only an address will do
};

// Calls come from the thread that runs a step, or from the session's thread; an owner with
// windows passes them on to its own thread.
class OsJobObserver {
public:
    virtual ~OsJobObserver() = default;
    virtual void OnState(OsJobState /*state*/) { }
    virtual void OnMessage(const OsJobMessage& /*message*/) { }
    virtual void OnProgress(const OsJobProgress& /*progress*/) { }
    virtual int Ask(const OsJobAsk& /*ask*/) { return 0; }
    // While the port is open and the boot loader has not announced itself: the seconds its wait
    // has left, once a second, from a thread of the job's.
    virtual void OnWaiting(int /*secondsLeft*/) { }
    // While the controller flashes: the seconds so far, once a second, from a thread of the job's.
    virtual void OnFlashing(int /*secondsSpent*/) { }

    // What a window shows beyond the texts: where the session and the transfer stand, the two
    // indicators' pictures, and the controller's name and OS version once its information came.
    virtual void OnSessionPhase(SessionPhase /*phase*/) { }
    virtual void OnTransferPhase(OsTransferPhase /*phase*/) { }
    virtual void OnIcon(OsTransferIcon /*icon*/, unsigned /*iconId*/) { }
    virtual void OnDevice(const std::string& /*name*/, const std::string& /*osVersion*/) { }
};

// Where the OS goes.
struct OsJobTarget {
    std::string port; // the boot loader's port; with a gateway the device entry names it
    GatewayParameters gateway; // used when useGateway
    bool useGateway = false;
    // Memory-card path: the folder of the card file; empty: beside the OS file, as the program does.
    std::string cardFolder;
};

// How a run ended, for the owner's final message.
struct OsJobOutcome {
    OsJobState state = OsJobState::Idle; // Done, Failed, Refused or Aborted
    OsJobState failedIn = OsJobState::Idle; // the step that ended it short of its goal
    SessionOutcome session;
    bool handedOver = false; // the session named the serial port
    bool transferRan = false;
    OsTransferResult transfer = OsTransferResult::Succeeded;
    unsigned recordsSent = 0;
    std::uint64_t bytes = 0; // of the transfer or the card file, when it succeeded
    double seconds = 0;
    std::string port; // the port the transfer used
    std::string cardFilePath; // the memory-card file while it exists; empty once removed
    // The controller's name from its device information, else the family its boot loader
    // identified as; empty when neither is known.
    std::string device;
};

class COsJob {
public:
    // text: the program's string-table texts in the language of the run.
    COsJob(OsJobObserver& observer, DownloadTextLookup text, WORD language,
        FlashNoticeLauncher* flashNotice = nullptr);
    ~COsJob();
    COsJob(const COsJob&) = delete;
    COsJob& operator=(const COsJob&) = delete;

    // Loads and describes the file; false with the program's status text told on failure.
    bool Load(const std::string& path);
    // Checks the loaded file; a file with faults that block sending is asked about. False:
    // refused (state Refused).
    bool Accept();

    // The runs; each ends in Done, Failed or Aborted (Outcome() tells the rest).
    OsJobState RunToDevice(const OsJobTarget& target);
    OsJobState RunToCard(const OsJobTarget& target);
    // The memory-card file alone: written for the loaded file into folder (empty: beside it, as
    // the program does). False when it cannot be written; RunToCard then tells CardFileFailureText.
    bool WriteCardFile(const std::string& folder);
    std::string CardFileTarget(const std::string& folder) const;
    void DeleteCardFile();
    const std::string& CardFilePath() const { return m_outcome.cardFilePath; }

    // ---- The steps one by one, for an owner whose own thread drives the session (a window's
    // timer and the gateway's posted notifications) and runs the transfer nested in the hand-over.
    // The language of the texts from here on.
    void SetLanguage(WORD language) { m_language = language; }
    // Finds the controller's device entry (the parameter dialog is asked through Ask; tcpAllowed:
    // an entry with only an address will do); tells the status text when the chosen entry
    // cannot be used.
    LookupResult LookUpDevice(bool tcpAllowed);
    // The gateway state kept between sessions (parameters, device entry, port name).
    GatewaySelection& Selection() { return m_session.Selection(); }
    // Opens the channel and starts the steps; window receives the gateway's notifications.
    // wait: the machine's waits after the update command. handOver runs, nested in a step, when
    // the controller's boot loader waits on the port. False: no channel (the session has ended).
    bool ConnectSession(SessionMode mode, HWND window, std::function<bool(DWORD)> wait,
        std::function<void(const std::string&)> handOver);
    void SessionTimer();
    void SessionNotification(WPARAM kind, LPARAM value);
    // Ends a session that runs (closing the gateway connection; TakeFinishedSession then has its
    // outcome); without one, the connection a lookup may have left is closed.
    void AbortSession();
    // The period the owner's timer is to tick at; 0 while no step is due.
    DWORD SessionTimerPeriod() const;
    // Once the steps have finished: their outcome, and the session is let go.
    std::optional<SessionOutcome> TakeFinishedSession();
    // The serial transfer alone on port, the owner's port left open where the transfer leaves it
    // (a flash time-out that cannot be set).
    OsTransferResult TransferOnPort(const std::string& port);
    bool TransferPortOpen() const;
    void CloseTransferPort();

    // Any thread: ends the current step and every later one.
    void Abort();
    bool AbortRequested() const { return m_abort.load(); }

    OsImage& Image() { return m_image; }
    const std::string& FilePath() const { return m_path; }
    const FileInfoDisplay& Info() const { return m_info; }
    const OsFileFindings& Findings() const { return m_findings; }
    // The information block's target-type text; empty when the file carries none.
    const std::string& TargetTypeText() const { return m_targetTypeText; }
    // The memory-card transfer is offered for the file (part 1 of 1, a type that has cards).
    bool CardTransferOffered() const;
    const OsJobOutcome& Outcome() const { return m_outcome; }

private:
    class SessionReport;
    class TransferReport;

    void SetState(OsJobState state);
    OsJobState Finish(OsJobState state, OsJobState failedIn = OsJobState::Idle);
    bool RunSession(const OsJobTarget& target, SessionMode mode);
    bool RunTransfer(const std::string& port);
    SessionRequest MakeSessionRequest(SessionMode mode, HWND window) const;
    void KeepSessionOutcome(const SessionOutcome& outcome, const SessionReport& report);
    bool TcpAllowed(SessionMode mode) const;

    OsJobObserver& m_observer;
    DownloadTextLookup m_text;
    WORD m_language;
    FlashNoticeLauncher* m_flashNotice;
    OsImage m_image;
    std::string m_path;
    FileInfoDisplay m_info;
    std::string m_targetTypeText;
    OsFileFindings m_findings;
    OsJobOutcome m_outcome;
    std::atomic<bool> m_abort{ false };
    CControllerSession m_session;
    // The stepped session and what it reports through.
    std::unique_ptr<SessionReport> m_stepReport;
    std::unique_ptr<SessionMachine> m_stepMachine;
    std::unique_ptr<TransferReport> m_transferReport;
    std::unique_ptr<COsTransfer> m_transfer;
    bool m_transferRunning = false; // guarded by m_transferLock, for Abort
    std::mutex m_transferLock;
};

// The program's message for a memory-card file that cannot be written.
std::string CardFileFailureText(const std::string& path);

// A string-table text of the Download program in a primary language (LANG_GERMAN, LANG_FRENCH,
// else English); English where the language has none. For owners without a resource module.
std::string DownloadText(UINT id, WORD primaryLanguage);
