/*
 * Implements the OS download dialog. Construction loads the icons and wires the OS job to this
 * dialog; OnInitDialog then makes the gateway session and serial transfer from the given
 * factories, followed by the status bar and fonts. Choosing a file, from the file dialog or the
 * recent-files menu, loads it through the job and sets the target type and single-part flag that
 * decide which commands are enabled. The two transfer buttons hand the work to the session. The
 * busy, file-loaded and transfer-running flags are the shared state that ShowData and OnIdle push
 * into the controls.
 */
#include "DownloadDlg.h"

#include "DownloadResourceIds.h"
#include "DownloadRules.h"

#include <platform/base.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

constexpr int kTitlePoints = 16;
constexpr int kStatusPoints = 10;
// Description and pattern pairs, each part ended by '|', in the form the MFC file dialog reads as
// its filter.
constexpr char kFileFilter[] = "Hex-Files (*.hex) |*.hex|uVision-Files(*.h86) |*.h86|";

HFONT CreateTimesFont(HWND window, int points)
{
    HDC screen = ::GetDC(window);
    const int pixelsPerInch = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(window, screen);
    // A negative height asks for that character height in pixels: 16 points at 96 pixels per inch
    // gives -(1536 / 72) = -21; the font is bold italic Times New Roman.
    return ::CreateFontA(-(points * pixelsPerInch / 72), 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, ANSI_CHARSET,
        0, 0, 0, 0, "Times New Roman");
}

HICON LoadProgramIcon(UINT id)
{
    return ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(id));
}

void SetControlFont(HWND control, HFONT font)
{
    if (control != nullptr)
        ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

// The job gets a lookup of this module's string resources, the primary language of the thread's
// locale and the address of m_flashNotice, which is built from the command line.
COsDownloadDlg::COsDownloadDlg(
    std::string commandLine, CRecentFileList* recentFiles, DownloadBackends backends, CWnd* parent)
    : CDialog(IDD_OSDOWNLOAD_DIALOG, parent)
    , m_strCommandLine(std::move(commandLine))
    , m_pRecentFiles(recentFiles)
    , m_backends(std::move(backends))
    , m_flashNotice(FlashNoticeCommandLine(m_strCommandLine))
    , m_job(
          *this, [this](UINT id) { return Text(id); }, PRIMARYLANGID(LANGIDFROMLCID(GetThreadLocale())),
          &m_flashNotice)
{
    m_hIcon = LoadProgramIcon(IDR_MAINFRAME);
    m_hPendingIcon = LoadProgramIcon(IDI_STATE_PENDING);
    m_hDoneIcon = LoadProgramIcon(IDI_STATE_DONE);
    m_hFailedIcon = LoadProgramIcon(IDI_STATE_FAILED);
    m_hFlashingIcon = LoadProgramIcon(IDI_STATE_FLASHING);
}

// Fonts stay null when OnInitDialog never created them, so only those that exist are deleted.
COsDownloadDlg::~COsDownloadDlg()
{
    // The window and its controls are gone by now, so nothing uses these any more.
    for (HFONT font : { m_hTitleFont, m_hStatusFont, m_hBoldEditFont })
        if (font != nullptr)
            ::DeleteObject(font);
    for (HICON icon : { m_hIcon, m_hPendingIcon, m_hDoneIcon, m_hFailedIcon, m_hFlashingIcon })
        if (icon != nullptr)
            ::DestroyIcon(icon);
}

HWND COsDownloadDlg::Control(int id) const
{
    // Null when the dialog has no window yet or no control with that id.
    return ::GetDlgItem(m_hWnd, id);
}

// ---- Set-up ------------------------------------------------------------------------------------

void COsDownloadDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_RECENT_ARROW, m_arrowButton);
    DDX_Control(dx, IDC_FLASH_ICON, m_flashIconCtrl);
    DDX_Control(dx, IDC_DOWNLOAD_ICON, m_downloadIconCtrl);
    // Binds m_strStatusText to the status line, so UpdateData(FALSE) copies the member into the
    // control.
    DDX_Text(dx, IDC_STATUS_TEXT, m_strStatusText);
}

BOOL COsDownloadDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    const std::string about = Text(IDS_ABOUTBOX);
    // The About entry goes into the system menu only when its string resource exists.
    if (!about.empty()) {
        if (CMenu* menu = GetSystemMenu(FALSE)) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about.c_str());
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // A factory left empty gets the program's own.
    const DownloadBackends defaults = DefaultDownloadBackends();
    // Session and transfer are made here, once the window exists, and are then used by the
    // transfer handlers, WindowProc and UpdateStatusBar.
    m_session = (m_backends.makeSession ? m_backends.makeSession : defaults.makeSession)(*this);
    m_transfer = (m_backends.makeTransfer ? m_backends.makeTransfer : defaults.makeTransfer)(*this);

    // Without a status bar the dialog still opens, but the fonts, progress bar, initial texts and
    // first ShowData are skipped.
    if (!CreateStatusBar()) {
        AfxMessageBox("Status Bar not created!");
        return TRUE;
    }
    CreateFonts();
    m_progress.Attach(IDC_PROGRESS, this);
    m_strFilePath = Text(IDS_NO_FILE_SELECTED);
    m_strStatusText = Text(IDS_PORT_NOT_INITIALIZED);

    if (HWND deviceInfo = Control(IDC_DEVICE_INFO)) {
        // A control without a font of its own shows the dialog's font.
        auto current = reinterpret_cast<HFONT>(::SendMessageA(deviceInfo, WM_GETFONT, 0, 0));
        if (current == nullptr)
            current = GetFont();
        LOGFONTA font{};
        // The bold font copies the control's current font with only its weight changed, and is
        // shared by the device and file information boxes.
        if (current != nullptr && ::GetObjectA(current, sizeof font, &font) > 0) {
            font.lfWeight = FW_BOLD;
            m_hBoldEditFont = ::CreateFontIndirectA(&font);
            SetControlFont(deviceInfo, m_hBoldEditFont);
            SetControlFont(Control(IDC_FILE_INFO), m_hBoldEditFont);
        }
    }
    ShowData();
    return TRUE;
}

bool COsDownloadDlg::CreateStatusBar()
{
    const RECT none{ 0, 0, 0, 0 };
    if (!m_statusBar.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | SBARS_TOOLTIPS, none, this, IDC_STATUS_BAR))
        return false;
    m_bStatusBar = true;
    m_statusBar.SetBkColor(kStatusBarColour);
    RECT window{};
    GetWindowRect(&window);
    const int width = window.right - window.left;
    // SetParts takes right edges: a dialog 600 pixels wide gives panes ending at 100 and 400, and
    // -1 lets the last reach the border.
    const int edges[3] = { width / 6, 2 * width / 3, -1 };
    m_statusBar.SetParts(3, edges);
    return true;
}

void COsDownloadDlg::CreateFonts()
{
    m_hTitleFont = CreateTimesFont(m_hWnd, kTitlePoints);
    for (int id : { IDC_DOWNLOAD_TEXT, IDC_FLASH_TEXT })
        SetControlFont(Control(id), m_hTitleFont);
    m_hStatusFont = CreateTimesFont(m_hWnd, kStatusPoints);
    SetControlFont(Control(IDC_STATUS_TEXT), m_hStatusFont);
}

// ---- State shown to the user --------------------------------------------------------------------

std::string COsDownloadDlg::Text(UINT stringId) const
{
    LPSTR text = nullptr;
    // With a buffer size of 0, LoadStringA stores a read-only pointer into the resource and
    // returns its length; that text need not end in a null, so the length bounds the copy, and a
    // missing string gives an empty result.
    const int length = ::LoadStringA(AfxGetResourceHandle(), stringId, reinterpret_cast<LPSTR>(&text), 0);
    return length > 0 && text != nullptr ? std::string(text, static_cast<std::size_t>(length))
                                         : std::string();
}

void COsDownloadDlg::SetStatusText(UINT stringId)
{
    SetStatusText(Text(stringId));
}

void COsDownloadDlg::SetStatusText(const std::string& text)
{
    m_strStatusText = text;
    if (m_statusWatcher)
        m_statusWatcher(text);
    // A blocking transfer leaves no idle pass, so the line is shown now.
    if (m_hWnd != nullptr)
        SetDlgItemText(IDC_STATUS_TEXT, m_strStatusText.c_str());
}

void COsDownloadDlg::ShowData()
{
    if (m_hWnd == nullptr)
        return;
    UpdateData(FALSE);
    UpdateCommandEnabling();
    UpdateStatusBar();
}

void COsDownloadDlg::SetIndicator(CStatic& control, StatusIcon& shown, StatusIcon icon)
{
    shown = icon;
    // Pending is the picture for any value outside the four cases; the value is recorded even when
    // the control has no window.
    HICON picture = m_hPendingIcon;
    switch (icon) {
    case StatusIcon::Pending:
        picture = m_hPendingIcon;
        break;
    case StatusIcon::Done:
        picture = m_hDoneIcon;
        break;
    case StatusIcon::Failed:
        picture = m_hFailedIcon;
        break;
    case StatusIcon::Flashing:
        picture = m_hFlashingIcon;
        break;
    }
    if (control.m_hWnd != nullptr)
        control.SetIcon(picture);
}

void COsDownloadDlg::SetDownloadIcon(StatusIcon icon)
{
    SetIndicator(m_downloadIconCtrl, m_downloadIcon, icon);
}
void COsDownloadDlg::SetFlashIcon(StatusIcon icon)
{
    SetIndicator(m_flashIconCtrl, m_flashIcon, icon);
}

void COsDownloadDlg::SetDeviceInfoText(const std::string& text)
{
    SetDlgItemText(IDC_DEVICE_INFO, text.c_str());
}

void COsDownloadDlg::ShowWaitCursor(bool wait)
{
    ::SetCursor(::LoadCursorA(nullptr, wait ? IDC_WAIT : IDC_ARROW));
}

void COsDownloadDlg::SetTransferRunning(bool running)
{
    m_bTransferRunning = running;
    UpdateCommandEnabling();
}

void COsDownloadDlg::UpdateCommandEnabling()
{
    if (m_hWnd == nullptr)
        return;
    const CommandStates states
        = EnabledCommands({ m_bTransferRunning, m_bBusy, m_bFileLoaded, m_bSinglePart, m_targetType });
    // The recent-files arrow follows the same rule as the OS file button.
    const std::pair<int, bool> rules[] = {
        { IDC_EXIT, states.exit },
        { IDC_OS_FILE, states.osFile },
        { IDC_RECENT_ARROW, states.osFile },
        { IDC_TO_DEVICE, states.toDevice },
        { IDC_TO_CARD, states.toCard },
    };
    // EnableWindow is called only when the control's state differs from its rule, so the frequent
    // calls from OnIdle leave settled controls alone.
    for (const auto& [id, enabled] : rules)
        if (HWND control = Control(id);
            control != nullptr && (::IsWindowEnabled(control) != FALSE) != enabled)
            ::EnableWindow(control, enabled ? TRUE : FALSE);
}

void COsDownloadDlg::UpdateStatusBar()
{
    if (!m_bStatusBar)
        return;
    // A running transfer counts as connected even when the transfer object reports no open port.
    const bool connected = (m_transfer && m_transfer->IsPortOpen()) || m_bTransferRunning;
    const std::string panes[3]
        = { Text(connected ? IDS_CONNECTED : IDS_NOT_CONNECTED), m_strFilePath, "Type: " + m_strDeviceName };
    for (int i = 0; i < 3; ++i) {
        // m_shownPanes holds each pane's last text, so only a pane whose text changed is set
        // again.
        if (panes[i] == m_shownPanes[i])
            continue;
        m_statusBar.SetText(panes[i].c_str(), i);
        m_shownPanes[i] = panes[i];
    }
    if (m_bFileLoaded && m_shownTip != m_strFilePath) {
        m_statusBar.SetTipText(1, m_strFilePath.c_str());
        m_shownTip = m_strFilePath;
    }
}

BOOL COsDownloadDlg::OnIdle(LONG)
{
    UpdateStatusBar();
    UpdateCommandEnabling();
    // Only when it changed: setting a text repaints, and every repaint brings another idle pass.
    char shown[512] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_STATUS_TEXT, shown, sizeof shown);
    if (m_strStatusText != shown)
        UpdateData(FALSE);
    return FALSE;
}

// ---- Messages ------------------------------------------------------------------------------------

LRESULT COsDownloadDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC) {
        // Answered here from the control's handle: this message comes for every static on
        // every paint, and needs no window object for it.
        const LRESULT brush = Default();
        // Default() lets the dialog pick its background brush as usual; only the status line's
        // text colour is changed.
        if (::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_STATUS_TEXT)
            ::SetTextColor(reinterpret_cast<HDC>(wParam), kStatusTextColour);
        return brush;
    }
    if (message == kGatewayNotifyMessage) {
        // Gateway notifications go to the session; without one they are answered with 0 and
        // dropped.
        if (m_session)
            m_session->OnNotification(wParam, lParam);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void COsDownloadDlg::OnTimer(UINT_PTR id)
{
    if (m_session)
        m_session->OnTimer(id);
}

void COsDownloadDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // Windows uses the low four bits of system command ids itself, so they are masked before
    // comparing.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CDialog about(IDD_ABOUTBOX, this);
        about.DoModal();
        return;
    }
    CDialog::OnSysCommand(id, lParam);
}

BOOL COsDownloadDlg::OnCommand(UINT id, UINT code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_RECENT_ARROW:
            OnRecentArrow();
            return TRUE;
        case IDC_OS_FILE:
            OnOsFile();
            return TRUE;
        case IDC_TO_DEVICE:
            OnTransferToDevice();
            return TRUE;
        case IDC_TO_CARD:
            OnTransferToCard();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(id, code);
}

void COsDownloadDlg::OnDestroy()
{
    // The session is closed before the serial port, then the flash notice is ended, the card file
    // deleted and the job's image released, all while the window still exists.
    if (m_session)
        m_session->Close();
    if (m_transfer && m_transfer->IsPortOpen())
        m_transfer->ClosePort();
    m_flashNotice.End();
    // A card transfer cut short by closing would leave its ".osx" file beside the OS file.
    DeleteCardFile();
    m_job.Image().Release();
    CDialog::OnDestroy();
}

// ---- Choosing and loading a file ---------------------------------------------------------------

void COsDownloadDlg::OnRecentArrow()
{
    if (m_pRecentFiles == nullptr)
        return;
    std::vector<std::string> names;
    // A display name is gathered for each of the kRecentFileCount slots before the menu entries
    // are built from them.
    for (int i = 0; i < kRecentFileCount; ++i)
        names.push_back(m_pRecentFiles->GetDisplayName(i, kRecentDisplayChars));
    const std::vector<RecentMenuEntry> entries = RecentMenuEntries(names);

    HMENU menu = ::CreatePopupMenu();
    for (const RecentMenuEntry& entry : entries)
        ::AppendMenuA(menu, MF_STRING, entry.command, entry.text.c_str());
    RECT button{};
    m_arrowButton.GetWindowRect(&button);
    // The menu opens with its top right corner at the arrow button's bottom right; TPM_RETURNCMD
    // makes the call return the chosen command id, or 0 when nothing was chosen.
    const UINT chosen = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, button.right,
            button.bottom, 0, m_hWnd, nullptr));
    ::DestroyMenu(menu);
    // Drops 0 and any id that is not a recent-file command; ID_RECENT_FILE_FIRST + 2, for example,
    // opens list entry 2.
    if (chosen < ID_RECENT_FILE_FIRST || chosen >= ID_RECENT_FILE_FIRST + kRecentFileCount)
        return;
    // The list entry's full path, not the abbreviated menu text.
    const std::string path = (*m_pRecentFiles)[static_cast<int>(chosen - ID_RECENT_FILE_FIRST)];
    // false: a recent entry may name a file that has since gone, so LoadFile checks it, and the
    // list is not rewritten.
    LoadFile(path, false);
}

void COsDownloadDlg::OnOsFile()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFileFilter, this);
    const std::string title = Text(IDS_SELECT_FILE);
    // m_ofn keeps only the pointer, so title must live until DoModal returns.
    dialog.m_ofn.lpstrTitle = title.c_str();
    if (dialog.DoModal() != IDOK)
        return;
    LoadFile(dialog.GetPathName(), true);
}

void COsDownloadDlg::LoadFile(const std::string& path, bool fromFileDialog)
{
    // The file dialog already requires an existing file, so only paths from the recent list are
    // checked.
    if (!fromFileDialog && !FileExists(path)) {
        SetStatusText(IDS_FILE_DOES_NOT_EXIST);
        ShowData();
        return;
    }
    // Target type and indicators are reset first, so a failed load leaves no earlier file's target
    // enabling a transfer.
    m_targetType = OsTargetType::None;
    SetDownloadIcon(StatusIcon::Pending);
    SetFlashIcon(StatusIcon::Pending);
    SetDlgItemText(IDC_DOWNLOAD_TEXT, Text(IDS_DOWNLOAD_OS).c_str());

    m_strFilePath = path;
    m_bFileLoaded = true;
    // A file that cannot be read gets its status text from the job.
    if (!m_job.Load(path)) {
        m_bFileLoaded = false;
        // The previous file is released, so its information must not stay on show either.
        m_bSinglePart = false;
        SetDlgItemText(IDC_FILE_INFO, "");
        ShowData();
        return;
    }
    // Only a file picked in the file dialog is added to the recent list and written out; one
    // opened from the list is already there.
    if (fromFileDialog && m_pRecentFiles != nullptr) {
        m_pRecentFiles->Add(path);
        m_pRecentFiles->WriteList();
    }
    if (m_bStatusBar) {
        m_statusBar.SetTipText(1, path.c_str());
        m_shownTip = path;
    }

    const FileInfoDisplay& display = m_job.Info();
    // Target type and single-part flag decide through EnabledCommands which transfers are offered.
    m_targetType = display.targetType;
    m_bSinglePart = display.singlePart;
    SetDlgItemText(IDC_FILE_INFO, display.text.c_str());
    SetStatusText(IDS_PORT_NOT_INITIALIZED);
    ShowData();
    // The program keeps a damaged file loaded: its question is only a warning.
    m_job.Accept();
}

// ---- The two transfers ------------------------------------------------------------------------

void COsDownloadDlg::OnTransferToDevice()
{
    ::ShowWindow(Control(IDC_FLASH_TEXT), SW_SHOW);
    ::ShowWindow(Control(IDC_FLASH_ICON), SW_SHOW);
    SetDownloadIcon(StatusIcon::Pending);
    SetFlashIcon(StatusIcon::Pending);
    SetDlgItemText(IDC_DOWNLOAD_TEXT, Text(IDS_DOWNLOAD_OS).c_str());
    m_bBusy = true;
    ShowData();

    // Lookup gets false here, while the card transfer passes true only for Lm5r342 targets; on
    // failure nothing more is started.
    if (!m_session->Lookup(false)) {
        ShowData();
        return;
    }
    m_session->ConnectDevicePath();
    ShowData();
}

void COsDownloadDlg::OnTransferToCard()
{
    m_bBusy = true;
    SetDownloadIcon(StatusIcon::Pending);
    SetDlgItemText(IDC_DOWNLOAD_TEXT, Text(IDS_DOWNLOAD_TO_CARD).c_str());

    // Beside the OS file; the job tells "Generate MMC-File!" on the status line.
    ShowWaitCursor(true);
    // On failure the message box names the path CardFileTarget gives for the same empty argument,
    // and the busy flag is cleared.
    const bool written = m_job.WriteCardFile({});
    ShowWaitCursor(false);
    if (!written) {
        SetStatusText(IDS_PORT_NOT_INITIALIZED);
        AfxMessageBox(CardFileFailureText(m_job.CardFileTarget({})).c_str());
        m_bBusy = false;
        ShowData();
        return;
    }
    SetStatusText(IDS_PORT_NOT_INITIALIZED);

    // A memory-card transfer has no flash phase in this program.
    ::ShowWindow(Control(IDC_FLASH_TEXT), SW_HIDE);
    ::ShowWindow(Control(IDC_FLASH_ICON), SW_HIDE);
    ShowData();

    const bool tcpAllowed = m_targetType == OsTargetType::Lm5r342;
    if (!m_session->Lookup(tcpAllowed)) {
        // Nothing will send the card file now; it was only written for this transfer.
        DeleteCardFile();
        ShowData();
        return;
    }
    // Only a successful card-path connection marks the transfer as running, which blocks the
    // commands.
    if (!m_session->ConnectCardPath()) {
        ShowData();
        return;
    }
    SetTransferRunning(true);
    ShowData();
}

// ---- FlashNotice and the serial hand-over -----------------------------------------------------

void COsDownloadDlg::StartFlashNotice()
{
    // A missing FlashNotice does not stop the download.
    m_flashNotice.Show();
}

void COsDownloadDlg::EndFlashNotice()
{
    m_flashNotice.End();
}

void COsDownloadDlg::StartSerialTransfer()
{
    // RunTransfer holds the dialog's thread until it ends, so the controls are refreshed once
    // afterwards.
    if (m_transfer)
        m_transfer->RunTransfer();
    ShowData();
}
