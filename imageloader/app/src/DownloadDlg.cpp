#include "DownloadDlg.h"

#include "AboutDlg.h"
#include "CheckStart.h"
#include "CmdLine.h"
#include "IPAddressDlg.h"
#include "NoteDlgs.h"
#include "Resources.h"

#include <gateway/window_layer.h>
#include <platform/base.h>
#include <platform/modules.h>
#include <platform/serial_ports.h>
#include <platform/ui.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace {

constexpr std::array<const char*, 4> kPortNames{ "COM1", "COM2", "COM3", "COM4" };
constexpr char kImageFilter[] = "Marlow Image File (*.nb0;*.nbk)\0*.nb0;*.nbk\0\0";
constexpr int kPathChars = 260;
constexpr UINT kCheckTimerMs = 200;
// While the dialog waits for the check thread to stop, it keeps serving what that thread
// sends it, in slices of this much platform time.
constexpr DWORD kServeSliceMs = 10;

int ButtonId(WorkflowButton button)
{
    switch (button) {
    case WorkflowButton::Abort:
        return IDC_ABORT;
    case WorkflowButton::DownloadToPlc:
        return IDC_DOWNLOAD_PLC;
    case WorkflowButton::DownloadToMmc:
        return IDC_DOWNLOAD_MMC;
    case WorkflowButton::Open:
        return IDC_OPEN;
    case WorkflowButton::Close:
        return IDC_CLOSE;
    }
    return IDC_STATIC;
}

// "<12:34:56> ": the locale's time representation in angle brackets.
std::string TimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    if (std::strftime(buffer, sizeof buffer, "<%X> ", &local) == 0)
        return "<> ";
    return buffer;
}

bool IsBusyState(DownloadState state)
{
    return state == DS_COMPRESSING || state == DS_CONNECTING || state == DS_DOWNLOADING
        || state == DS_DOWNLOAD_DONE;
}

} // namespace

UINT PrivateLogMessage()
{
    static const UINT message = RegisterWindowMessageA("WM_PRIVATE_LOG");
    return message;
}

UINT PrivateStateChangeMessage()
{
    static const UINT message = RegisterWindowMessageA("WM_PRIVATE_STATE_CHANGE");
    return message;
}

CDownloadDlg::CDownloadDlg(
    DWORD jumpAddress, HWND parent, CImageLoaderSettings* settings, std::string cardPath)
    : m_hInstance(CORVANE_THIS_MODULE())
    , m_hParent(parent)
    , m_pSettings(settings)
    , m_dwJumpAddress(jumpAddress)
    , m_strCardPath(std::move(cardPath))
    , m_address(settings != nullptr ? settings->LoadCardAddress() : kDefaultCardAddress)
    , m_job(jumpAddress, *this)
{
    RegisterImageLoaderResources(m_hInstance);
    // The hardware check asks for the gateway in the parameter window and reports by posted messages.
    gateway::UseWindowLayer();
    // A worker may be in the middle of a send to this window while the job waits for it.
    m_job.ServeWhileWaiting([] { ProcessPendingEvents(kServeSliceMs); });
}

CDownloadDlg::~CDownloadDlg()
{
    // The window is gone: what a worker still sends returns at once, so plain joins are safe.
    m_job.ServeWhileWaiting({});
    m_job.StopCheck();
    m_job.Abort();
    m_job.FinishWorkers();
}

INT_PTR CDownloadDlg::DoModal()
{
    return DialogBoxParamA(m_hInstance, MAKEINTRESOURCEA(IDD_DOWNLOAD_DIALOG), m_hParent, DialogProc,
        reinterpret_cast<LPARAM>(this));
}

INT_PTR CDownloadDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CDownloadDlg*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        self->m_hWnd = dialog;
        if (!self->OnInitDialog())
            EndDialog(dialog, -1);
        return TRUE;
    }
    auto* self = reinterpret_cast<CDownloadDlg*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (self == nullptr)
        return FALSE;
    return self->HandleMessage(message, wParam, lParam);
}

INT_PTR CDownloadDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == PrivateStateChangeMessage()) {
        OnStateChange(static_cast<DownloadState>(wParam));
        SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    if (message == PrivateLogMessage()) {
        SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, OnLog(static_cast<UINT>(wParam)));
        return TRUE;
    }
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        OnClosing();
        return TRUE;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
            CAboutDlg(m_hWnd).DoModal();
            return TRUE;
        }
        return FALSE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_ADDRESS) {
            SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
        }
        return FALSE;
    case WM_KICKIDLE:
        ShowCompactPath();
        return FALSE;
    case WM_GATEWAY_NOTIFY:
        SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, m_job.OnGatewayNotify(wParam, lParam));
        return TRUE;
    case WM_TIMER:
        if (wParam == kCheckTimerId) {
            OnCheckTimer();
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        // Workers still running here would send to a window that is going away; stop them
        // while their sends are still served.
        StopHardwareCheck();
        m_job.Abort();
        m_job.FinishWorkers();
        m_job.CloseCard();
        return FALSE;
    default:
        return FALSE;
    }
}

bool CDownloadDlg::OnInitDialog()
{
    char aboutText[128] = {};
    if (LoadStringA(m_hInstance, IDS_ABOUTBOX, aboutText, sizeof aboutText) > 0) {
        if (HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE)) {
            AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
            AppendMenuA(systemMenu, MF_STRING, IDM_ABOUTBOX, aboutText);
        }
    }
    if (HICON icon = LoadIconA(m_hInstance, MAKEINTRESOURCEA(IDR_MAINFRAME))) {
        SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    if (!CreateStatusBar()) {
        MessageBoxA(m_hWnd, "Status Bar not created!", nullptr, MB_OK);
        return false;
    }
    SetWindowTextA(m_hWnd, DownloadDialogTitle(m_dwJumpAddress).c_str());
    SetState(DS_IDLE);
    FillPortList();
    SendDlgItemMessageA(m_hWnd, IDC_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendDlgItemMessageA(m_hWnd, IDC_PROGRESS, PBM_SETPOS, 0, 0);
    SetDlgItemTextA(m_hWnd, IDC_ADDRESS, CardAddressText(m_address).c_str());
    return true;
}

bool CDownloadDlg::CreateStatusBar()
{
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const int width = window.right - window.left;
    m_hStatusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", 0x50800800, 0, client.bottom - 25, client.right,
        25, m_hWnd, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(IDC_STATUS_BAR)), m_hInstance,
        nullptr);
    if (m_hStatusBar == nullptr)
        return false;
    SendMessageA(m_hStatusBar, SB_SETBKCOLOR, 0, static_cast<LPARAM>(kStatusBarColour));
    int edges[3] = { width / 6, 2 * width / 3, -1 };
    SendMessageA(m_hStatusBar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    m_nCompactWidth = 2 * width / 3 - 20;
    return true;
}

void CDownloadDlg::FillPortList()
{
    // Each entry says where its port name leads; the entry's position in kPortNames, not its
    // label, is the port that is chosen, stored and opened.
    const auto root = SerialDeviceRoot();
    const auto mappings = ListPortMappings(root);
    const auto devices = ListSerialDevices(root, mappings);
    for (const char* name : kPortNames) {
        std::string label = name;
        for (const SerialPortMapping& mapping : mappings) {
            if (mapping.portName == name)
                label = PortMappingLabel(mapping, devices);
        }
        SendDlgItemMessageA(m_hWnd, IDC_PORT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
    }
    // A stored name that is none of the four (a port of another machine) falls back to the first
    // entry, so a download never starts on an empty port name.
    const std::string stored = m_pSettings != nullptr ? m_pSettings->Port() : std::string();
    std::size_t index = 0;
    for (std::size_t i = 0; i < kPortNames.size(); ++i) {
        if (EqualsNoCase(stored, kPortNames[i]))
            index = i;
    }
    SendDlgItemMessageA(m_hWnd, IDC_PORT, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    m_strPort = kPortNames[index];
}

void CDownloadDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IDC_OPEN:
        OnOpen();
        break;
    case IDC_DOWNLOAD_PLC:
        OnDownloadToPlc();
        break;
    case IDC_DOWNLOAD_MMC:
        OnDownloadToMmc();
        break;
    case IDC_CHANGE_ADDRESS:
        OnChangeAddress();
        break;
    case IDC_ABORT:
        OnAbort();
        break;
    case IDC_CLOSE:
    case IDOK: // Enter ends the dialog only through the closing steps
        OnClosing();
        break;
    case IDCANCEL: // Escape does nothing
        break;
    case IDC_PORT:
        if (code == CBN_SELCHANGE) {
            const LRESULT index = SendDlgItemMessageA(m_hWnd, IDC_PORT, CB_GETCURSEL, 0, 0);
            if (index >= 0 && index < static_cast<LRESULT>(kPortNames.size())) {
                m_strPort = kPortNames[static_cast<std::size_t>(index)];
                if (m_pSettings != nullptr)
                    m_pSettings->SetPort(m_strPort);
            }
        }
        break;
    default:
        break;
    }
}

// ---- Worker reports -------------------------------------------------------------------------

void CDownloadDlg::SetState(DownloadState state)
{
    if (m_bClosing.load()) {
        m_bStateDeferred.store(true);
        // Wakes the closing dialog's wait, which otherwise sleeps until some other message comes.
        PostMessageA(m_hWnd, WM_NULL, 0, 0);
        return;
    }
    SendMessageA(m_hWnd, PrivateStateChangeMessage(), static_cast<WPARAM>(state), 0);
}

void CDownloadDlg::LogMessage(UINT id)
{
    SendMessageA(m_hWnd, PrivateLogMessage(), id, 0);
}

void CDownloadDlg::SetProgress(int percent)
{
    SendDlgItemMessageA(m_hWnd, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    SetPercentLabel(percent);
}

void CDownloadDlg::OnException()
{
    MessageBoxA(m_hWnd, "Exception!", nullptr, MB_OK);
}

void CDownloadDlg::OnStateChange(DownloadState newState)
{
    const DownloadState oldState = m_state.exchange(newState);
    for (const TransitionAction& action : TransitionActions(oldState, newState))
        ApplyTransition(action);
}

void CDownloadDlg::ApplyTransition(const TransitionAction& action)
{
    using Kind = TransitionAction::Kind;
    switch (action.kind) {
    case Kind::ClearLog:
        SendDlgItemMessageA(m_hWnd, IDC_LOG, LB_RESETCONTENT, 0, 0);
        break;
    case Kind::ClearPath:
        m_strPath.clear();
        break;
    case Kind::Log:
        OnLog(action.value);
        break;
    case Kind::Enable:
        EnableButton(action.button, true);
        break;
    case Kind::Disable:
        EnableButton(action.button, false);
        break;
    case Kind::ResetProgress:
        SendDlgItemMessageA(m_hWnd, IDC_PROGRESS, PBM_SETPOS, 0, 0);
        break;
    case Kind::FullProgress:
        SendDlgItemMessageA(m_hWnd, IDC_PROGRESS, PBM_SETPOS, 100, 0);
        break;
    case Kind::PercentLabel:
        SetPercentLabel(static_cast<int>(action.value));
        break;
    }
}

LRESULT CDownloadDlg::OnLog(UINT id)
{
    const char* text = nullptr;
    const int length = LoadStringA(m_hInstance, id, reinterpret_cast<LPSTR>(&text), 0);
    if (length <= 0 || text == nullptr)
        return -1;
    const std::string line = TimeStamp() + std::string(text, static_cast<std::size_t>(length));
    const LRESULT index
        = SendDlgItemMessageA(m_hWnd, IDC_LOG, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    if (index >= 0)
        SendDlgItemMessageA(m_hWnd, IDC_LOG, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    return 0;
}

void CDownloadDlg::EnableButton(WorkflowButton button, bool enable)
{
    EnableWindow(GetDlgItem(m_hWnd, ButtonId(button)), enable ? TRUE : FALSE);
}

void CDownloadDlg::SetPercentLabel(int percent)
{
    SetDlgItemTextA(m_hWnd, IDC_PERCENT, PercentText(percent).c_str());
}

void CDownloadDlg::ShowCompactPath()
{
    if (m_hStatusBar == nullptr)
        return;
    char buffer[kPathChars] = {};
    CopyTextBounded(buffer, sizeof buffer, kPathChars, m_strPath);
    if (HDC dc = GetDC(m_hWnd)) {
        PathCompactPathA(dc, buffer, static_cast<UINT>(m_nCompactWidth > 0 ? m_nCompactWidth : 0));
        ReleaseDC(m_hWnd, dc);
    }
    // The loop goes idle often; only a changed text is worth a repaint.
    if (m_strShownPath == buffer)
        return;
    m_strShownPath = buffer;
    SendMessageA(m_hStatusBar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(buffer));
}

// ---- Open and load ----------------------------------------------------------------------------

void CDownloadDlg::OnOpen()
{
    SetState(DS_IDLE);

    std::string folder = m_pSettings != nullptr ? m_pSettings->LastUsedPath() : std::string();
    if (folder.empty()) {
        std::error_code error;
        folder = std::filesystem::current_path(error).string();
    }
    char file[kPathChars] = {};
    OPENFILENAMEA ofn;
    ofn.hwndOwner = nullptr;
    ofn.lpstrFilter = kImageFilter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kPathChars;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ENABLEHOOK;
    if (!GetOpenFileNameA(&ofn))
        return;

    m_strPath = file;
    const std::size_t slash = m_strPath.rfind('/');
    if (slash == std::string::npos)
        return;
    if (m_pSettings != nullptr)
        m_pSettings->SetLastUsedPath(m_strPath.substr(0, slash));
    LoadImage();
}

void CDownloadDlg::LoadImage()
{
    m_job.Load(m_strPath, Compression::OnWorker);
    SetDlgItemTextA(m_hWnd, IDC_ADDRESS, CardAddressText(m_address).c_str());
}

// ---- Download to the controller ---------------------------------------------------------------

void CDownloadDlg::OnDownloadToPlc()
{
    CImportantNoteDlg(m_hWnd).DoModal();
    // Reaching the gateway and opening the channel can take a moment; the gateway's own
    // parameter dialog shows the arrow while it waits for the user.
    const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    const CheckStart start = m_job.StartCheck(m_hWnd);
    SetCursor(previous);
    if (start == CheckStart::Running) {
        m_bCheckTimer = SetTimer(m_hWnd, kCheckTimerId, kCheckTimerMs, nullptr) != 0;
        return;
    }
    // A check that could not connect was let run and ends at once; collect it so that the
    // next command can create its own.
    StopHardwareCheck();
}

void CDownloadDlg::OnCheckTimer()
{
    bool ended = false;
    if (!m_job.PollCheck(&ended))
        return;
    KillTimer(m_hWnd, kCheckTimerId);
    m_bCheckTimer = false;
    if (!ended || m_bClosing.load())
        return;
    if (m_job.DecideAfterCheck())
        m_job.StartDownload(m_strPort);
}

void CDownloadDlg::StopHardwareCheck()
{
    if (m_bCheckTimer) {
        KillTimer(m_hWnd, kCheckTimerId);
        m_bCheckTimer = false;
    }
    // The check may be in the middle of a send to this window: the job keeps serving it.
    m_job.StopCheck();
}

// ---- Download to the memory card --------------------------------------------------------------

void CDownloadDlg::OnDownloadToMmc()
{
    CCardNoteDlg(m_hWnd).DoModal();
    const HCURSOR previous = GetCursor();
    CardUploadRequest request;
    request.host = CardAddressText(m_address);
    request.localPath = m_strPath;
    request.cardPath = m_strCardPath;
    m_job.UploadToCard(request);
    SetCursor(previous);
}

int CDownloadDlg::AskGatewayDevice(GParameterDialogRecord& record)
{
    return GClientParameterDialog(m_hWnd, &record);
}

void CDownloadDlg::OnBusy()
{
    // Nothing repaints while the upload holds this thread: show the switched buttons and the
    // start line now.
    UpdateWindow(m_hWnd);
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
}

void CDownloadDlg::OnChangeAddress()
{
    CIPAddressDlg dialog(m_address, m_hWnd);
    if (dialog.DoModal() != IDOK)
        return;
    m_address = dialog.Address();
    if (m_pSettings != nullptr)
        m_pSettings->SaveCardAddress(m_address);
    SetDlgItemTextA(m_hWnd, IDC_ADDRESS, CardAddressText(m_address).c_str());
}

// ---- Abort and closing ------------------------------------------------------------------------

void CDownloadDlg::OnAbort()
{
    m_job.Abort();
    while (IsBusyState(m_state.load()) && !m_bStateDeferred.load()) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // The program is quitting: leave the quit for the outer loop and stop waiting.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Sleep(500);
}

void CDownloadDlg::OnClosing()
{
    if (m_bClosing.exchange(true))
        return;
    OnLog(133);
    OnAbort();
    // A running hardware check works on this dialog's data: it ends before the dialog does.
    StopHardwareCheck();
    EndDialog(m_hWnd, IDCLOSE);
}
