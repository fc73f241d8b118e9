/*
 * Runs the image loader's workflow for a driver, with every state change going through SetState.
 * SetState stamps the download's start and end times for Figures, stores the state and then tells
 * the observer. The compress and transfer workers each clear a done flag before they start and set
 * it as their last step. Finish waits on that flag while serving the driver's pump, and Read
 * collects both workers before it replaces the image they use. The check runs on its own thread
 * that PollCheck watches, and Abort and Interrupt record the step from the current state before
 * cutting it short.
 */
#include "ImageJob.h"

#include "CheckNotificationQueue.h"
#include "CheckStart.h"

#include <platform/base.h>

#include <system_error>

namespace {

// The log id reported when a worker thread cannot be created.
constexpr UINT kLogInternalError = 119;
// Stands in for a window as the receiver of the channel's notifications in RunCheck.
HWND const kNoWindow = reinterpret_cast<HWND>(0xC0A5);
// How often the calling thread looks at a worker it waits for (platform time).
constexpr DWORD kWatchSliceMs = 50;
// How long RunCheck waits for the channel's notifications between looks at the check (real time).
constexpr DWORD kNotificationSliceMs = 50;

// States without a running step map to Nothing. For example, DS_READY, DS_IDLE and DS_COMPRESSED
// all give InterruptedStep::Nothing, so an Abort between steps records nothing.
InterruptedStep StepOf(DownloadState state)
{
    switch (state) {
    case DS_READING:
    case DS_READ:
    case DS_COMPRESSING:
        return InterruptedStep::Reading;
    case DS_HWCHECK:
        return InterruptedStep::Check;
    case DS_CONNECTING:
        return InterruptedStep::WaitingForBootLoader;
    case DS_DOWNLOADING:
        return InterruptedStep::Download;
    case DS_CARD_RUNNING:
        return InterruptedStep::CardUpload;
    default:
        return InterruptedStep::Nothing;
    }
}

} // namespace

CImageJob::CImageJob(DWORD jumpAddress, ImageJobObserver& observer)
    : m_dwJumpAddress(jumpAddress)
    , m_observer(observer)
{
}

// The check thread is stopped and the transfer aborted before the joins, so the transfer worker
// can end. The compress worker is not cancelled, so its join waits for the compression to finish.
CImageJob::~CImageJob()
{
    m_checkThread.Stop();
    m_transfer.Abort();
    if (m_compressThread.joinable())
        m_compressThread.join();
    if (m_transferThread.joinable())
        m_transferThread.join();
}

// Called from worker threads as well as the driver's thread, hence the lock and the atomics. The
// state is stored before the observer hears of it, so an observer calling State() sees the new
// value.
void CImageJob::SetState(DownloadState state)
{
    if (state == DS_DOWNLOADING || state == DS_DOWNLOAD_DONE) {
        std::lock_guard lock(m_figuresLock);
        (state == DS_DOWNLOADING ? m_dataStarted : m_dataEnded) = std::chrono::steady_clock::now();
    }
    if (state == DS_DOWNLOAD_DONE)
        m_bDownloadDone.store(true);
    m_state.store(state);
    m_observer.OnState(state);
}

void CImageJob::LogMessage(unsigned id)
{
    m_observer.OnLogMessage(id);
}

// This polls the flag instead of joining at once, so that reports the worker sends to the driver's
// thread are served meanwhile. The join follows only after the worker has set its flag as its last
// step.
void CImageJob::Finish(std::thread& worker, const std::atomic<bool>& done)
{
    if (!worker.joinable())
        return;
    while (!done.load()) {
        if (m_serve)
            m_serve();
        else
            Sleep(1);
    }
    worker.join();
}

void CImageJob::FinishWorkers()
{
    Finish(m_compressThread, m_bCompressDone);
    Finish(m_transferThread, m_bTransferDone);
}

// ---- Open ---------------------------------------------------------------------------------------

bool CImageJob::Read(const std::string& path)
{
    // The workers of the previous image have announced their end; collect them before the
    // image they used goes away.
    FinishWorkers();
    m_pImage = std::make_unique<CImageFile>(m_dwJumpAddress);
    m_pImage->SetPath(path);
    SetState(DS_READING);
    if (!m_pImage->Load()) {
        SetState(DS_IDLE);
        return false;
    }
    SetState(DS_READ);
    return true;
}

bool CImageJob::CompressHere()
{
    SetState(DS_COMPRESSING);
    if (!m_pImage->Compress()) {
        SetState(DS_IDLE);
        return false;
    }
    SetState(DS_COMPRESSED);
    return true;
}

// A .nbk ends in DS_READY or DS_IDLE here. A raw image with OnWorker returns true before the
// compression result is known, and with Here it ends in DS_COMPRESSED and then DS_READY.
bool CImageJob::Load(const std::string& path, Compression compression)
{
    if (!Read(path))
        return false;
    if (IsCompressedImagePath(path)) {
        const bool parsed = m_pImage->ParseNbk();
        SetState(parsed ? DS_READY : DS_IDLE);
        return parsed;
    }
    if (compression == Compression::OnWorker) {
        StartCompress();
        return true;
    }
    if (!CompressHere())
        return false;
    SetState(DS_READY);
    return true;
}

bool CImageJob::CompressRaw(const std::string& path)
{
    return Read(path) && CompressHere();
}

void CImageJob::StartCompress()
{
    // The flag is cleared before the thread exists, so a Finish that follows cannot take an old
    // true as this worker's end.
    m_bCompressDone.store(false);
    // The state is announced before the worker runs, as a thread created suspended would.
    SetState(DS_COMPRESSING);
    try {
        m_compressThread = std::thread([this] {
            if (m_pImage->Compress()) {
                SetState(DS_COMPRESSED);
                SetState(DS_READY);
            } else {
                SetState(DS_IDLE);
            }
            m_bCompressDone.store(true);
        });
    } catch (const std::system_error&) {
        // On a failed thread creation the flag goes back to true, keeping the rule that it is true
        // whenever no compress worker runs.
        m_bCompressDone.store(true);
        LogMessage(kLogInternalError);
        SetState(DS_IDLE);
    }
}

// ---- Hardware check -----------------------------------------------------------------------------

CheckStart CImageJob::StartCheck(HWND window)
{
    // Without a loaded image the check is given an empty path.
    const std::string path = m_pImage != nullptr ? m_pImage->Path() : std::string();
    return StartHardwareCheck(m_check, m_checkThread, *this, window, path,
        [this](GParameterDialogRecord& record) { return m_observer.AskGatewayDevice(record); });
}

// This returns false only while a check thread exists and is still active. After the thread is
// collected, a further call returns true with *ended false and leaves m_dwCheckCode unchanged.
bool CImageJob::PollCheck(bool* ended)
{
    const DWORD code = m_checkThread.ExitCode();
    if (m_checkThread.Exists() && code == STILL_ACTIVE)
        return false;
    *ended = m_checkThread.Exists();
    if (*ended) {
        m_checkThread.Collect();
        m_dwCheckCode = code;
    }
    return true;
}

bool CImageJob::DecideAfterCheck()
{
    const bool proceed = CheckLetsDownloadProceed(m_dwCheckCode);
    SetState(proceed ? DS_READY : DS_IDLE);
    return proceed;
}

// With no window, the channel's notifications queue up and are delivered on this thread for up to
// 50 ms between polls. A start other than Running skips the decision, so no state follows it.
CheckOutcome CImageJob::RunCheck(const GatewayParameters& gateway)
{
    m_check.SetParameters(gateway);
    CheckNotificationQueue notifications;
    CheckOutcome outcome;
    outcome.start = StartCheck(kNoWindow);
    bool ended = false;
    while (!PollCheck(&ended))
        notifications.Deliver(m_check, kNoWindow, kNotificationSliceMs);
    outcome.exitCode = ended ? m_dwCheckCode : CHECK_NOT_STARTED;
    if (outcome.start == CheckStart::Running) {
        m_dwCheckCode = outcome.exitCode;
        outcome.proceed = DecideAfterCheck();
    }
    return outcome;
}

void CImageJob::StopCheck()
{
    // The check may be in the middle of a report that the driver's thread serves.
    m_checkThread.Stop(m_serve);
}

// ---- Download to the controller -----------------------------------------------------------------

bool CImageJob::StartDownload(const std::string& port)
{
    if (m_pImage == nullptr)
        return false;
    // The previous transfer worker is collected before m_transferJob is rewritten, because that
    // worker reads it.
    Finish(m_transferThread, m_bTransferDone);
    m_transferJob.transfer = &m_transfer;
    m_transferJob.reporter = this;
    m_transferJob.image = m_pImage.get();
    m_transferJob.port = port;
    m_bDownloadDone.store(false);
    m_bConnectExpired.store(false);
    m_transfer.PrepareDownload();
    m_bTransferDone.store(false);
    SetState(DS_CONNECTING);
    try {
        m_transferThread = std::thread([this] {
            TransferThreadProc(&m_transferJob);
            m_bTransferDone.store(true);
        });
    } catch (const std::system_error&) {
        m_bTransferDone.store(true);
        LogMessage(kLogInternalError);
        SetState(DS_READY);
        return false;
    }
    return true;
}

// With connectLimitSeconds 0 the connect wait is not watched; this waits for the worker's end and
// reports whether DS_DOWNLOAD_DONE was reached.
bool CImageJob::RunDownload(const std::string& port, DWORD connectLimitSeconds)
{
    if (!StartDownload(port))
        return false;
    WatchConnect(connectLimitSeconds);
    Finish(m_transferThread, m_bTransferDone);
    return m_bDownloadDone.load();
}

// For a limit of 4 s: at spent 0 ms, left is 4 and is shown. It shows 3 at 1000 ms, 2 at 2000 ms
// and 1 at 3000 ms, and at 4000 ms the limit expires and the transfer is aborted. The loop also
// stops once the worker ends or the state leaves DS_CONNECTING.
void CImageJob::WatchConnect(DWORD limitSeconds)
{
    const DWORD started = PlatformTickCount();
    int shown = -1;
    while (!m_bTransferDone.load() && m_state.load() == DS_CONNECTING && limitSeconds > 0) {
        const DWORD spent = PlatformTickCount() - started;
        if (spent >= limitSeconds * 1000) {
            m_bConnectExpired.store(true);
            m_transfer.Abort();
            return;
        }
        const int left = static_cast<int>(limitSeconds - spent / 1000);
        if (left != shown) {
            shown = left;
            m_observer.OnWaiting(left);
        }
        Sleep(kWatchSliceMs);
    }
}

DownloadFigures CImageJob::Figures() const
{
    DownloadFigures figures;
    if (m_pImage != nullptr)
        figures.bytes = m_pImage->CompressedSize();
    // The time stamps are read under the lock because SetState writes them from the transfer
    // worker.
    std::lock_guard lock(m_figuresLock);
    figures.seconds = std::chrono::duration<double>(m_dataEnded - m_dataStarted).count();
    return figures;
}

// ---- Download to the memory card ----------------------------------------------------------------

bool CImageJob::UploadToCard(const CardUploadRequest& request)
{
    m_cardUpload.Close();
    // The upload announces DS_CARD_RUNNING itself (then ShowRunning), and DS_CARD_DONE/DS_READY
    // or DS_READY at its end.
    return m_cardUpload.Run(request, *this);
}

// ---- Abort --------------------------------------------------------------------------------------

void CImageJob::Abort()
{
    // Only the transfer is aborted. A running check or card upload is left running, unlike
    // Interrupt.
    m_interrupted.store(StepOf(m_state.load()));
    m_transfer.Abort();
}

void CImageJob::Interrupt()
{
    m_interrupted.store(StepOf(m_state.load()));
    m_check.RequestStop();
    m_cardUpload.Abort();
    m_transfer.Interrupt();
}
