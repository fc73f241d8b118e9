// The window object: binding, message routing to the virtual handlers, and the plain calls.
#include "window_map.h"

#include <platform/framework/wnd.h>

#include <vector>

namespace {

// Routes a subclassed window's messages to its object.
LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace

// Lets the file-local procedure reach the private parts.
class CWndAccess {
public:
    // The original procedure saved by SubclassWindow; it is null when the window is not
    // subclassed.
    static WNDPROC Super(const CWnd& wnd) { return wnd.m_pfnSuper; }
    static LRESULT Route(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Each message gets its own record, so Default can reach that message while the handler
        // runs.
        CWnd::CurrentMessage current{ message, wParam, lParam, false };
        return wnd.Dispatch(current);
    }
    static void AfterDestroy(CWnd& wnd)
    {
        HWND hwnd = wnd.m_hWnd;
        // Putting the original procedure back first sends the messages that follow WM_DESTROY,
        // such as WM_NCDESTROY, straight to it.
        if (wnd.m_pfnSuper)
            ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wnd.m_pfnSuper));
        wnd.m_pfnSuper = nullptr;
        wnd.ReleaseBinding();
        // Called last, so that an override may free the object.
        wnd.PostNcDestroy();
    }
};

namespace {

LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows that still run this procedure but have no bound object fall back to the default
    // procedure.
    CWnd* wnd = framework::BoundWindow(hwnd);
    if (!wnd)
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    const WNDPROC super = CWndAccess::Super(*wnd);
    // Without a saved procedure there is nothing to chain to, so the default procedure answers.
    if (!super)
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    LRESULT result = CWndAccess::Route(*wnd, message, wParam, lParam);
    // Cleanup runs only after the handlers have seen WM_DESTROY.
    if (message == WM_DESTROY)
        CWndAccess::AfterDestroy(*wnd);
    return result;
}

} // namespace

// ---- CMenu --------------------------------------------------------------------------------

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text)
{
    return ::AppendMenuA(m_hMenu, flags, id, text);
}

int CMenu::GetMenuItemCount() const
{
    return ::GetMenuItemCount(m_hMenu);
}

// ---- Binding ------------------------------------------------------------------------------

CWnd::~CWnd()
{
    if (!m_hWnd)
        return;
    // Only the bound object undoes the binding. A temporary from FromHandle, or an object
    // displaced by another binding, leaves the window as it is.
    if (framework::BoundWindow(m_hWnd) == this) {
        // A window that outlives its object must not route messages to freed memory.
        if (m_pfnSuper && ::IsWindow(m_hWnd))
            ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        framework::UnbindWindow(m_hWnd, this);
    }
}

// May return a temporary owned by the window map, which keeps it until its window is gone; callers
// must neither delete it nor keep it past the window's life.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    return framework::WindowObject(hwnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    // Returns only bound objects; an unbound or null handle gives null.
    return hwnd ? framework::BoundWindow(hwnd) : nullptr;
}

BOOL CWnd::Attach(HWND hwnd)
{
    // Refuses a null handle, an object that already has a window, and a window already bound to
    // any object.
    if (!hwnd || m_hWnd || framework::BoundWindow(hwnd))
        return FALSE;
    m_hWnd = hwnd;
    framework::BindWindow(hwnd, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    // The original procedure is restored and the binding dropped, but the window stays alive and
    // its handle is handed back.
    HWND hwnd = m_hWnd;
    if (hwnd && m_pfnSuper)
        UnsubclassWindow();
    ReleaseBinding();
    return hwnd;
}

void CWnd::ReleaseBinding()
{
    // UnbindWindow removes the entry only while it still names this object, so a window bound to
    // another object keeps that binding.
    if (m_hWnd)
        framework::UnbindWindow(m_hWnd, this);
    m_hWnd = nullptr;
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    // Binding first lets SubclassProc find the object from the very first message the new
    // procedure receives.
    if (!Attach(hwnd))
        return FALSE;
    const LONG_PTR previous
        = ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc));
    // SetWindowLongPtrA answers 0 on failure; otherwise it returns the old procedure, which
    // becomes what Default chains to.
    if (!previous) {
        // The window refused a new procedure: keep the object bound for the plain calls.
        return TRUE;
    }
    m_pfnSuper = reinterpret_cast<WNDPROC>(previous);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent || !parent->m_hWnd)
        return FALSE;
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    // Ends both the subclassing and the binding, and returns the handle for the caller to keep
    // using.
    HWND hwnd = m_hWnd;
    if (hwnd && m_pfnSuper)
        ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    ReleaseBinding();
    return hwnd;
}

// ---- Message routing ----------------------------------------------------------------------

LRESULT CWnd::Dispatch(CurrentMessage& current)
{
    // Saving the outer record lets handlers send messages to the same window. The nested Dispatch
    // records its own message and restores the outer one on return, so a later Default still sees
    // the outer message.
    CurrentMessage* outer = m_current;
    m_current = &current;
    const LRESULT result = WindowProc(current.message, current.wParam, current.lParam);
    m_current = outer;
    return result;
}

LRESULT CWnd::Default()
{
    // Outside any dispatch there is no message to default, so the answer is 0.
    if (!m_current)
        return 0;
    if (m_pfnSuper)
        return ::CallWindowProcA(
            m_pfnSuper, m_hWnd, m_current->message, m_current->wParam, m_current->lParam);
    // When DefaultIsDialogManager answers true, only the flag is set; CDialogAccess::Route then
    // returns FALSE so the manager runs its own default.
    if (DefaultIsDialogManager()) {
        m_current->defaultRequested = true;
        return 0;
    }
    return ::DefWindowProcA(m_hWnd, m_current->message, m_current->wParam, m_current->lParam);
}

namespace {

// WM_CTLCOLORSTATIC, and any other message passed in, maps to CTLCOLOR_STATIC.
UINT CtlColorKind(UINT message)
{
    switch (message) {
    case WM_CTLCOLOREDIT:
        return CTLCOLOR_EDIT;
    case WM_CTLCOLORLISTBOX:
        return CTLCOLOR_LISTBOX;
    case WM_CTLCOLORBTN:
        return CTLCOLOR_BTN;
    case WM_CTLCOLORDLG:
        return CTLCOLOR_DLG;
    default:
        return CTLCOLOR_STATIC;
    }
}

} // namespace

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // LOWORD is the command or control id and HIWORD the notification code; a handled command
        // answers 0.
        if (OnCommand(LOWORD(wParam), HIWORD(wParam)))
            return 0;
        return Default();
    case WM_NOTIFY: {
        LRESULT result = 0;
        // The handler writes its answer into result, and only a TRUE return sends that answer
        // back.
        if (OnNotify(wParam, lParam, &result))
            return result;
        return Default();
    }
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        // lParam is the control asking for colours; it is handed over as its bound object or as a
        // temporary.
        return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<HDC>(wParam),
            FromHandle(reinterpret_cast<HWND>(lParam)), CtlColorKind(message)));
    case WM_SETCURSOR:
        return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)),
            LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(OnQueryDragIcon());
    case WM_CREATE:
        // lParam points to the creation parameters; the handler's int becomes the message's
        // answer, and -1 stops the creation.
        return OnCreate(reinterpret_cast<void*>(lParam));
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
            HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return 0;
    case WM_DRAWITEM:
        OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        // WM_DRAWITEM answers TRUE whether or not anyone drew.
        return TRUE;
    default:
        return Default();
    }
}

BOOL CWnd::OnCommand(UINT, UINT)
{
    return FALSE;
}
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}
void CWnd::OnTimer(UINT_PTR)
{
    // Handlers that are not overridden pass the message on through Default, so a subclassed
    // control keeps its original behaviour.
    Default();
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnClose()
{
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}
HBRUSH CWnd::OnCtlColor(HDC, CWnd*, UINT)
{
    return reinterpret_cast<HBRUSH>(Default());
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}
HCURSOR CWnd::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(Default());
}
int CWnd::OnCreate(void*)
{
    return static_cast<int>(Default());
}
void CWnd::OnPaint()
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(HDC)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}

void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* drawItem)
{
    // The item is reflected to the control's own object when one is bound, and CButton answers
    // TRUE there. With no bound object, or when the control declines, the default handling runs.
    CWnd* control = drawItem ? FromHandlePermanent(drawItem->hwndItem) : nullptr;
    if (!control || !control->OnChildDrawItem(drawItem))
        Default();
}

BOOL CWnd::OnChildDrawItem(DRAWITEMSTRUCT*)
{
    return FALSE;
}

// ---- Plain calls --------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SetWindowText(LPCSTR text)
{
    ::SetWindowTextA(m_hWnd, text ? text : "");
}

void CWnd::GetWindowText(std::string& text) const
{
    // One char more than the reported length, to hold the terminating NUL.
    std::vector<char> buffer(static_cast<std::size_t>(GetWindowTextLength()) + 1);
    const int copied = ::GetWindowTextA(m_hWnd, buffer.data(), static_cast<int>(buffer.size()));
    // copied can be shorter than the reported length if the text changed in between; 0 or an error
    // leaves text empty.
    text.assign(buffer.data(), copied > 0 ? static_cast<std::size_t>(copied) : 0);
}

std::string CWnd::GetWindowText() const
{
    std::string text;
    GetWindowText(text);
    return text;
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthA(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}
BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::ShowWindow(int command)
{
    return ::ShowWindow(m_hWnd, command);
}
BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}
void CWnd::GetClientRect(RECT* rect) const
{
    ::GetClientRect(m_hWnd, rect);
}
void CWnd::GetWindowRect(RECT* rect) const
{
    ::GetWindowRect(m_hWnd, rect);
}

// A RECT is two POINTs in a row, so both corners are mapped; the null source window means screen
// coordinates.
void CWnd::ScreenToClient(RECT* rect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint)
{
    // Turns the corners into a size: {5,5,305,205} moves the window to 5,5 with width 300 and
    // height 200.
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

void CWnd::CenterWindow(CWnd* alternate)
{
    // The area to centre over is the alternate window, else the visible parent, else the whole
    // desktop.
    HWND over = alternate ? alternate->m_hWnd : nullptr;
    if (!over) {
        over = ::GetParent(m_hWnd);
        if (over && !::IsWindowVisible(over))
            over = nullptr;
    }
    RECT area;
    if (!over || !::GetWindowRect(over, &area))
        ::GetWindowRect(::GetDesktopWindow(), &area);
    RECT own;
    if (!::GetWindowRect(m_hWnd, &own))
        return;
    const LONG width = own.right - own.left;
    const LONG height = own.bottom - own.top;
    // An area 0..1920 wide and a window 400 wide give x = (1920 - 400) / 2 = 760.
    LONG x = area.left + (area.right - area.left - width) / 2;
    LONG y = area.top + (area.bottom - area.top - height) / 2;
    // Keep the caption reachable on the screen.
    RECT screen;
    if (::GetWindowRect(::GetDesktopWindow(), &screen)) {
        // The right and bottom edges are pulled in before the left and top, so a window larger
        // than the screen ends with its top-left corner on screen.
        if (x + width > screen.right)
            x = screen.right - width;
        if (y + height > screen.bottom)
            y = screen.bottom - height;
        if (x < screen.left)
            x = screen.left;
        if (y < screen.top)
            y = screen.top;
    }
    POINT topLeft{ x, y };
    // A child window is positioned in its parent's client coordinates, so the screen point is
    // converted first.
    if (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & WS_CHILD)
        ::ScreenToClient(::GetParent(m_hWnd), &topLeft);
    ::SetWindowPos(m_hWnd, nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CWnd::Invalidate(BOOL erase)
{
    ::InvalidateRect(m_hWnd, nullptr, erase);
}
void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

void CWnd::SetFont(HFONT font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

HFONT CWnd::GetFont() const
{
    return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

CWnd* CWnd::SetFocus()
{
    // Returns the window that had focus before, possibly as a temporary, or null when no window
    // had it.
    return FromHandle(::SetFocus(m_hWnd));
}
DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
}
int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}
CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}
BOOL CWnd::DestroyWindow()
{
    // Answers FALSE without a window; with one, the WM_DESTROY routing above unbinds the object.
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}
BOOL CWnd::IsWindow() const
{
    return m_hWnd && ::IsWindow(m_hWnd);
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}
void CWnd::SetDlgItemText(int id, LPCSTR text)
{
    ::SetDlgItemTextA(m_hWnd, id, text ? text : "");
}

std::string CWnd::GetDlgItemText(int id) const
{
    HWND item = ::GetDlgItem(m_hWnd, id);
    // A missing item gives an empty string.
    CWnd* object = item ? FromHandle(item) : nullptr;
    return object ? object->GetWindowText() : std::string();
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT platformMs, TIMERPROC proc)
{
    return ::SetTimer(m_hWnd, id, platformMs, proc);
}
BOOL CWnd::KillTimer(UINT_PTR id)
{
    return ::KillTimer(m_hWnd, id);
}

CMenu* CWnd::GetSystemMenu(BOOL revert)
{
    // Every call reuses the single m_systemMenu member, so the returned pointer lives as long as
    // this object, and a later call changes the handle it holds. A reverting call makes
    // GetSystemMenu answer null, and null is returned then.
    HMENU menu = ::GetSystemMenu(m_hWnd, revert);
    if (!menu)
        return nullptr;
    m_systemMenu.m_hMenu = menu;
    return &m_systemMenu;
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type)
{
    return ::MessageBoxA(m_hWnd, text, caption, type);
}
