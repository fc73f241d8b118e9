#include "FlashNoticeDlg.h"

#include "ResourceIds.h"

namespace {

constexpr int kTextPoints = 16;
constexpr COLORREF kTextColour = RGB(255, 0, 0);

} // namespace

CFlashNoticeDlg::CFlashNoticeDlg(UINT clipResource, CWnd* parent)
    : CDialog(IDD_FLASHNOTICE_DIALOG, parent)
    , m_nClipResource(clipResource)
{
    if (CWinApp* app = AfxGetApp())
        m_hIcon = app->LoadIcon(IDR_MAINFRAME);
    else
        m_hIcon = ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CFlashNoticeDlg::~CFlashNoticeDlg()
{
    // The window and its text controls are gone by now, so nothing uses these any more.
    if (m_hTextFont != nullptr)
        ::DeleteObject(m_hTextFont);
    if (m_hIcon != nullptr)
        ::DestroyIcon(m_hIcon);
}

void CFlashNoticeDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ANIMATE, m_animate);
}

BOOL CFlashNoticeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    HDC screen = ::GetDC(m_hWnd);
    const int pixelsPerInch = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(m_hWnd, screen);
    m_hTextFont = ::CreateFontA(-(kTextPoints * pixelsPerInch / 72), 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE,
        ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
    for (int id : { IDC_STORING_TEXT, IDC_POWER_TEXT })
        if (CWnd* text = GetDlgItem(id))
            text->SetFont(m_hTextFont);

    // The control auto-plays, so opening the clip starts it looping.
    m_animate.Open(m_nClipResource);

    // Mouse moves do not always ask the window for its cursor, so set the wait cursor now as
    // well; this process has no other window it could wrongly apply to.
    ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    return TRUE;
}

void CFlashNoticeDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // A deliberate close (window manager, Alt+F4) still ends a notice that was left behind.
    if ((id & 0xFFF0) == SC_CLOSE) {
        EndDialog(IDCANCEL);
        return;
    }
    CDialog::OnSysCommand(id, lParam);
}

HBRUSH CFlashNoticeDlg::OnCtlColor(HDC dc, CWnd* control, UINT ctlType)
{
    HBRUSH brush = CDialog::OnCtlColor(dc, control, ctlType);
    const int id = control != nullptr ? control->GetDlgCtrlID() : 0;
    if (id == IDC_STORING_TEXT || id == IDC_POWER_TEXT)
        ::SetTextColor(dc, kTextColour);
    return brush;
}

BOOL CFlashNoticeDlg::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    return TRUE;
}

HCURSOR CFlashNoticeDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

void CFlashNoticeDlg::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Two lines each way, light on the top and left, dark on the bottom and right.
    const COLORREF light[] = { RGB(227, 227, 227), RGB(255, 255, 255) };
    const COLORREF dark[] = { RGB(64, 64, 64), RGB(160, 160, 160) };
    for (int inset = 0; inset < 2; ++inset) {
        const int left = client.left + inset;
        const int top = client.top + inset;
        const int right = client.right - 1 - inset;
        const int bottom = client.bottom - 1 - inset;
        HPEN lightPen = ::CreatePen(PS_SOLID, 1, light[inset]);
        HPEN darkPen = ::CreatePen(PS_SOLID, 1, dark[inset]);
        HGDIOBJ previous = ::SelectObject(dc, lightPen);
        ::MoveToEx(dc, left, bottom, nullptr);
        ::LineTo(dc, left, top);
        ::LineTo(dc, right, top);
        ::SelectObject(dc, darkPen);
        ::LineTo(dc, right, bottom);
        ::LineTo(dc, left - 1, bottom);
        ::SelectObject(dc, previous);
        ::DeleteObject(lightPen);
        ::DeleteObject(darkPen);
    }
    ::EndPaint(m_hWnd, &paint);
}

void CFlashNoticeDlg::OnDestroy()
{
    m_animate.Close();
    CDialog::OnDestroy();
}
