// The window object of the class layer: a C++ object bound to an HWND whose messages arrive at
// the virtual WindowProc and from there at the On... handlers. Anything a handler does not take
// goes on with Default() to the window's own behaviour. Objects made with FromHandle for
// windows nobody bound are temporary: owned by the layer, valid while the window lives.
// Not for dialogs (dialog.h) or the typed control wrappers (controls.h).
#pragma once

#include <platform/ui.h>

#include <string>

// Control kinds carried to OnCtlColor.
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
inline constexpr UINT CTLCOLOR_STATIC = 6;

// A menu by handle (the system menu of a window).
class CMenu {
public:
    CMenu() = default;
    explicit CMenu(HMENU menu)
        : m_hMenu(menu)
    {
    }
    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    int GetMenuItemCount() const;
};

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object bound to the window, else a temporary one; null for a null handle.
    static CWnd* FromHandle(HWND hwnd);
    // Only an object bound with Attach or SubclassWindow; null otherwise.
    static CWnd* FromHandlePermanent(HWND hwnd);

    // Binds the object to a window without routing its messages here.
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Binds and routes the window's messages to WindowProc; Default() then calls the
    // window's previous procedure.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // ---- Messages ------------------------------------------------------------------------
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // ---- Text, state, geometry -------------------------------------------------------------
    void SetWindowText(LPCSTR text);
    void GetWindowText(std::string& text) const;
    std::string GetWindowText() const;
    int GetWindowTextLength() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    void GetClientRect(RECT* rect) const;
    void GetWindowRect(RECT* rect) const;
    void ScreenToClient(RECT* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    // Centres the window over `alternate`, else its owner, else the screen.
    void CenterWindow(CWnd* alternate = nullptr);
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    void SetFont(HFONT font, BOOL redraw = TRUE);
    HFONT GetFont() const;
    HICON SetIcon(HICON icon, BOOL bigIcon);
    CWnd* SetFocus();
    DWORD GetStyle() const;
    int GetDlgCtrlID() const;
    CWnd* GetParent() const;
    BOOL DestroyWindow();
    BOOL IsWindow() const;

    // ---- Children ----------------------------------------------------------------------------
    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, LPCSTR text);
    std::string GetDlgItemText(int id) const;
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);

    // ---- Timers, menus, message boxes -------------------------------------------------------
    UINT_PTR SetTimer(UINT_PTR id, UINT platformMs, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    // The system menu, or null (revert TRUE restores the system's own entries). The object
    // stays valid while this window object lives.
    CMenu* GetSystemMenu(BOOL revert);
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

    // Every message of a bound window comes here. Overrides handle what they want and pass the
    // rest to the base class.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's own handling of the message being processed.
    LRESULT Default();

protected:
    // Command from a control or menu; FALSE lets the window's default run.
    virtual BOOL OnCommand(UINT id, UINT code);
    // TRUE when handled, with the reply in *result.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnDestroy();
    virtual void OnClose();
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    // A brush for the control's background; null leaves the default.
    virtual HBRUSH OnCtlColor(HDC dc, CWnd* control, UINT ctlType);
    virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    virtual HCURSOR OnQueryDragIcon();
    virtual int OnCreate(void* createStruct);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(HDC dc);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnShowWindow(BOOL show, UINT status);
    // Sent to the owner of an owner-drawn control; by default handed to the control's object.
    virtual void OnDrawItem(int id, DRAWITEMSTRUCT* drawItem);
    // An owner-drawn control object draws itself here; TRUE when it did.
    virtual BOOL OnChildDrawItem(DRAWITEMSTRUCT* drawItem);
    // Called after the window's last message; the object is unbound then and may delete itself.
    virtual void PostNcDestroy() { }

    // Bookkeeping of the message being processed, for Default().
    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        bool defaultRequested = false;
    };
    // Runs WindowProc for one message with the bookkeeping in place.
    LRESULT Dispatch(CurrentMessage& current);
    // Whether Default() of this object means "the dialog manager decides" (dialogs) rather than
    // calling a procedure.
    virtual bool DefaultIsDialogManager() const { return false; }
    // Forgets the binding without touching the window (after its destruction).
    void ReleaseBinding();

private:
    friend class CWndAccess;
    WNDPROC m_pfnSuper = nullptr;
    CurrentMessage* m_current = nullptr;
    CMenu m_systemMenu;
};
