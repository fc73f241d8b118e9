// The image loader's main window: picks an operating-system image, shows the log, and starts a
// download to the controller (serial link) or onto its memory card (FTP). The dialog owns the
// workflow state; workers report only through SetState and LogMessage, which send registered
// messages synchronously to the dialog. Not for the protocols themselves (Transfer, CardUpload).
#pragma once

#include "CardUpload.h"
#include "DownloadState.h"
#include "HardwareCheck.h"
#include "HardwareCheckThread.h"
#include "ImageFile.h"
#include "Settings.h"
#include "StateTransitions.h"
#include "Transfer.h"

#include <platform/ui/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

// Registered with the window system the first time they are asked for.
UINT PrivateLogMessage();
UINT PrivateStateChangeMessage();

// Timer of the hardware check's watch (200 ms).
inline constexpr UINT_PTR kCheckTimerId = 1;
// Background colour of the status bar.
inline constexpr COLORREF kStatusBarColour = 0x0040C0FF;

class CDownloadDlg : public TransferReporter, public CardUploadObserver, public HardwareCheckReporter {
public:
    // settings may be null (no stored settings: defaults, nothing written).
    CDownloadDlg(
        DWORD jumpAddress, HWND parent, CImageLoaderSettings* settings = nullptr, std::string cardPath = {});
    ~CDownloadDlg() override;
    CDownloadDlg(const CDownloadDlg&) = delete;
    CDownloadDlg& operator=(const CDownloadDlg&) = delete;

    // Runs the dialog modally; IDCLOSE after the closing steps.
    INT_PTR DoModal();
    HWND GetSafeHwnd() const { return m_hWnd; }

    // From any thread. While closing, a state is not sent but remembered as deferred.
    void SetState(DownloadState state) override;
    void SetState(int state) override { SetState(static_cast<DownloadState>(state)); }
    // From any thread; always sent.
    void LogMessage(UINT id) override;
    // Progress bar and percent label, from the download thread or the card upload.
    void SetProgress(int percent) override;
    void ShowException() override;
    void ShowRunning() override;

    DownloadState CurrentState() const { return m_state.load(); }
    const std::string& Path() const { return m_strPath; }
    const std::string& Port() const { return m_strPort; }
    const CardAddress& Address() const { return m_address; }
    bool IsClosing() const { return m_bClosing.load(); }
    // The hardware check before a download to the controller: its gateway data persist for
    // the dialog's life (the chosen gateway and device are offered again next time).
    CHardwareCheck& HardwareCheck() { return m_check; }

private:
    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    bool OnInitDialog();
    bool CreateStatusBar();
    void FillPortList();
    void OnCommand(int id, int code);
    void OnStateChange(DownloadState newState);
    LRESULT OnLog(UINT id);
    void ApplyTransition(const TransitionAction& action);
    void ShowCompactPath();

    void OnOpen();
    void LoadImage();
    void StartCompressThread();
    void OnDownloadToPlc();
    void OnCheckTimer();
    void StopHardwareCheck();
    void StartTransferThread();
    void OnDownloadToMmc();
    void OnChangeAddress();
    void OnAbort();
    void OnClosing();

    void EnableButton(WorkflowButton button, bool enable);
    void SetPercentLabel(int percent);
    // Waits for a worker to end while the window keeps serving what the worker sends it.
    void FinishWorker(std::thread& worker, const std::atomic<bool>& done);

    HINSTANCE m_hInstance;
    HWND m_hWnd = nullptr;
    HWND m_hParent;
    HWND m_hStatusBar = nullptr;
    int m_nCompactWidth = 0;
    std::string m_strShownPath;

    CImageLoaderSettings* m_pSettings;
    DWORD m_dwJumpAddress;
    std::string m_strCardPath;
    std::string m_strPath;
    std::string m_strPort;
    CardAddress m_address;

    std::unique_ptr<CImageFile> m_pImage;
    CHardwareCheck m_check;
    CCheckThread m_checkThread;
    bool m_bCheckTimer = false;
    CTransfer m_transfer;
    TransferJob m_transferJob;
    CCardUpload m_cardUpload;

    std::thread m_pCompressThread;
    std::atomic<bool> m_bCompressDone{ true };
    std::thread m_hTransferThread;
    std::atomic<bool> m_bTransferDone{ true };
    std::atomic<DWORD> m_dwTransferExitCode{ 0 };

    std::atomic<bool> m_bClosing{ false };
    std::atomic<bool> m_bStateDeferred{ false };
    std::atomic<DownloadState> m_state{ DS_START };
};
