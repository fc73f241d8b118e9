// The image loader's workflow without a window: read the image (compressing a raw one), the
// hardware check through the gateway, the serial download to the boot loader or the upload onto
// the memory card, and Abort. The job makes every decision of the workflow and runs its workers;
// whoever drives it (the download dialog, corvane-flash, the soak bench) maps its inputs to the
// calls below and renders what ImageJobObserver reports. Not for windows, texts or options.
#pragma once

#include "CardUpload.h"
#include "CheckStart.h"
#include "DownloadState.h"
#include "HardwareCheck.h"
#include "HardwareCheckThread.h"
#include "ImageFile.h"
#include "Transfer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Where the job reports. Called from the job's workers and from the thread that drives the job.
class ImageJobObserver {
public:
    virtual ~ImageJobObserver() = default;
    // Every move of the workflow, in order (the transition table says what a move shows).
    virtual void OnState(DownloadState state) = 0;
    // A string-table id of the image loader's log messages.
    virtual void OnLogMessage(UINT id) = 0;
    // Percent of the data sent (download) or copied (card upload).
    virtual void OnProgress(int percent) = 0;
    // The question of the hardware check: which gateway and device. Answered as the gateway's
    // parameter dialog is (1 OK with record.out and the device filled, 0 Cancel); a window shows
    // that dialog, a driver without one answers for the user.
    virtual int AskGatewayDevice(GParameterDialogRecord& record) = 0;
    // While waiting for the boot loader with a connect limit: once at the start and then once a
    // second, the whole seconds left.
    virtual void OnWaiting(int secondsLeft) { (void)secondsLeft; }
    // The card upload failed without a text.
    virtual void OnException() { }
    // The card upload holds the driving thread from now on.
    virtual void OnBusy() { }
};

// How a raw image is compressed after reading.
enum class Compression { OnWorker, Here };

// What Interrupt or Abort cut short, for whoever tells the user.
enum class InterruptedStep { Nothing, Reading, Check, WaitingForBootLoader, Download, CardUpload };

// The figures of the last finished download.
struct DownloadFigures {
    std::uint64_t bytes = 0; // the compressed stream sent to the boot loader
    double seconds = 0; // from the boot loader's answer to the end of the flash step
};

// The result of a hardware check run to its end.
struct CheckOutcome {
    CheckStart start = CheckStart::Cancelled;
    DWORD exitCode = CHECK_NOT_STARTED;
    bool proceed = false; // the download may go on
};

// A .nbk's stream against its header: what the boot loader would find.
struct NbkStreamCheck {
    DWORD actualChecksum = 0;
    bool checksumMatches = false;
    bool streamInflates = false; // the zlib stream ends where the header says, at the stated size
    bool Good() const { return checksumMatches && streamInflates; }
};
NbkStreamCheck CheckNbkStream(const CImageFile& image);

class CImageJob final : private TransferReporter, private HardwareCheckReporter, private CardUploadObserver {
public:
    CImageJob(DWORD jumpAddress, ImageJobObserver& observer);
    ~CImageJob() override; // aborts what runs and joins the workers
    CImageJob(const CImageJob&) = delete;
    CImageJob& operator=(const CImageJob&) = delete;

    // ---- Open --------------------------------------------------------------------------------
    // Reads the image: a .nbk is parsed, a raw image compressed (OnWorker: DS_COMPRESSING now,
    // DS_READY or DS_IDLE later from the worker). False when the image cannot be used; the
    // failure has been reported (log id, DS_IDLE).
    bool Load(const std::string& path, Compression compression);
    // Reads a raw image and compresses it here whatever its name (to save it as a .nbk): the
    // states of Load up to DS_COMPRESSED, DS_IDLE after a failure.
    bool CompressRaw(const std::string& path);
    const CImageFile* Image() const { return m_pImage.get(); }

    // ---- Hardware check ------------------------------------------------------------------------
    // Starts the check; window receives the channel's notifications (see OnGatewayNotify). Watch
    // the check with PollCheck.
    CheckStart StartCheck(HWND window);
    // The handler of the window's WM_GATEWAY_NOTIFY.
    LRESULT OnGatewayNotify(WPARAM kind, LPARAM value) { return m_check.OnGatewayNotify(kind, value); }
    // false while the check runs; afterwards the thread is collected and *ended says whether
    // there was one.
    bool PollCheck(bool* ended);
    // After the check has ended: DS_READY and true when the download may go on, DS_IDLE else.
    bool DecideAfterCheck();
    // The whole check on the calling thread, without a window: the observer answers the
    // gateway's question. Ends with DecideAfterCheck's state.
    CheckOutcome RunCheck(const GatewayParameters& gateway);
    // Stops a running check.
    void StopCheck();
    CHardwareCheck& Check() { return m_check; }
    DWORD LastCheckCode() const { return m_dwCheckCode; }

    // ---- Download to the controller -------------------------------------------------------------
    // Starts the download on a worker: DS_CONNECTING now, the rest from the worker.
    bool StartDownload(const std::string& port);
    // The whole download on the calling thread's watch. connectLimitSeconds > 0: the wait for
    // the boot loader gives up then (reported through OnWaiting). True when the image is flashed.
    bool RunDownload(const std::string& port, DWORD connectLimitSeconds = 0);
    bool DownloadDone() const { return m_bDownloadDone.load(); }
    // The boot loader did not answer within the connect limit.
    bool ConnectExpired() const { return m_bConnectExpired.load(); }
    DWORD PortError() const { return m_transfer.LastError(); }
    DownloadFigures Figures() const;

    // ---- Download to the memory card ------------------------------------------------------------
    // On the calling thread; true when the file is on the card.
    bool UploadToCard(const CardUploadRequest& request);
    void CloseCard() { m_cardUpload.Close(); }

    // ---- Abort ---------------------------------------------------------------------------------
    // From any thread: the running step ends, the port is closed.
    void Abort();
    // Abort for a user who ends the whole run: a running check stops, a link that is up ends its
    // step in flight and is told the download ends before the port is closed, and a card upload
    // stops before its next block and removes its part from the card.
    void Interrupt();
    // The step the last Abort or Interrupt cut short.
    InterruptedStep Interrupted() const { return m_interrupted.load(); }
    DownloadState State() const { return m_state.load(); }
    // Waits for the workers.
    void FinishWorkers();

    // Called again and again while the job waits for a worker: a driver whose observer answers
    // on the driver's thread (a window's synchronous sends) passes its message pump.
    void ServeWhileWaiting(std::function<void()> serve) { m_serve = std::move(serve); }

private:
    // TransferReporter, HardwareCheckReporter, CardUploadObserver
    void SetState(int state) override { SetState(static_cast<DownloadState>(state)); }
    void SetState(DownloadState state) override;
    void LogMessage(unsigned id) override;
    void SetProgress(int percent) override { m_observer.OnProgress(percent); }
    void ShowException() override { m_observer.OnException(); }
    void ShowRunning() override { m_observer.OnBusy(); }

    bool Read(const std::string& path);
    bool CompressHere();
    void StartCompress();
    void WatchConnect(DWORD limitSeconds);
    void Finish(std::thread& worker, const std::atomic<bool>& done);

    DWORD m_dwJumpAddress;
    ImageJobObserver& m_observer;
    std::function<void()> m_serve;
    std::unique_ptr<CImageFile> m_pImage;

    CHardwareCheck m_check;
    CCheckThread m_checkThread;
    DWORD m_dwCheckCode = CHECK_NOT_STARTED;

    CTransfer m_transfer;
    TransferJob m_transferJob;
    CCardUpload m_cardUpload;

    std::thread m_compressThread;
    std::atomic<bool> m_bCompressDone{ true };
    std::thread m_transferThread;
    std::atomic<bool> m_bTransferDone{ true };
    std::atomic<bool> m_bDownloadDone{ false };
    std::atomic<bool> m_bConnectExpired{ false };

    std::atomic<DownloadState> m_state{ DS_START };
    std::atomic<InterruptedStep> m_interrupted{ InterruptedStep::Nothing };
    mutable std::mutex m_figuresLock;
    std::chrono::steady_clock::time_point m_dataStarted;
    std::chrono::steady_clock::time_point m_dataEnded;
};
