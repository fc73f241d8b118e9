// The Download program's one main dialog: loads an OS file and shows its information, offers
// "Transfer OS to Device" and "Transfer OS to MMC" and enables them by the program's rules,
// shows the status line, the two state icons, the progress bar and a status bar. The gateway
// session and the serial transfer it hands over to sit behind DownloadHandOver.h; the dialog
// offers them its state through DownloadDialogAccess. Single-threaded: everything runs here.
#pragma once

#include "DownloadArrowButton.h"
#include "DownloadHandOver.h"
#include "MyProgress.h"
#include "OsJob.h"
#include "OsTransferFlashNotice.h"

#include <platform/framework.h>

#include <functional>
#include <memory>
#include <string>

// Background of the status bar and colour of the status line.
inline constexpr COLORREF kStatusBarColour = RGB(255, 192, 64);
inline constexpr COLORREF kStatusTextColour = RGB(0, 128, 0);

class COsDownloadDlg : public CDialog, public DownloadDialogAccess, private OsJobObserver {
public:
    // `commandLine`: the program's command line (decides FlashNotice's argument). `recentFiles`
    // may be null (no profile: no recent files).
    COsDownloadDlg(std::string commandLine, CRecentFileList* recentFiles, DownloadBackends backends,
        CWnd* parent = nullptr);
    ~COsDownloadDlg() override;

    // ---- DownloadDialogAccess --------------------------------------------------------------
    HWND Window() const override { return m_hWnd; }
    std::string Text(UINT stringId) const override;
    void SetStatusText(UINT stringId) override;
    void SetStatusText(const std::string& text) override;
    std::string StatusText() const override { return m_strStatusText; }
    void ShowData() override;
    void SetDownloadIcon(StatusIcon icon) override;
    void SetFlashIcon(StatusIcon icon) override;
    void SetDeviceInfoText(const std::string& text) override;
    void ShowWaitCursor(bool wait) override;
    bool IsBusy() const override { return m_bBusy; }
    void SetBusy(bool busy) override { m_bBusy = busy; }
    bool IsTransferRunning() const override { return m_bTransferRunning; }
    void SetTransferRunning(bool running) override;
    std::string PortName() const override { return m_strPortName; }
    void SetPortName(const std::string& port) override { m_strPortName = port; }
    std::string DeviceName() const override { return m_strDeviceName; }
    void SetDeviceName(const std::string& name) override { m_strDeviceName = name; }
    std::string DeviceOsVersion() const override { return m_strDeviceOsVersion; }
    void SetDeviceOsVersion(const std::string& version) override { m_strDeviceOsVersion = version; }
    COsJob& Job() override { return m_job; }
    OsTargetType FileTargetType() const override { return m_targetType; }
    std::string CardFilePath() const override { return m_job.CardFilePath(); }
    void DeleteCardFile() override { m_job.DeleteCardFile(); }
    void StartFlashNotice() override;
    void EndFlashNotice() override;
    void StartSerialTransfer() override;

    // ---- What tests and the automation read ------------------------------------------------
    const std::string& FilePath() const { return m_strFilePath; }
    bool IsFileLoaded() const { return m_bFileLoaded; }
    bool IsSinglePart() const { return m_bSinglePart; }
    StatusIcon DownloadIcon() const { return m_downloadIcon; }
    StatusIcon FlashIcon() const { return m_flashIcon; }
    const FlashNoticeProcess& FlashNotice() const { return m_flashNotice; }
    const CMyProgress& ProgressBar() const { return m_progress; }
    // Called with every status text as it is set (the automation keeps the history).
    void WatchStatusText(std::function<void(const std::string&)> watcher)
    {
        m_statusWatcher = std::move(watcher);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    BOOL OnIdle(LONG count) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    // A control's handle. The dialog works on handles rather than on the framework's
    // temporary window objects, which pile up for controls of closed dialogs.
    HWND Control(int id) const;
    bool CreateStatusBar();
    void CreateFonts();
    void UpdateStatusBar();
    void UpdateCommandEnabling();
    void SetIndicator(CStatic& control, StatusIcon& shown, StatusIcon icon);

    void OnRecentArrow();
    void OnOsFile();
    // fromFileDialog: a path chosen in the file dialog (added to the recent files); otherwise
    // one from the recent-file menu (checked for existence first).
    void LoadFile(const std::string& path, bool fromFileDialog);
    // ---- OsJobObserver: what the job tells, shown in the dialog at once ----------------------
    void OnState(OsJobState state) override { m_jobState = state; }
    void OnMessage(const OsJobMessage& message) override;
    void OnProgress(const OsJobProgress& progress) override;
    int Ask(const OsJobAsk& ask) override;
    void OnSessionPhase(SessionPhase phase) override;
    void OnTransferPhase(OsTransferPhase phase) override;
    void OnIcon(OsTransferIcon icon, unsigned iconId) override;
    void OnDevice(const std::string& name, const std::string& osVersion) override;
    void OnTransferToDevice();
    void OnTransferToCard();

    std::string m_strCommandLine;
    CRecentFileList* m_pRecentFiles;
    DownloadBackends m_backends;
    std::unique_ptr<DownloadGatewaySession> m_session;
    std::unique_ptr<DownloadSerialTransfer> m_transfer;

    CStatusBarCtrl m_statusBar;
    bool m_bStatusBar = false;
    FlashNoticeProcess m_flashNotice;
    CArrowButton m_arrowButton;
    CStatic m_flashIconCtrl;
    CStatic m_downloadIconCtrl;
    CMyProgress m_progress;
    std::string m_strStatusText;
    std::function<void(const std::string&)> m_statusWatcher;
    HICON m_hIcon = nullptr;
    HICON m_hPendingIcon = nullptr;
    HICON m_hDoneIcon = nullptr;
    HICON m_hFailedIcon = nullptr;
    HICON m_hFlashingIcon = nullptr;
    HFONT m_hTitleFont = nullptr;
    HFONT m_hStatusFont = nullptr;
    HFONT m_hBoldEditFont = nullptr;
    std::string m_strFilePath;
    std::string m_strPortName = "COMx";
    std::string m_strDeviceName;
    std::string m_strDeviceOsVersion;
    bool m_bFileLoaded = false;
    bool m_bSinglePart = false;
    OsTargetType m_targetType = OsTargetType::None;
    bool m_bBusy = false;

    // Program-wide in the system: the loaded file (the job's) and the transfer-running flag.
    COsJob m_job;
    OsJobState m_jobState = OsJobState::Idle;
    bool m_bTransferRunning = false;

    StatusIcon m_downloadIcon = StatusIcon::Pending;
    StatusIcon m_flashIcon = StatusIcon::Pending;
    // What the status bar shows now, so that idle passes only touch what changed.
    std::string m_shownPanes[3];
    std::string m_shownTip;
};
