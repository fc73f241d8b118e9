/*
 * Runs one serial OS transfer from a loaded image to the controller's boot loader and reports
 * every step to the observer. RunTransfer resets the per-run state and calls Transfer. Transfer
 * opens the port if needed, counts the records, checks the loader's identification and sends the
 * start byte, then hands over to SendRecords and WatchFlash. Failures end in FailTransfer before
 * the flash phase and in FailFlash during it. Abort, from another thread, sets m_abort and the
 * event and closes the port; each step that returns early checks m_abort, so the run ends through
 * EndAborted, which resets icons according to m_stage and m_progressShown.
 */
#include "OsTransfer.h"

#include "OsImage.h"
#include "OsTransferTexts.h"

#include <platform/base.h>
#include <platform/handles.h>

#include <algorithm>
#include <cstdio>
#include <span>

namespace {

// Formats one byte as two upper-case hex digits behind 0x, e.g. 0x5 becomes "0x05"; eight chars
// hold those four characters and the terminator.
std::string HexByte(BYTE byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// Joins the bytes with single spaces, e.g. {0x55, 0xAA} gives "0x55 0xAA"; an empty span reads
// "nothing" so a detail never ends in a blank.
std::string HexBytes(std::span<const BYTE> bytes)
{
    std::string text;
    for (const BYTE byte : bytes)
        text += (text.empty() ? "" : " ") + HexByte(byte);
    return text.empty() ? "nothing" : text;
}

// Joins what was being done with the system's text for the error, for OnDetail.
std::string LineError(const char* what, DWORD error)
{
    return std::string(what) + " failed: " + ErrorText(error);
}

} // namespace

// NoFile and Aborted have no text of their own and give 0, which matches no row, so OsTransferText
// returns an empty string for them.
unsigned OsTransferResultStringId(OsTransferResult result)
{
    switch (result) {
    case OsTransferResult::Succeeded:
        return TransferString::Transferred;
    case OsTransferResult::PortNotOpened:
        return TransferString::PortInitFailed;
    case OsTransferResult::Timeout:
        return TransferString::Timeout;
    case OsTransferResult::WrongAcknowledge:
        return TransferString::WrongAcknowledge;
    case OsTransferResult::FlashTimeoutNotSet:
        return TransferString::FlashTimeoutNotSet;
    case OsTransferResult::FlashTimeout:
        return TransferString::FlashTimeout;
    case OsTransferResult::FlashFailed:
        return TransferString::FlashFailed;
    case OsTransferResult::NoFile:
    case OsTransferResult::Aborted:
        break;
    }
    return 0;
}

// English names for logs; the trailing "?" only covers a value outside the enum.
const char* OsTransferResultName(OsTransferResult result)
{
    switch (result) {
    case OsTransferResult::Succeeded:
        return "succeeded";
    case OsTransferResult::PortNotOpened:
        return "port not opened";
    case OsTransferResult::Timeout:
        return "time-out";
    case OsTransferResult::WrongAcknowledge:
        return "wrong acknowledge";
    case OsTransferResult::FlashTimeoutNotSet:
        return "flash time-out not set";
    case OsTransferResult::FlashTimeout:
        return "flash time-out";
    case OsTransferResult::FlashFailed:
        return "flash failed";
    case OsTransferResult::NoFile:
        return "no OS file loaded";
    case OsTransferResult::Aborted:
        return "aborted";
    }
    return "?";
}

// The abort event is manual-reset and starts unsignalled, so once Abort sets it, it stays set for
// every later wait until ClearAbort resets it; flashNotice may be null, which StartFlashNotice
// allows for.
COsTransfer::COsTransfer(OsTransferObserver& observer, FlashNoticeLauncher* flashNotice)
    : m_observer(observer)
    , m_flashNotice(flashNotice)
    , m_abortEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
}

// The port is closed here as well, so a transfer object never leaves its port open behind it.
COsTransfer::~COsTransfer()
{
    m_port.Close();
    CloseHandle(m_abortEvent);
}

// Called from any thread while a run is going; the flag is what each step checks after it returns,
// and the event cuts the opening delay short.
void COsTransfer::Abort()
{
    m_abort = true;
    SetEvent(m_abortEvent);
    // Closing wakes a read or write that the transfer's thread is waiting in.
    m_port.Close();
}

// Called only at the end of RunTransfer, so an abort that arrives during a run stays in force
// until that run has ended.
void COsTransfer::ClearAbort()
{
    ResetEvent(m_abortEvent);
    m_abort = false;
}

void COsTransfer::Status(unsigned id)
{
    m_observer.OnStatus(id, OsTransferText(id, m_language));
}

void COsTransfer::Message(const std::string& text, const std::string& caption, MessageBoxIcon icon)
{
    m_observer.OnMessageBox(OsTransferMessage{ text, caption, icon });
}

// Only the bar position changes here; the record and byte counts in m_progress travel along in
// every report.
void COsTransfer::Progress(int barPosition)
{
    m_progress.barPosition = barPosition;
    m_observer.OnProgress(m_progress);
}

// Waits first, then opens the port. Returns false on an abort during the wait or right after the
// open, and when the port could not be opened.
bool COsTransfer::OpenPort()
{
    m_observer.OnPhase(OsTransferPhase::OpeningPort);
    // The controller needs a moment after the update command before its loader listens.
    if (m_abort || WaitForSingleObject(m_abortEvent, OS_TRANSFER_OPEN_DELAY_MS) == WAIT_OBJECT_0)
        return false;
    PortOpenReport report;
    const bool opened = m_port.Open(m_portName, report);
    // Setup failures leave the port usable, so each is shown in its own message box but does not
    // stop the open.
    for (const PortSetupFailure failure : report.setupFailures) {
        switch (failure) {
        case PortSetupFailure::Queues:
            Message(kSetupCommFailed, "", MessageBoxIcon::Exclamation);
            break;
        case PortSetupFailure::Purge:
            Message(kPurgeCommFailed, "", MessageBoxIcon::Exclamation);
            break;
        case PortSetupFailure::Timeouts:
            Message(kSetCommTimeoutsFailed, "", MessageBoxIcon::Exclamation);
            break;
        }
    }
    if (!opened) {
        // A port that refused the line settings has already been closed again and only gets a
        // detail; any other open failure shows the hint text in a message box.
        if (report.lineSettingsFailed)
            m_observer.OnDetail(m_portName + ": " + LineError("setting the line", report.error));
        else
            Message(
                SerialErrorHint(report.error, m_portName), kOpenErrorCaption, MessageBoxIcon::Information);
        Status(TransferString::PortNotInitialized);
        return false;
    }
    // An abort that came while Open ran may have closed the port before it existed, so the new
    // port is closed again here.
    if (m_abort) {
        m_port.Close();
        return false;
    }
    Status(TransferString::PortInitialized);
    return true;
}

// Except for NoFile, PortNotOpened and FlashTimeoutNotSet, every run ends through here, including
// aborts.
void COsTransfer::ClosePort()
{
    m_port.Close();
    Status(TransferString::PortNotInitialized);
}

// A port left open, here or after FlashTimeoutNotSet, is used by the next Transfer as it is,
// without the opening delay.
void COsTransfer::TogglePort()
{
    if (m_port.IsOpen())
        ClosePort();
    else
        OpenPort();
}

// Whatever Transfer returns, the abort is cleared, then Ended is reported, then the result, in
// that order.
OsTransferResult COsTransfer::RunTransfer(OsImage& image, OsTargetType target)
{
    m_running = true;
    m_stage = Stage::BeforeRecords;
    m_progressShown = false;
    m_flashNoticeShown = false;
    m_progress = {};
    const OsTransferResult result = Transfer(image, target);
    m_running = false;
    ClearAbort();
    m_observer.OnPhase(OsTransferPhase::Ended);
    m_observer.OnFinished(result);
    return result;
}

OsTransferResult COsTransfer::Transfer(OsImage& image, OsTargetType target)
{
    // Nothing is opened for a missing file, so no port state, status line or icon changes.
    if (!image.IsLoaded()) {
        m_observer.OnDetail("no OS file is loaded");
        return OsTransferResult::NoFile;
    }
    if (!m_port.IsOpen() && !OpenPort()) {
        if (m_abort)
            return EndAborted();
        Status(TransferString::PortInitFailed);
        return OsTransferResult::PortNotOpened;
    }
    m_observer.OnPhase(OsTransferPhase::WaitingForLoader);

    // Totals for the progress figures; the information records are never sent.
    image.Rewind();
    // NextRecord returns 0 at the end, which ends the loop; the rewind before and after means
    // SendRecords starts at the first record again.
    while (const std::size_t size = image.NextRecord()) {
        ++m_progress.recordsTotal;
        m_progress.bytesTotal += size;
    }
    image.Rewind();
    m_progress.barUpper = image.RecordCount();

    // Stale bytes are discarded and the current time-outs kept; only the total read time-out
    // changes, to OS_TRANSFER_RECORD_READ_MS.
    m_port.Purge();
    m_port.GetTimeouts(m_savedTimeouts);
    COMMTIMEOUTS timeouts = m_savedTimeouts;
    timeouts.ReadTotalTimeoutConstant = OS_TRANSFER_RECORD_READ_MS;
    m_port.SetTimeouts(timeouts);

    DWORD error = ERROR_SUCCESS;
    // got is at most OS_TRANSFER_IDENTIFICATION_BYTES; 0 means a time-out or, with error set, a
    // failed line.
    const std::size_t got = ReadReply(OS_TRANSFER_IDENTIFICATION_BYTES, error);
    if (got == 0) {
        if (m_abort)
            return EndAborted();
        return FailTransfer(OsTransferResult::Timeout,
            error != ERROR_SUCCESS ? LineError("waiting for the boot loader", error)
                                   : "the boot loader did not announce itself");
    }
    // Only what this read brought counts: bytes left from an earlier run must not spoil it.
    const std::span<const BYTE> identification(m_receive, got);
    // E.g. bytes 0x01 and 0x02 OR to 0x03, which must equal the target's loader byte.
    if (!IdentificationMatches(target, identification)) {
        return FailTransfer(OsTransferResult::WrongAcknowledge,
            "the boot loader announced " + HexBytes(identification) + ", a " + OsTargetTypeName(target)
                + " file needs " + HexByte(LoaderIdentification(target)));
    }

    Status(TransferString::Running);
    m_observer.OnPhase(OsTransferPhase::SendingRecords);
    m_stage = Stage::Records;
    // The loader repeats its announcement until the start byte reaches it; a repeat that came
    // after the identification was read would be taken for the first record's answer.
    m_port.Purge();
    // WriteBytes puts the write's error into the thread's last error, so GetLastError below reads
    // that write's reason.
    if (!WriteBytes(&OS_TRANSFER_START, 1))
        return m_abort
            ? EndAborted()
            : FailTransfer(OsTransferResult::Timeout, LineError("sending the start byte", GetLastError()));

    // SendRecords has already closed the port and reported on any failure or abort, so its result
    // is passed on unchanged.
    const OsTransferResult sent = SendRecords(image);
    if (sent != OsTransferResult::Succeeded)
        return sent;

    // The bar goes back to 0 once every record is acknowledged, before the flash phase starts.
    Progress(0);
    m_observer.OnIcon(OsTransferIcon::Download, TransferIcon::Done);
    Status(TransferString::ProgrammingFlash);

    // A failed purge is shown but does not stop the flash phase; after an abort the purge fails on
    // the closed port, hence the abort check first.
    if (!m_port.Purge()) {
        if (m_abort)
            return EndAborted();
        Message(kPurgeCommFailed, "", MessageBoxIcon::Exclamation);
    }
    // The current time-outs become the ones restored after a good flash; only the total read
    // time-out changes, to the flash time-out of the target.
    timeouts = {};
    bool timeoutsSet = m_port.GetTimeouts(timeouts);
    if (timeoutsSet) {
        m_savedTimeouts = timeouts;
        timeouts.ReadTotalTimeoutConstant = FlashReadTimeoutMs(target);
        timeoutsSet = m_port.SetTimeouts(timeouts);
    }
    // Without a flash time-out the result cannot be waited for; the user gets a message box, and
    // no status line or icon changes.
    if (!timeoutsSet) {
        if (m_abort)
            return EndAborted();
        Message(
            OsTransferText(TransferString::FlashTimeoutNotSet, m_language), "", MessageBoxIcon::Exclamation);
        return OsTransferResult::FlashTimeoutNotSet;
    }
    return WatchFlash(target);
}

// Each record goes out in one write and must be answered by one byte equal to its sum. The
// counters rise before the write is checked, so a failure on the Nth record is reported as "record
// N". The bar advances after each read, answered or not, before the answer is judged.
OsTransferResult COsTransfer::SendRecords(OsImage& image)
{
    Progress(0);
    m_progressShown = true;
    while (const std::size_t size = image.NextRecord()) {
        const BYTE sum = image.RecordSum();
        const bool written = WriteBytes(image.CurrentRecord().bytes, size);
        ++m_progress.recordsSent;
        m_progress.bytesSent += size;
        if (!written) {
            if (m_abort)
                return EndAborted();
            return FailTransfer(OsTransferResult::Timeout,
                LineError(
                    ("sending record " + std::to_string(m_progress.recordsSent)).c_str(), GetLastError()));
        }
        DWORD error = ERROR_SUCCESS;
        const std::size_t got = ReadReply(1, error);
        Progress(m_progress.barPosition + 1);
        if (m_abort)
            return EndAborted();
        // got is 0 after a time-out or failure; the error from ReadReply then decides between a
        // line failure and plain silence.
        const std::optional<BYTE> answer = got == 0 ? std::nullopt : std::optional<BYTE>(m_receive[0]);
        const std::string record = "record " + std::to_string(m_progress.recordsSent);
        switch (CheckAcknowledgement(sum, answer)) {
        case AckVerdict::Accepted:
            break;
        case AckVerdict::NoAnswer:
            return FailTransfer(OsTransferResult::Timeout,
                error != ERROR_SUCCESS ? LineError(("waiting for the answer to " + record).c_str(), error)
                                       : record + " was not acknowledged");
        case AckVerdict::WrongAnswer:
            return FailTransfer(OsTransferResult::WrongAcknowledge,
                record + " was answered with " + HexByte(*answer) + " instead of " + HexByte(sum));
        }
    }
    return OsTransferResult::Succeeded;
}

// Shows the notice, then reads the first reply under the flash time-out. A busy byte from a typed
// target opens the loop: each pass reads one byte, drains what else is waiting, and lets the
// watcher judge it all. A pass that fails in silence ends as FlashFailed, not FlashTimeout.
OsTransferResult COsTransfer::WatchFlash(OsTargetType target)
{
    m_stage = Stage::Flash;
    m_observer.OnPhase(OsTransferPhase::Flashing);
    m_observer.OnIcon(OsTransferIcon::Flash, TransferIcon::Flashing);
    StartFlashNotice();

    FlashReplyWatcher watcher(target);
    DWORD error = ERROR_SUCCESS;
    std::size_t got = ReadReply(1, error);
    if (m_abort)
        return EndAborted();
    FlashVerdict verdict = watcher.First(got == 0 ? std::nullopt : std::optional<BYTE>(m_receive[0]));
    while (verdict == FlashVerdict::KeepWaiting) {
        got = ReadReply(1, error);
        // E.g. a pass that reads 0x55 and then finds 0xAA waiting hands the watcher both, and it
        // returns Succeeded in that same pass.
        if (got > 0)
            got = ReadWaiting(got);
        if (m_abort)
            return EndAborted();
        verdict = watcher.Pass(std::span<const BYTE>(m_receive, got));
        if (verdict == FlashVerdict::Failed && got == 0)
            return FailFlash(OsTransferResult::FlashFailed, "the boot loader fell silent while programming");
    }
    switch (verdict) {
    case FlashVerdict::Succeeded:
        break;
    // Only the first read can time out, and error still holds that read's result here.
    case FlashVerdict::TimedOut:
        return FailFlash(OsTransferResult::FlashTimeout,
            error != ERROR_SUCCESS ? LineError("waiting for the flash result", error)
                                   : "no flash result in time");
    // The detail lists what the last read brought, the single first reply or everything a failing
    // pass drained.
    case FlashVerdict::Failed:
    case FlashVerdict::KeepWaiting:
        return FailFlash(OsTransferResult::FlashFailed,
            "the boot loader answered " + HexBytes(std::span<const BYTE>(m_receive, got)));
    }

    // On success the notice ends, the time-outs saved before the flash come back, and the port is
    // closed before the final status line.
    EndFlashNotice();
    m_port.SetTimeouts(m_savedTimeouts);
    m_observer.OnIcon(OsTransferIcon::Flash, TransferIcon::Done);
    ClosePort();
    Status(TransferString::Transferred);
    return OsTransferResult::Succeeded;
}

// Never asks for more than m_receive holds; bytes land at its start, replacing the previous reply.
std::size_t COsTransfer::ReadReply(std::size_t size, DWORD& error)
{
    return m_port.Read(m_receive, std::min(size, sizeof m_receive), error);
}

// Appends bytes already waiting behind the have bytes in m_receive until none wait, a read brings
// none, or the buffer is full. E.g. 1 byte read plus 3 waiting returns 4.
std::size_t COsTransfer::ReadWaiting(std::size_t have)
{
    while (have < sizeof m_receive) {
        const std::size_t waiting = m_port.Waiting();
        if (waiting == 0)
            break;
        DWORD error = ERROR_SUCCESS;
        const std::size_t got
            = m_port.Read(m_receive + have, std::min(waiting, sizeof m_receive - have), error);
        if (got == 0)
            break;
        have += got;
    }
    return have;
}

// The port's error goes into the thread's last error even on success, so callers can report it
// through GetLastError.
bool COsTransfer::WriteBytes(const BYTE* bytes, std::size_t size)
{
    DWORD error = ERROR_SUCCESS;
    const bool written = m_port.Write(bytes, size, error);
    SetLastError(error);
    return written;
}

// The bar is reset only when SendRecords had shown it, so a failure before the records leaves the
// bar alone.
OsTransferResult COsTransfer::FailTransfer(OsTransferResult result, const std::string& detail)
{
    m_observer.OnDetail(detail);
    ClosePort();
    Status(OsTransferResultStringId(result));
    m_observer.OnIcon(OsTransferIcon::Download, TransferIcon::Failed);
    if (m_progressShown)
        Progress(0);
    return result;
}

// The message box comes before the port closes and the notice ends, so the notice stays up while
// the box waits for OK.
OsTransferResult COsTransfer::FailFlash(OsTransferResult result, const std::string& detail)
{
    m_observer.OnDetail(detail);
    Message(OsTransferText(OsTransferResultStringId(result), m_language), "", MessageBoxIcon::Exclamation);
    ClosePort();
    m_observer.OnIcon(OsTransferIcon::Flash, TransferIcon::Failed);
    EndFlashNotice();
    return result;
}

// The icon that fails follows m_stage: none before the records, the download icon and the bar
// during them, the flash icon while flashing.
OsTransferResult COsTransfer::EndAborted()
{
    m_observer.OnDetail("transfer aborted");
    EndFlashNotice();
    ClosePort();
    if (m_stage == Stage::Flash) {
        m_observer.OnIcon(OsTransferIcon::Flash, TransferIcon::Failed);
    } else if (m_stage == Stage::Records) {
        m_observer.OnIcon(OsTransferIcon::Download, TransferIcon::Failed);
        if (m_progressShown)
            Progress(0);
    }
    return OsTransferResult::Aborted;
}

// A null launcher means runs have no notice; the flag records that this run showed one.
void COsTransfer::StartFlashNotice()
{
    if (m_flashNotice == nullptr)
        return;
    m_flashNotice->Show();
    m_flashNoticeShown = true;
}

// The flag keeps End from being called for a notice this run did not show, and makes a second call
// do nothing.
void COsTransfer::EndFlashNotice()
{
    if (m_flashNotice == nullptr || !m_flashNoticeShown)
        return;
    m_flashNotice->End();
    m_flashNoticeShown = false;
}
