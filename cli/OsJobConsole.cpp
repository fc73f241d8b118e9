/*
 * Connects an OS job to the terminal and turns its end into an exit code. ConsoleJobObserver
 * receives the job's states, messages, progress and questions and passes them to a
 * ProgressDisplay, always under one mutex. It also keeps the message boxes, the details and the
 * device-choice problem, which the failure texts quote later. The free functions wrap the steps of
 * a command: MakeOsJob builds the job, LoadForCommand and AcceptForCommand read and check the
 * file, and PrepareGateway fills the gateway target after a device-table check. FinishOsCommand
 * reads job.Outcome() and the observer's collected texts, so it belongs after the job has run.
 */
#include "OsJobConsole.h"

#include "ExitCodes.h"
#include "GatewayDeviceChoice.h"

#include <gateway/parameter_dialog.h>

#include <algorithm>

namespace {

// Share of done in total, capped at 100; a zero total gives 0 instead of a division by zero.
// Example: 750 of 1000 gives 75, and 1200 of 1000 gives 100.
int Percent(std::uint64_t done, std::uint64_t total)
{
    return total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(done * 100 / total, 100));
}

// The most recent collected text, or an empty string when none came.
std::string LastOf(const std::vector<std::string>& texts)
{
    return texts.empty() ? std::string() : texts.back();
}

// Completes the sentence `the OS file "<path>" ...` printed by LoadForCommand. Any failure value
// not listed falls to the generic reason.
const char* LoadFailureReason(OsFileFailure failure)
{
    switch (failure) {
    case OsFileFailure::CannotOpen:
        return "cannot be opened (missing, unreadable or not a regular file)";
    case OsFileFailure::Empty:
        return "is empty";
    case OsFileFailure::NoMemory:
        return "does not fit into memory";
    case OsFileFailure::TooLarge:
        return "is larger than an OS file can be";
    default:
        return "cannot be read";
    }
}

// Failure text for a run that stopped in the serial transfer. The last detail the observer
// collected is added in parentheses when there is one. A port that did not open takes the last
// message box text instead.
std::string TransferFailureText(const OsJobOutcome& outcome, const ConsoleJobObserver& observer)
{
    const std::string& port = outcome.port;
    const std::string detail = LastOf(observer.Details());
    const std::string because = detail.empty() ? std::string() : " (" + detail + ")";
    switch (outcome.transfer) {
    case OsTransferResult::PortNotOpened:
        return "cannot open the port " + port + ": " + LastOf(observer.Boxes());
    case OsTransferResult::Timeout:
        // No record acknowledged yet means the boot loader never answered at all, as opposed to
        // stopping part-way.
        if (outcome.recordsSent == 0)
            return "the boot loader on " + port + " did not answer; is the controller waiting for an OS?"
                + because;
        return "the boot loader on " + port + " stopped acknowledging records" + because;
    case OsTransferResult::WrongAcknowledge:
        // With no record sent, a wrong acknowledgement is read as a boot loader whose
        // identification does not match the file; later, it is one bad acknowledgement.
        if (outcome.recordsSent == 0)
            return "the boot loader on " + port
                + " is not the one for this file (its identification does not match)" + because;
        return "the boot loader on " + port + " acknowledged a record wrongly" + because;
    case OsTransferResult::FlashTimeoutNotSet:
        return "the flash time-out could not be set on " + port + because;
    case OsTransferResult::FlashTimeout:
        return "the controller did not report the end of flash programming" + because;
    case OsTransferResult::FlashFailed:
        return "flash programming failed" + because;
    case OsTransferResult::NoFile:
        return "no OS file loaded";
    case OsTransferResult::Aborted:
        return "interrupted; the port is closed and the controller's OS is incomplete";
    // Succeeded, and any value the switch does not name, fall through to the generic text after
    // the switch.
    case OsTransferResult::Succeeded:
        break;
    }
    return "the transfer failed" + because;
}

// Failure text for a run that stopped in the controller session. tcpAllowed is true only in card
// mode with an Lm5r342 target, and only then does the NoUsableDevice text mention an address.
std::string SessionFailureText(const OsJobOutcome& outcome, const COsJob& job, bool cardMode,
    const std::string& gateway, const ConsoleJobObserver& observer)
{
    const bool tcpAllowed = cardMode && job.Info().targetType == OsTargetType::Lm5r342;
    switch (outcome.session.result) {
    case SessionResult::WrongDevice:
        // An empty device name means the controller gave no processor type, so the mismatch cannot
        // name it.
        if (outcome.session.deviceName.empty())
            return "the controller did not name its processor type, so the file for \"" + job.TargetTypeText()
                + "\" was not sent";
        return "wrong device: the controller is \"" + outcome.session.deviceName + "\", the OS file is for \""
            + job.TargetTypeText() + "\"; nothing was sent";
    case SessionResult::NoUsableDevice:
        return tcpAllowed ? "the chosen gateway device names neither a serial port nor an address"
                          : "the chosen gateway device names no serial port";
    case SessionResult::DeviceChoiceCancelled:
        // Prefers the reason Ask recorded (an unreachable gateway, no fitting device) and falls
        // back to a generic text when there is none.
        return observer.ChoiceProblem().empty() ? "no gateway device was chosen" : observer.ChoiceProblem();
    case SessionResult::OpenChannelFailed:
        return "no channel to the controller could be opened through the gateway " + gateway;
    case SessionResult::LoginFailed:
        return "the controller refused the login";
    case SessionResult::CardRefused:
        return "the controller refused the memory-card file (or it could not be read)";
    case SessionResult::CardTransferLost:
        return "the connection to the controller was lost during the memory-card transfer";
    case SessionResult::Aborted:
        return cardMode ? "interrupted; the gateway connection is closed; the memory-card file was not "
                          "stored and is removed"
                        : "interrupted; the gateway connection is closed; the OS was not sent";
    case SessionResult::SerialHandOver:
        // When not in card mode and handedOver is false, no port was named. Every other hand-over
        // is reported as one in place of storing the card file.
        if (!cardMode && !outcome.handedOver)
            return "the controller session ended without naming the serial port";
        return "the controller session handed over to the serial transfer instead of storing the card file";
    case SessionResult::CardStored:
        return "the controller session sent a memory-card file instead of the update command";
    }
    return "the controller session failed";
}

// What the user is told when a run ends short of its goal, with what was left undone.
std::string FailureText(
    const COsJob& job, const CliOptions& options, bool cardMode, const ConsoleJobObserver& observer)
{
    const OsJobOutcome& outcome = job.Outcome();
    // failedIn picks the text. The state itself is consulted only to tell an abort apart in the
    // card-file step.
    switch (outcome.failedIn) {
    case OsJobState::CardFile:
        if (outcome.state == OsJobState::Aborted)
            return "interrupted; the memory-card file was not written and nothing was sent";
        return "the memory-card file cannot be written";
    case OsJobState::Session:
        return SessionFailureText(outcome, job, cardMode, options.gateway, observer);
    case OsJobState::Transfer:
        // Without transferRan no serial transfer was started, so the text points at the port where
        // the boot loader waits.
        if (!outcome.transferRan)
            return "interrupted before the serial transfer; the controller's boot loader waits on "
                + outcome.port;
        return TransferFailureText(outcome, observer);
    default:
        return "the OS download failed";
    }
}

} // namespace

// Drops every carriage return, then any trailing newlines; inner newlines stay. Example:
// "A\r\nB\r\n\r\n" becomes "A\nB".
std::string TerminalText(const std::string& dialogText)
{
    std::string text;
    text.reserve(dialogText.size());
    for (char c : dialogText) {
        if (c != '\r')
            text += c;
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

ConsoleJobObserver::ConsoleJobObserver(ProgressDisplay& display, const CliOptions& options)
    : m_display(display)
    , m_options(options)
{
}

// A new state resets both filters, so the first status text and the first progress value of the
// new step show even if they equal the last ones of the previous step.
void ConsoleJobObserver::OnState(OsJobState state)
{
    // Every callback takes the same mutex, so display calls and the collected vectors are never
    // used by two callbacks at once.
    std::lock_guard lock(m_lock);
    m_lastStatus = 0;
    m_lastPercent = -1;
    m_display.State(OsJobStateName(state));
}

// Shown as a countdown labelled kWaitingForBootLoader; ProgressDisplay drops a repeated second.
void ConsoleJobObserver::OnWaiting(int secondsLeft)
{
    std::lock_guard lock(m_lock);
    m_display.Countdown(kWaitingForBootLoader, secondsLeft);
}

void ConsoleJobObserver::OnFlashing(int secondsSpent)
{
    std::lock_guard lock(m_lock);
    m_display.Elapsed(kFlashing, secondsSpent);
}

void ConsoleJobObserver::OnMessage(const OsJobMessage& message)
{
    std::lock_guard lock(m_lock);
    switch (message.kind) {
    case OsJobMessageKind::Status:
        // Only a change of id is printed; m_lastStatus starts at 0 and is reset by each OnState.
        if (message.id == m_lastStatus)
            return; // the timer re-issues a step until its result comes
        m_lastStatus = message.id;
        m_display.LogText(message.id, TerminalText(message.text));
        break;
    case OsJobMessageKind::DeviceInfo:
        // Asterisks count the parts while they come; only the complete information is worth a line.
        if (message.text.find_first_not_of('*') != std::string::npos)
            m_display.Note(TerminalText(message.text));
        break;
    // Boxes are kept in terminal form so that TransferFailureText can quote the last one when a
    // port does not open. The printed note puts the caption in front when there is one.
    case OsJobMessageKind::Box: {
        const std::string text = TerminalText(message.text);
        m_boxes.push_back(text);
        m_display.Note(message.caption.empty() ? text : message.caption + ": " + text);
        break;
    }
    // Details are kept as they came and become the parenthesised reason of a transfer failure.
    case OsJobMessageKind::Detail:
        m_details.push_back(message.text);
        m_display.Detail(message.text);
        break;
    }
}

void ConsoleJobObserver::OnProgress(const OsJobProgress& progress)
{
    std::lock_guard lock(m_lock);
    // The dialog's bar drops back to 0 at the end; the printed one only moves forward.
    const int percent = Percent(progress.done, progress.total);
    // Example: after 40, a 40 or a 12 is dropped and 41 prints; the -1 set by OnState lets 0
    // through.
    if (percent <= m_lastPercent)
        return;
    m_lastPercent = percent;
    m_display.Progress(percent);
}

// Answers the job's questions without a prompt: 1 accepts, 0 declines. A damaged file is sent only
// with --force. Any other question is handled as the gateway device dialog: the table is loaded
// for the dialog's address, and --device chooses the entry.
int ConsoleJobObserver::Ask(const OsJobAsk& ask)
{
    std::lock_guard lock(m_lock);
    if (ask.question == OsJobQuestion::SendDamagedFile) {
        if (!m_options.force)
            return 0;
        m_display.Note("warning: the file is sent as it is (--force)");
        return 1;
    }
    GParameterDialogRecord& record = *ask.record;
    DeviceTable table;
    std::string error;
    // A failed load leaves its reason in m_choiceProblem and returns 0. SessionFailureText prints
    // that reason for DeviceChoiceCancelled.
    if (!gateway::LoadDeviceTable(record.in, table, error)) {
        m_choiceProblem
            = "the gateway " + gateway::FormatGatewayAddress(record.in) + " is not reachable: " + error;
        return 0;
    }
    const DeviceChoice choice = ChooseGatewayDevice(table, m_options.device, ask.tcpAllowed);
    // A negative index means no device fits, and AcceptParameterDialog can still fail to take the
    // choice. Both cases share the choice's problem text or a generic one.
    if (choice.index < 0 || !gateway::AcceptParameterDialog(record, record.in, table, choice.index)) {
        m_choiceProblem = choice.problem.empty() ? "no gateway device could be chosen" : choice.problem;
        return 0;
    }
    const std::string name = table.GetDevice(choice.index)->GetName();
    m_display.Note("gateway device: " + name);
    // FinishOsCommand may later replace this name with the device from the outcome.
    m_display.Record().device = name;
    return 1;
}

// The lambda captures the language by value, so the text function holds no reference to options.
COsJob MakeOsJob(ConsoleJobObserver& observer, const CliOptions& options)
{
    const WORD language = options.language;
    return COsJob(
        observer, [language](UINT id) { return DownloadText(id, language); }, language);
}

bool LoadForCommand(COsJob& job, const CliOptions& options, ProgressDisplay& display)
{
    // operands[0] is the OS file path; operator[] does not check, so the caller must supply at
    // least one operand.
    const std::string& path = options.operands[0];
    if (!job.Load(path)) {
        // Example: an empty file prints `the OS file "x" is empty`.
        display.Error("the OS file \"" + path + "\" " + LoadFailureReason(job.Image().LastFailure()));
        return false;
    }
    display.Note(TerminalText(job.Info().text));
    return true;
}

bool AcceptForCommand(COsJob& job, ProgressDisplay& display)
{
    // Findings are only printed as warnings here. Whether the file goes on is decided by Accept,
    // whose damaged-file question Ask answers from --force.
    for (const std::string& finding : DescribeFindings(job.Findings()))
        display.Note("warning: " + finding);
    return job.Accept();
}

// Starts from the default gateway parameters and overlays the parsed address. It then loads the
// device table once, so an unreachable gateway or a --device that conflicts with the table stops
// the run here. When the table yields an automatic pick, its name is recorded in advance.
// useGateway is set only after every check has passed.
bool PrepareGateway(const CliOptions& options, bool tcpAllowed, OsJobTarget& target, ProgressDisplay& display)
{
    target.gateway = GatewaySelection().parameters;
    std::string error;
    if (!gateway::ParseGatewayAddress(options.gateway, target.gateway, error)) {
        display.Error("\"" + options.gateway + "\" is not a valid gateway HOST[:PORT]: " + error);
        return false;
    }
    DeviceTable table;
    if (!gateway::LoadDeviceTable(target.gateway, table, error)) {
        display.Error("the gateway " + options.gateway + " is not reachable: " + error);
        return false;
    }
    if (const std::string conflict = NamedDeviceConflict(table, options.device, tcpAllowed);
        !conflict.empty()) {
        display.Error(conflict);
        return false;
    }
    // A negative index means the table gives no automatic pick, and nothing is recorded.
    if (const int automatic = AutomaticDeviceIndex(table, tcpAllowed); automatic >= 0)
        display.Record().device = table.GetDevice(automatic)->GetName();
    target.useGateway = true;
    return true;
}

// Maps the final state to an exit code. Done prints the summary, Refused prints the damaged-file
// message, and Aborted and every other state print the failure text. Aborted returns
// kExitInterrupted so that an interruption is told apart from a failure.
int FinishOsCommand(const COsJob& job, const CliOptions& options, bool cardMode,
    const ConsoleJobObserver& observer, ProgressDisplay& display)
{
    const OsJobOutcome& outcome = job.Outcome();
    // A device named by the outcome replaces the name that PrepareGateway recorded.
    if (!outcome.device.empty())
        display.Record().device = outcome.device;
    switch (outcome.state) {
    case OsJobState::Done:
        display.Summary(outcome.bytes, outcome.seconds);
        return kExitDone;
    case OsJobState::Refused:
        display.Error("the OS file is damaged or cut short; nothing was sent (--force sends it anyway)");
        return kExitRefused;
    case OsJobState::Aborted:
        display.Error(FailureText(job, options, cardMode, observer));
        return kExitInterrupted;
    default:
        display.Error(FailureText(job, options, cardMode, observer));
        return kExitFailed;
    }
}
