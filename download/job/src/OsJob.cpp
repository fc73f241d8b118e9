/*
 * Drives one OS download end to end: Load reads and describes the file and runs the line check,
 * Accept asks the observer whether a blocked file goes anyway, and RunToDevice or RunToCard then
 * run the gateway session, the serial transfer or the card-file route, each ending in Finish,
 * which records the end in m_outcome and tells the observer. m_outcome carries figures from step
 * to step: the session's hand-over port feeds the transfer, and the card file's path feeds the
 * memory-card session request. Abort may come from another thread; m_abort is checked before each
 * step, and m_transferLock lets Abort reach a transfer that is running.
 */
#include "OsJob.h"

#include "DownloadResourceIds.h"
#include "OsJobReports.h"
#include "SessionNotifySink.h"

#include <platform/base.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

// A steady clock, so a change of the wall clock during a run does not alter the measured seconds.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// The path is quoted and put on its own line, followed by a fixed second line.
std::string CardFileFailureText(const std::string& path)
{
    return "Datei: '" + path + "'\r\n" + "konnte nicht erzeugt werden!";
}

// The transfer is built on the report, which must already exist; m_transferReport is declared
// before m_transfer, so the initializers run in that order.
COsJob::COsJob(
    OsJobObserver& observer, DownloadTextLookup text, WORD language, FlashNoticeLauncher* flashNotice)
    : m_observer(observer)
    , m_text(std::move(text))
    , m_language(language)
    , m_flashNotice(flashNotice)
    , m_transferReport(std::make_unique<TransferReport>(observer))
    , m_transfer(std::make_unique<COsTransfer>(*m_transferReport, flashNotice))
{
}

// A stepped session that is still going is stopped, and a card file the job wrote and never
// removed is deleted.
COsJob::~COsJob()
{
    if (m_stepMachine)
        m_stepMachine->Abort();
    DeleteCardFile();
}

void COsJob::SetState(OsJobState state)
{
    m_observer.OnState(state);
}

// A failure while an abort was requested is reported as Aborted, e.g. a transfer that fails
// because Abort closed its port ends as Aborted rather than Failed; Done and Refused are kept as
// given.
OsJobState COsJob::Finish(OsJobState state, OsJobState failedIn)
{
    if (state == OsJobState::Failed && m_abort.load())
        state = OsJobState::Aborted;
    m_outcome.state = state;
    m_outcome.failedIn = failedIn;
    SetState(state);
    return state;
}

bool COsJob::Load(const std::string& path)
{
    SetState(OsJobState::Loading);
    m_path = path;
    m_info = FileInfoDisplay{};
    m_targetTypeText.clear();
    m_findings = OsFileFindings{};
    // A new file starts a new run; a card file still on disk stays known, so it can be removed.
    const std::string cardFile = m_outcome.cardFilePath;
    m_outcome = OsJobOutcome{};
    m_outcome.cardFilePath = cardFile;
    // The failure's message id comes from the image; 0 means there is no specific text, so the
    // generic cannot-open text is shown.
    if (!m_image.Load(path)) {
        const unsigned id = OsFileFailureMessage(m_image.LastFailure());
        const unsigned shown = id != 0 ? id : IDS_CANNOT_OPEN_FILE;
        m_observer.OnMessage({ OsJobMessageKind::Status, shown, m_text(shown), {} });
        Finish(OsJobState::Failed, OsJobState::Loading);
        return false;
    }
    const FileInfo& info = m_image.ReadInfo();
    m_info = DescribeFileInfo(info, m_text);
    // Without an information block the target-type text stays empty, and the session request then
    // carries an empty text.
    m_targetTypeText = info.present ? info.block.TargetTypeText() : std::string();
    m_findings = CheckOsFile(m_image.Text(), info);
    SetState(OsJobState::Loaded);
    return true;
}

// Findings that do not block sending pass without a question; any non-zero answer sends the file
// anyway, and the default observer's 0 refuses it.
bool COsJob::Accept()
{
    if (!m_findings.BlocksSending())
        return true;
    OsJobAsk ask;
    ask.question = OsJobQuestion::SendDamagedFile;
    ask.findings = &m_findings;
    if (m_observer.Ask(ask) != 0)
        return true;
    Finish(OsJobState::Refused, OsJobState::Loaded);
    return false;
}

bool COsJob::CardTransferOffered() const
{
    return ::CardTransferOffered(m_info.singlePart, m_info.targetType);
}

OsJobState COsJob::RunToDevice(const OsJobTarget& target)
{
    // Without a gateway the transfer goes straight to target.port; with one, the port the session
    // handed over replaces it.
    std::string port = target.port;
    if (target.useGateway) {
        if (!RunSession(target, SessionMode::Device))
            return Finish(OsJobState::Failed, OsJobState::Session);
        port = m_outcome.port;
    }
    if (!RunTransfer(port))
        return Finish(OsJobState::Failed, OsJobState::Transfer);
    return Finish(OsJobState::Done);
}

OsJobState COsJob::RunToCard(const OsJobTarget& target)
{
    // The box names the path that was tried, computed again from the folder, because cardFilePath
    // stays empty after a failed write.
    if (!WriteCardFile(target.cardFolder)) {
        m_observer.OnMessage(
            { OsJobMessageKind::Box, 0, CardFileFailureText(CardFileTarget(target.cardFolder)), {} });
        return Finish(OsJobState::Failed, OsJobState::CardFile);
    }
    // The seconds count from after the file was written, so they cover only the session.
    const auto start = std::chrono::steady_clock::now();
    const bool stored = RunSession(target, SessionMode::MemoryCard);
    // The card file is written for one transfer only, whatever its end.
    DeleteCardFile();
    if (!stored)
        return Finish(OsJobState::Failed, OsJobState::Session);
    // Seconds are kept only on success; bytes stay the card file's size taken in WriteCardFile.
    m_outcome.seconds = SecondsSince(start);
    return Finish(OsJobState::Done);
}

// The file name is always the one CardFilePathFor derives from the OS file; a folder only replaces
// its directory, e.g. folder "f" and a derived "dir/name" give "f/name".
std::string COsJob::CardFileTarget(const std::string& folder) const
{
    std::string besideOs = CardFilePathFor(m_path, m_info.targetType);
    if (folder.empty())
        return besideOs;
    return (std::filesystem::path(folder) / std::filesystem::path(besideOs).filename()).string();
}

bool COsJob::WriteCardFile(const std::string& folder)
{
    // An earlier card file is removed first, so at most one exists at a time.
    DeleteCardFile();
    SetState(OsJobState::CardFile);
    const std::string path = CardFileTarget(folder);
    m_observer.OnMessage(
        { OsJobMessageKind::Status, IDS_GENERATE_CARD_FILE, m_text(IDS_GENERATE_CARD_FILE), {} });
    if (!m_image.WriteOsxFile(path))
        return false;
    // The path is kept only after a successful write, so DeleteCardFile never removes a file the
    // job did not write.
    m_outcome.cardFilePath = path;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // A size that cannot be read counts as 0 bytes rather than failing the write.
    m_outcome.bytes = error ? 0 : size;
    return true;
}

void COsJob::DeleteCardFile()
{
    if (m_outcome.cardFilePath.empty())
        return;
    // Removal errors are ignored and the path is cleared anyway, so a second call, e.g. from the
    // destructor, does nothing.
    std::error_code ignored;
    std::filesystem::remove(m_outcome.cardFilePath, ignored);
    m_outcome.cardFilePath.clear();
}

void COsJob::Abort()
{
    // The flag is set first, so a step that has not started yet sees it; the transfer is aborted
    // only while it runs, and outside that span TransferOnPort checks the flag itself.
    m_abort = true;
    m_session.Abort();
    std::lock_guard guard(m_transferLock);
    if (m_transferRunning)
        m_transfer->Abort();
}

bool COsJob::RunSession(const OsJobTarget& target, SessionMode mode)
{
    if (m_abort.load())
        return false;
    SetState(OsJobState::Session);
    SessionReport report(m_observer, TcpAllowed(mode));
    // The target's gateway parameters replace those kept in the selection; the rest of the
    // selection stays from earlier sessions.
    m_session.Selection().parameters = target.gateway;
    // The sink's window receives the gateway's notifications for this session.
    SessionNotifySink sink(m_session);
    if (!m_session.Start(MakeSessionRequest(mode, sink.Window()), report)) {
        m_outcome.session.result = SessionResult::OpenChannelFailed;
        return false;
    }
    // An abort between the check above and the start would be lost otherwise.
    if (m_abort.load())
        m_session.Abort();
    // Waits in slices of 200 until the session ends; an Abort from another thread ends it through
    // m_session.Abort.
    while (!m_session.Wait(200)) { }

    KeepSessionOutcome(m_session.LastOutcome(), report);
    // A device session succeeds only when it ended in a serial hand-over and the report received a
    // port; a memory-card session only when the card file was stored.
    if (mode == SessionMode::Device)
        return m_outcome.session.result == SessionResult::SerialHandOver && report.HandedOver();
    return m_outcome.session.result == SessionResult::CardStored;
}

void COsJob::KeepSessionOutcome(const SessionOutcome& outcome, const SessionReport& report)
{
    m_outcome.session = outcome;
    m_outcome.handedOver = report.HandedOver();
    m_outcome.port = report.Port();
    // An empty name keeps the device an earlier step found.
    if (!outcome.deviceName.empty())
        m_outcome.device = outcome.deviceName;
}

SessionRequest COsJob::MakeSessionRequest(SessionMode mode, HWND window) const
{
    SessionRequest request;
    request.mode = mode;
    request.window = window;
    request.targetTypeText = m_targetTypeText;
    // The card file path goes only into a memory-card request, so a device session never names a
    // card file left from an earlier run.
    request.cardFilePath = mode == SessionMode::MemoryCard ? m_outcome.cardFilePath : std::string();
    request.language = m_language;
    return request;
}

bool COsJob::TcpAllowed(SessionMode mode) const
{
    // Only the memory-card session for the Lm5r342 target type accepts an entry with only an
    // address; every other case gives false.
    return mode == SessionMode::MemoryCard && m_info.targetType == OsTargetType::Lm5r342;
}

bool COsJob::RunTransfer(const std::string& port)
{
    if (m_abort.load())
        return false;
    const OsTransferResult result = TransferOnPort(port);
    // The flash time-out failure leaves the port open for the program's next try; the job has none.
    CloseTransferPort();
    return result == OsTransferResult::Succeeded;
}

OsTransferResult COsJob::TransferOnPort(const std::string& port)
{
    SetState(OsJobState::Transfer);
    m_outcome.port = port;
    TransferReport& report = *m_transferReport;
    // The counts are reset, so the outcome's records and bytes are this transfer's alone.
    report.Reset();
    COsTransfer& transfer = *m_transfer;
    transfer.SetLanguage(m_language);
    transfer.SetPortName(port);
    {
        std::lock_guard guard(m_transferLock);
        // From here Abort reaches the transfer; the flag check that follows covers an abort that
        // came before the lock was taken.
        m_transferRunning = true;
    }
    if (m_abort.load())
        transfer.Abort();
    const auto start = std::chrono::steady_clock::now();
    const OsTransferResult result = transfer.RunTransfer(m_image, m_info.targetType);
    {
        std::lock_guard guard(m_transferLock);
        m_transferRunning = false;
    }
    m_outcome.transferRan = true;
    m_outcome.transfer = result;
    m_outcome.recordsSent = report.Records();
    // Records go out only after the boot loader identified itself as the file's family.
    if (m_outcome.device.empty() && report.Records() > 0 && m_info.targetType != OsTargetType::None)
        m_outcome.device = OsTargetTypeName(m_info.targetType);
    // After a failure, bytes and seconds keep their earlier values.
    if (result != OsTransferResult::Succeeded)
        return result;
    m_outcome.bytes = report.Bytes();
    m_outcome.seconds = SecondsSince(start);
    return result;
}

bool COsJob::TransferPortOpen() const
{
    return m_transfer->IsPortOpen();
}

void COsJob::CloseTransferPort()
{
    // Closing only an open port lets this be called after any result.
    if (m_transfer->IsPortOpen())
        m_transfer->ClosePort();
}
