// The image loader's main window: picks an operating-system image, shows the log, and starts a
// download to the controller (serial link) or onto its memory card (FTP). The workflow is
// CImageJob's; the dialog maps its buttons to the job and renders what the job reports, whose
// workers report through registered messages sent synchronously to the dialog. Not for the
// protocols themselves (Transfer, CardUpload).
#pragma once

#include "CardAddress.h"
#include "DownloadState.h"
#include "ImageJob.h"
#include "Settings.h"
#include "StateTransitions.h"

#include <platform/ui/types.h>

#include <atomic>
#include <string>

// Registered with the window system the first time they are asked for.
UINT PrivateLogMessage();
UINT PrivateStateChangeMessage();

// Timer of the hardware check's watch (200 ms).
inline constexpr UINT_PTR kCheckTimerId = 1;
// Background colour of the status bar.
inline constexpr COLORREF kStatusBarColour = 0x0040C0FF;

class CDownloadDlg : private ImageJobObserver {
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
    void SetState(DownloadState state);
    // From any thread; always sent.
    void LogMessage(UINT id);
    // Progress bar and percent label, from the download thread or the card upload.
    void SetProgress(int percent);

    DownloadState CurrentState() const { return m_state.load(); }
    const std::string& Path() const { return m_strPath; }
    const std::string& Port() const { return m_strPort; }
    const CardAddress& Address() const { return m_address; }
    bool IsClosing() const { return m_bClosing.load(); }
    // The hardware check before a download to the controller: its gateway data persist for
    // the dialog's life (the chosen gateway and device are offered again next time).
    CHardwareCheck& HardwareCheck() { return m_job.Check(); }

private:
    // ImageJobObserver
    void OnState(DownloadState state) override { SetState(state); }
    void OnLogMessage(UINT id) override { LogMessage(id); }
    void OnProgress(int percent) override { SetProgress(percent); }
    int AskGatewayDevice(GParameterDialogRecord& record) override;
    void OnException() override;
    void OnBusy() override;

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
    void OnDownloadToPlc();
    void OnCheckTimer();
    void StopHardwareCheck();
    void OnDownloadToMmc();
    void OnChangeAddress();
    void OnAbort();
    void OnClosing();

    void EnableButton(WorkflowButton button, bool enable);
    void SetPercentLabel(int percent);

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

    CImageJob m_job;
    bool m_bCheckTimer = false;

    std::atomic<bool> m_bClosing{ false };
    std::atomic<bool> m_bStateDeferred{ false };
    std::atomic<DownloadState> m_state{ DS_START };
};
