// Windows and the calls on them: messages, texts, state, geometry, timers, cursors, menus.
// Every call may be made from any thread: off the user-interface thread it is carried out on
// that thread and the caller waits, so widgets are only ever touched there. Not for dialogs
// (dialog.h), painting (paint.h) or the message loop (loop.h).
#pragma once

#include <platform/ui/messages.h>
#include <platform/ui/styles.h>
#include <platform/ui/types.h>

// ---- Messages -----------------------------------------------------------------------------

// Calls the window's procedure and returns its result. From another thread the caller blocks
// until the user-interface thread has handled the message (that thread serves such sends in
// every loop and wait of this layer, nested ones included). 0 for an invalid window.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message for the window's thread and returns at once. FALSE for an invalid window.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A number from 0xC000 up, the same for the same name (any case) within the process; 0 for
// an empty or null name.
UINT RegisterWindowMessageA(LPCSTR name);

// Window procedures: what a control or window does by default, and subclassing.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Window slots -------------------------------------------------------------------------
inline constexpr int GWLP_WNDPROC = -4; // a window's procedure (a control's default: its built-in one)
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;
inline constexpr int DWL_MSGRESULT = 0; // dialogs: the result of the message just handled
inline constexpr int DWL_DLGPROC = 4; // dialogs: the dialog procedure
inline constexpr int DWL_USER = 8; // dialogs: free for the program
inline constexpr int DWLP_MSGRESULT = DWL_MSGRESULT;
inline constexpr int DWLP_DLGPROC = DWL_DLGPROC;
inline constexpr int DWLP_USER = DWL_USER;

// Returns the previous value. Setting GWLP_WNDPROC subclasses the window: the new procedure
// gets every message and passes what it does not handle on with CallWindowProcA.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);

// ---- Creating and destroying --------------------------------------------------------------

// Creates a control of one of the classes in styles.h (or WC_DIALOGA, an empty dialog window)
// at a pixel rectangle of its parent; `menu` carries the child id. Sends WM_CREATE.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY to the window and then to its children (children first are destroyed after
// their parent's message), removes them, and invalidates every handle. A modal dialog's loop
// ends with result IDCANCEL when its window goes away.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// ---- Relations ----------------------------------------------------------------------------
HWND GetParent(HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
// The top-level window of the user-interface thread that is active (the last one shown or clicked).
HWND GetActiveWindow();
HWND GetFocus();
HWND SetFocus(HWND hwnd);
// Desktop stand-in: the screen as a window for coordinate conversion.
HWND GetDesktopWindow();

// ---- Text ---------------------------------------------------------------------------------
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
// Copies at most maxCount-1 characters (never splitting a UTF-8 sequence); returns the bytes copied.
int GetWindowTextA(HWND hwnd, LPSTR buffer, int maxCount);
int GetWindowTextLengthA(HWND hwnd);

// ---- State --------------------------------------------------------------------------------

// Returns whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
// Returns whether the window was disabled before. Sends WM_ENABLE.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

// ---- Geometry (pixels) ---------------------------------------------------------------------
// Screen coordinates of the whole window, frame included.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// Client area: left and top are 0.
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL ClientToScreen(HWND hwnd, POINT* point);
// Converts `count` points from one window's client coordinates to another's (null: screen).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);

// ---- Timers -------------------------------------------------------------------------------
// Every `platformMs` of platform time (see SetTimeScale) the window receives WM_TIMER with the
// id, or `proc` is called. Setting an existing id restarts it. Returns the id, 0 on failure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT platformMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- Cursors ------------------------------------------------------------------------------
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
// With a null module: the system cursors above. Cursors are never destroyed.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// The cursor shown over the user-interface thread's windows until the next SetCursor;
// returns the previous one. Null hides nothing here; it restores the arrow.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// ---- Menus: the system menu and pop-up menus ----------------------------------------------
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_SEPARATOR = 0x0800;
// The window's system menu; its entries are sent as WM_SYSCOMMAND with their id. With revert
// TRUE the menu goes back to the system's entries and null is returned.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// An empty pop-up menu, filled with AppendMenuA and shown with TrackPopupMenu; it lives until
// DestroyMenu.
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
// Appends to a system or pop-up menu. FALSE for an unknown menu.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
// Number of entries, -1 for an invalid menu; the text of entry `position` (test and render aid).
int GetMenuItemCount(HMENU menu);
int GetMenuStringA(HMENU menu, UINT position, LPSTR buffer, int maxCount, UINT flags);
inline constexpr UINT MF_BYPOSITION = 0x0400;
UINT GetMenuItemID(HMENU menu, int position);

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;
// Shows the pop-up menu at screen point (x, y) (the alignment flags say which corner of the
// menu lies there) and waits until the user chooses or dismisses it: a modal loop, so it goes
// through the modal seam (modal.h). With TPM_RETURNCMD the chosen command id is returned (0
// when nothing was chosen); otherwise the owner gets WM_COMMAND with it (unless TPM_NONOTIFY)
// and the result is TRUE. `reserved` and `rect` are ignored.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// ---- Message boxes ------------------------------------------------------------------------
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

// Runs through the modal seam (modal.h): a scripted user answers it, else a real box runs.
// A null caption reads "Error". Returns IDOK, IDCANCEL, IDYES, IDNO, ...
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL MessageBeep(UINT type);
