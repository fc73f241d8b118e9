// Handles, message delivery and the calls on windows: slots, text, state, geometry, timers,
// cursors.
#include "internal.h"

#include <platform/base.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_map>

namespace uidetail {
namespace {

// Owns every Window, keyed by its handle value. The map is allocated on first use and never
// deleted, so lookups still work while other statics are being destroyed.
std::unordered_map<std::uintptr_t, std::unique_ptr<Window>>& Windows()
{
    static auto* windows = new std::unordered_map<std::uintptr_t, std::unique_ptr<Window>>;
    return *windows;
}
// NewWindow adds 4 before handing out a handle, so the first window gets 0x10004 and later ones
// step by 4. The counter only grows, so a handle value is never reused within a run, and ordering
// by handle is creation order.
std::uintptr_t nextHandle = 0x10000;
// Live handles, readable from any thread: posting and IsWindow must not wait for the
// user-interface thread, which may itself be waiting for the poster.
std::mutex liveMutex;
// Mirrors the keys of Windows(); NewWindow and ForgetWindow update both. A window whose
// destruction has begun stays in this set until it is forgotten, so only UI-thread callers see it
// as gone early.
std::set<std::uintptr_t> liveHandles;
// Handles waiting for a repaint, each at most once, drained as a batch by TakePaintPending.
std::vector<HWND> paintPending;
// The focus and active records are cleared by ForgetWindow when their window is forgotten, so
// neither keeps a freed handle; the cursor is not tied to a window.
HWND focusWindow = nullptr;
HWND activeWindow = nullptr;
HCURSOR currentCursor = nullptr;

} // namespace

// Returns null for a handle never issued or already forgotten. A window in the middle of
// destruction (destroying set) is still found until ForgetWindow erases it.
Window* Find(HWND hwnd)
{
    auto& all = Windows();
    auto it = all.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == all.end() ? nullptr : it->second.get();
}

// The widget carries its handle in the "corvaneHwnd" property. DestroyWindow clears that property,
// so a widget still awaiting deletion no longer resolves to a Window.
Window* FindByWidget(const QWidget* widget)
{
    if (widget == nullptr)
        return nullptr;
    const QVariant v = widget->property("corvaneHwnd");
    return v.isValid() ? Find(reinterpret_cast<HWND>(v.toULongLong())) : nullptr;
}

// The window is entered in the map before its handle becomes visible in liveHandles. The returned
// reference stays valid until ForgetWindow erases the owning unique_ptr.
Window& NewWindow(Kind kind)
{
    auto window = std::make_unique<Window>();
    window->kind = kind;
    nextHandle += 4;
    window->handle = reinterpret_cast<HWND>(nextHandle);
    Window& ref = *window;
    Windows()[nextHandle] = std::move(window);
    std::lock_guard lock(liveMutex);
    liveHandles.insert(nextHandle);
    return ref;
}

// Erasing the map entry deletes the Window, so any Window* or reference still held by a caller
// dangles afterwards. The same handle is then dropped from the live set, the paint queue and the
// focus and active records.
void ForgetWindow(HWND hwnd)
{
    Windows().erase(reinterpret_cast<std::uintptr_t>(hwnd));
    {
        std::lock_guard lock(liveMutex);
        liveHandles.erase(reinterpret_cast<std::uintptr_t>(hwnd));
    }
    paintPending.erase(std::remove(paintPending.begin(), paintPending.end(), hwnd), paintPending.end());
    if (focusWindow == hwnd)
        focusWindow = nullptr;
    if (activeWindow == hwnd)
        activeWindow = nullptr;
}

// Unordered-map iteration order is unspecified, so the pairs are sorted by handle value, which
// gives creation order (handles only grow). Windows marked destroying are skipped.
// ChildrenOf(nullptr) yields the top-level windows.
std::vector<HWND> ChildrenOf(HWND parent)
{
    std::vector<std::pair<std::uintptr_t, HWND>> found;
    for (auto& [key, w] : Windows())
        if (w->parent == parent && !w->destroying)
            found.emplace_back(key, w->handle);
    std::sort(found.begin(), found.end());
    std::vector<HWND> children;
    for (auto& f : found)
        children.push_back(f.second);
    return children;
}

// Null both for an unknown handle and when the QPointer has seen its widget deleted.
QWidget* WidgetOf(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w != nullptr ? w->widget.data() : nullptr;
}

// The linear search keeps a handle from being queued twice, whatever the number of marks between
// drains.
void MarkPaintPending(HWND hwnd)
{
    if (std::find(paintPending.begin(), paintPending.end(), hwnd) == paintPending.end())
        paintPending.push_back(hwnd);
}

// The swap leaves paintPending empty, so handles marked while the taken batch is processed land in
// the next batch instead of this one.
std::vector<HWND> TakePaintPending()
{
    std::vector<HWND> taken;
    taken.swap(paintPending);
    return taken;
}

// A subclass procedure replaces the built-in one entirely. It reaches the built-in behaviour only
// by chaining to the value GWLP_WNDPROC reported: BuiltinEntry, then DefWindowProcA, then
// BuiltinProcedure.
LRESULT CallProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window.subclass != nullptr)
        return window.subclass(window.handle, message, wParam, lParam);
    return BuiltinProcedure(window, message, wParam, lParam);
}

// Follows parent links only, not owners; returns null if any link in the chain names a handle that
// is no longer known.
HWND TopLevelOf(HWND hwnd)
{
    Window* w = Find(hwnd);
    while (w != nullptr && w->parent != nullptr)
        w = Find(w->parent);
    return w != nullptr ? w->handle : nullptr;
}

// Packs the control id (cut to 16 bits) in the low word and the code in the high word, and passes
// the control's handle as lParam. A control without a parent notifies no one.
void NotifyCommand(Window& control, WORD code)
{
    if (control.parent != nullptr)
        SendMessageA(control.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control.id), code),
            reinterpret_cast<LPARAM>(control.handle));
}

// hwndFrom and idFrom are filled in even when there is no parent, so the caller's header is
// complete either way. The result is the parent's answer, or 0 without a parent.
LRESULT NotifyParent(Window& control, NMHDR& header)
{
    header.hwndFrom = control.handle;
    header.idFrom = static_cast<UINT_PTR>(control.id);
    if (control.parent == nullptr)
        return 0;
    return SendMessageA(
        control.parent, WM_NOTIFY, static_cast<WPARAM>(control.id), reinterpret_cast<LPARAM>(&header));
}

// A null buffer or a size of zero or less copies nothing and returns 0. Otherwise the text is
// converted to UTF-8 first, so the bound counts bytes rather than QString characters.
int CopyOut(const QString& text, LPSTR buffer, int chars)
{
    if (buffer == nullptr || chars <= 0)
        return 0;
    const std::string utf8 = U(text);
    // The caller's buffer holds `chars` bytes: never more, and never half a character.
    return static_cast<int>(
        CopyTextBounded(buffer, static_cast<std::size_t>(chars), static_cast<std::size_t>(chars), utf8));
}

// Each ampersand is dropped and the character after it kept as it is, so "Save && E&xit" becomes
// "Save & Exit". A lone ampersand at the very end is kept, because no character follows it.
QString WithoutMnemonics(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

void SetFocusWindow(HWND hwnd)
{
    focusWindow = hwnd;
}
HWND FocusWindow()
{
    return focusWindow;
}
void SetActiveWindowHandle(HWND hwnd)
{
    activeWindow = hwnd;
}
HWND ActiveWindowHandle()
{
    return activeWindow;
}
// Returned by reference so that SetCursor can swap the stored handle in place.
HCURSOR& CurrentCursor()
{
    return currentCursor;
}

} // namespace uidetail

using namespace uidetail;

// ---- Messages -------------------------------------------------------------------------------

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // An unknown handle sets ERROR_INVALID_HANDLE and returns 0, which is also what many
    // procedures answer, so only the last error tells the two cases apart.
    EnsureUiThread();
    return OnUi([&]() -> LRESULT {
        Window* window = Find(hwnd);
        if (window == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        return CallProcedure(*window, message, wParam, lParam);
    });
}

// A null handle is accepted and queued as a message without a window; any other handle must be
// live. IsWindow answers from the live set on other threads, so posting does not wait for the UI
// thread.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd != nullptr && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    QueuePostedMessage(msg);
    return TRUE;
}

// Names compare without case, so "MyMsg" and "MYMSG" share an id. Ids are WM_REGISTERED_FIRST plus
// the registration index, so the second distinct name gets WM_REGISTERED_FIRST + 1. Names are
// never removed, so an id stays fixed for the process. A null or empty name yields 0.
UINT RegisterWindowMessageA(LPCSTR name)
{
    static std::mutex mutex;
    static std::vector<std::string> names;
    if (name == nullptr || *name == '\0')
        return 0;
    std::lock_guard lock(mutex);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualsNoCase(names[i], name))
            return WM_REGISTERED_FIRST + static_cast<UINT>(i);
    names.emplace_back(name);
    return WM_REGISTERED_FIRST + static_cast<UINT>(names.size() - 1);
}

// Always runs the built-in procedure, bypassing any subclass, which lets a subclass chain to it
// without recursing into itself. An unknown handle returns 0 without setting the last error.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return OnUi([&]() -> LRESULT {
        Window* window = Find(hwnd);
        return window == nullptr ? 0 : BuiltinProcedure(*window, message, wParam, lParam);
    });
}

// A null procedure falls back to the default handling instead of being called.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (proc == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    return proc(hwnd, message, wParam, lParam);
}

// A window's built-in procedure, as GWLP_WNDPROC reports it before subclassing.
static LRESULT BuiltinEntry(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Its address is the value handed out as the window procedure while no subclass is set.
    // Storing that address back clears the subclass.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---- Slots ----------------------------------------------------------------------------------

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    // Each slot returns its previous value. Dialog-only slots are tried only after the common
    // ones, and only for dialogs. Any other index, including GWLP_HINSTANCE, which is readable but
    // not settable here, sets ERROR_INVALID_PARAMETER and returns 0.
    return OnUi([&]() -> LONG_PTR {
        Window* w = Find(hwnd);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        LONG_PTR old = 0;
        switch (index) {
        case GWLP_WNDPROC:
            // Reporting BuiltinEntry instead of null gives a first subclasser a real procedure to
            // chain to through CallWindowProcA.
            old = reinterpret_cast<LONG_PTR>(w->subclass != nullptr ? w->subclass : &BuiltinEntry);
            // Putting BuiltinEntry back stores null, so CallProcedure again calls BuiltinProcedure
            // directly and a later read reports the same value as before subclassing. The
            // subclassing test relies on this round trip.
            w->subclass = reinterpret_cast<WNDPROC>(value) == &BuiltinEntry
                ? nullptr
                : reinterpret_cast<WNDPROC>(value);
            return old;
        case GWLP_USERDATA:
            old = w->userData;
            w->userData = value;
            return old;
        case GWLP_ID:
            old = w->id;
            // The id is narrowed to int, and NotifyCommand later cuts it further to 16 bits.
            w->id = static_cast<int>(value);
            return old;
        case GWL_STYLE:
            old = static_cast<LONG_PTR>(w->style);
            w->style = static_cast<DWORD>(value);
            return old;
        case GWL_EXSTYLE:
            old = static_cast<LONG_PTR>(w->exStyle);
            w->exStyle = static_cast<DWORD>(value);
            return old;
        default:
            break;
        }
        if (w->kind == Kind::Dialog) {
            switch (index) {
            case DWL_MSGRESULT:
                old = w->msgResult;
                w->msgResult = value;
                return old;
            case DWL_USER:
                old = w->dialogUser;
                w->dialogUser = value;
                return old;
            case DWL_DLGPROC:
                old = reinterpret_cast<LONG_PTR>(w->dialogProc);
                w->dialogProc = reinterpret_cast<DLGPROC>(value);
                return old;
            default:
                break;
            }
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    });
}

// Mirrors SetWindowLongPtrA, but also reads the module. It fails the same way: an unknown handle
// sets ERROR_INVALID_HANDLE, and an unknown index or a dialog slot on a non-dialog sets
// ERROR_INVALID_PARAMETER.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    return OnUi([&]() -> LONG_PTR {
        Window* w = Find(hwnd);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->subclass != nullptr ? w->subclass : &BuiltinEntry);
        case GWLP_USERDATA:
            return w->userData;
        case GWLP_ID:
            return w->id;
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->module);
        case GWL_STYLE: {
            // The stored visible and disabled bits are discarded and recomputed from the widget,
            // so they follow ShowWindow, EnableWindow and changes made directly in Qt. Visible
            // requires being visible to the parent (or to itself when top-level) and not
            // explicitly hidden. A window without a widget never reports either bit.
            DWORD style = w->style & ~(WS_VISIBLE | WS_DISABLED);
            if (w->widget
                && w->widget->isVisibleTo(
                    w->widget->parentWidget() ? w->widget->parentWidget() : w->widget.data())
                && !w->widget->isHidden())
                style |= WS_VISIBLE;
            if (w->widget && !w->widget->isEnabled())
                style |= WS_DISABLED;
            return static_cast<LONG_PTR>(style);
        }
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(w->exStyle);
        default:
            break;
        }
        if (w->kind == Kind::Dialog) {
            if (index == DWL_MSGRESULT)
                return w->msgResult;
            if (index == DWL_USER)
                return w->dialogUser;
            if (index == DWL_DLGPROC)
                return reinterpret_cast<LONG_PTR>(w->dialogProc);
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    });
}

// ---- Destroying -----------------------------------------------------------------------------

static void SendDestroy(HWND hwnd)
{
    // The destroying flag is set before WM_DESTROY is sent. A DestroyWindow reached from inside
    // the handler therefore fails, and UI-thread IsWindow already reports the window gone. The
    // parent hears WM_DESTROY before its children, depth first.
    Window* w = Find(hwnd);
    if (w == nullptr || w->destroying)
        return;
    w->destroying = true;
    CallProcedure(*w, WM_DESTROY, 0, 0);
    for (HWND child : ChildrenOf(hwnd))
        SendDestroy(child);
}

// Timers are released with deleteLater rather than deleted, because the caller may be running
// inside that timer's own timeout slot. The font is deleted only when the window owns it.
// ForgetWindow comes last because it frees the Window that w points to.
static void Forget(HWND hwnd)
{
    for (HWND child : ChildrenOf(hwnd))
        Forget(child);
    Window* w = Find(hwnd);
    if (w == nullptr)
        return;
    for (auto& [id, timer] : w->timers)
        if (timer)
            timer->deleteLater();
    if (w->ownsFont)
        DeleteObject(w->font);
    ForgetWindow(hwnd);
}

// An unknown handle, or one already being destroyed, fails with ERROR_INVALID_HANDLE. A second
// DestroyWindow on the same handle therefore returns FALSE.
BOOL DestroyWindow(HWND hwnd)
{
    return OnUi([&]() -> BOOL {
        Window* w = Find(hwnd);
        if (w == nullptr || w->destroying) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The widget is held in its own QPointer because Forget frees the Window that holds the
        // original.
        QPointer<QWidget> widget = w->widget;
        // Owned top-level windows go first, as their owner's end takes them along.
        std::vector<HWND> owned;
        // Owned windows are found among the top-level windows by their owner. Each recursive call
        // also takes that window's own owned windows with it.
        for (HWND other : ChildrenOf(nullptr))
            if (Window* o = Find(other); o != nullptr && o->owner == hwnd)
                owned.push_back(other);
        for (HWND o : owned)
            DestroyWindow(o);
        const bool wasModal = w->modal;
        // A modal window still running is recorded as ended with IDCANCEL, so its result reads as
        // cancelled rather than unset.
        if (wasModal && !w->ended) {
            w->ended = true;
            w->endResult = IDCANCEL;
        }
        SendDestroy(hwnd);
        // The window's own widget goes when control returns to the loop: a button may be
        // destroying its own dialog from inside its click.
        Forget(hwnd);
        if (widget) {
            widget->hide();
            // Clearing the handle property makes FindByWidget return null for the widget during
            // the time it waits for deletion.
            widget->setProperty("corvaneHwnd", QVariant());
            widget->deleteLater();
        }
        return TRUE;
    });
}

// Off the UI thread, the answer comes from the locked live set without waiting; there a window
// being destroyed still counts until it is forgotten. On the UI thread, such a window already
// reads as not a window.
BOOL IsWindow(HWND hwnd)
{
    if (hwnd == nullptr)
        return FALSE;
    if (!IsUiThread()) {
        std::lock_guard lock(liveMutex);
        return liveHandles.count(reinterpret_cast<std::uintptr_t>(hwnd)) != 0 ? TRUE : FALSE;
    }
    Window* w = Find(hwnd);
    return w != nullptr && !w->destroying;
}

// ---- Relations ------------------------------------------------------------------------------

HWND GetParent(HWND hwnd)
{
    return OnUi([&]() -> HWND {
        Window* w = Find(hwnd);
        if (w == nullptr)
            return nullptr;
        // A top-level owned window reports its owner, so a parent lookup never comes back empty
        // just because the relation is ownership.
        return w->parent != nullptr ? w->parent : w->owner;
    });
}

int GetDlgCtrlID(HWND hwnd)
{
    return OnUi([&]() -> int {
        Window* w = Find(hwnd);
        return w == nullptr ? 0 : w->id;
    });
}

// Only direct children are searched, in creation order, so the first child with a matching id
// wins. If none matches, it sets ERROR_INVALID_HANDLE and returns null.
HWND GetDlgItem(HWND dialog, int id)
{
    return OnUi([&]() -> HWND {
        for (HWND child : ChildrenOf(dialog))
            if (Window* w = Find(child); w != nullptr && w->id == id)
                return child;
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    });
}

HWND GetActiveWindow()
{
    return OnUi([&]() -> HWND { return IsWindow(ActiveWindowHandle()) ? ActiveWindowHandle() : nullptr; });
}

HWND GetFocus()
{
    return OnUi([&]() -> HWND { return Find(FocusWindow()) != nullptr ? FocusWindow() : nullptr; });
}

HWND SetFocus(HWND hwnd)
{
    // The order is: move Qt focus to the widget (or its focus proxy), update the record, send
    // WM_KILLFOCUS to the old window with the new handle, then send WM_SETFOCUS to the new window
    // with the old handle. An unknown target changes nothing and returns the current focus.
    // Refocusing the same window sends neither message.
    return OnUi([&]() -> HWND {
        HWND previous = Find(FocusWindow()) != nullptr ? FocusWindow() : nullptr;
        Window* w = Find(hwnd);
        if (w == nullptr)
            return previous;
        if (w->widget) {
            QWidget* target = w->widget;
            if (QWidget* proxy = target->focusProxy())
                target = proxy;
            target->setFocus(Qt::OtherFocusReason);
        }
        SetFocusWindow(hwnd);
        if (previous != nullptr && previous != hwnd)
            if (Window* p = Find(previous))
                CallProcedure(*p, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
        if (previous != hwnd)
            CallProcedure(*w, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
        return previous;
    });
}

HWND GetDesktopWindow()
{
    // A fixed value below the first handle NewWindow issues (0x10004), so it never matches a
    // window and Find returns null for it.
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10));
}

// ---- Text -----------------------------------------------------------------------------------

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    // A null text is sent as an empty string. The result is TRUE when the procedure answered
    // nonzero.
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0 ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int maxCount)
{
    // The buffer is terminated first, so an unknown handle, which makes SendMessageA return 0,
    // leaves an empty string instead of the buffer's old contents.
    if (buffer != nullptr && maxCount > 0)
        buffer[0] = '\0';
    return static_cast<int>(
        SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd)
{
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---- State ----------------------------------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int command)
{
    // Every command except SW_HIDE shows the window. WM_SHOWWINDOW is sent only when visibility
    // actually changes, but a shown top-level window is raised and made active even if it was
    // already visible. The result is the previous visibility, judged by the window's own hidden
    // flag.
    return OnUi([&]() -> BOOL {
        Window* w = Find(hwnd);
        if (w == nullptr || !w->widget)
            return FALSE;
        const bool wasVisible = !w->widget->isHidden();
        const bool show = command != SW_HIDE;
        if (show != wasVisible) {
            w->widget->setVisible(show);
            CallProcedure(*w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        }
        if (show && w->widget->isWindow()) {
            w->widget->raise();
            SetActiveWindowHandle(hwnd);
        }
        return wasVisible ? TRUE : FALSE;
    });
}

BOOL IsWindowVisible(HWND hwnd)
{
    return OnUi([&]() -> BOOL {
        Window* w = Find(hwnd);
        if (w == nullptr || !w->widget)
            return FALSE;
        // Visible means this window and all its ancestors are shown.
        for (Window* x = w; x != nullptr; x = x->parent ? Find(x->parent) : nullptr)
            if (!x->widget || x->widget->isHidden())
                return FALSE;
        return TRUE;
    });
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    // The result is TRUE when the window was disabled before the call. If it already had the
    // requested state, nothing is repainted and WM_ENABLE is not sent.
    return OnUi([&]() -> BOOL {
        Window* w = Find(hwnd);
        if (w == nullptr || !w->widget)
            return FALSE;
        const bool wasDisabled = !w->widget->isEnabled();
        if (wasDisabled == (enable == FALSE))
            return wasDisabled ? TRUE : FALSE;
        w->widget->setEnabled(enable != FALSE);
        MarkPaintPending(hwnd);
        CallProcedure(*w, WM_ENABLE, enable ? TRUE : FALSE, 0);
        return wasDisabled ? TRUE : FALSE;
    });
}

BOOL IsWindowEnabled(HWND hwnd)
{
    return OnUi([&]() -> BOOL {
        Window* w = Find(hwnd);
        return w != nullptr && w->widget && w->widget->isEnabled() ? TRUE : FALSE;
    });
}

// ---- Geometry -------------------------------------------------------------------------------

static QRect ScreenRectOf(Window& w)
{
    // A top-level window measures its frame, including decorations. A child measures its own size,
    // placed at its top-left corner mapped to screen coordinates.
    QWidget* widget = w.widget;
    if (widget->isWindow()) {
        // The frame is known only once the native window exists; a dialog asks for its
        // rectangle while it initialises, before it is shown.
        if (widget->windowHandle() == nullptr)
            widget->winId();
        return widget->frameGeometry();
    }
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    return OnUi([&]() -> BOOL {
        Window* w = Find(hwnd);
        if (w == nullptr || !w->widget)
            return FALSE;
        const QRect r = ScreenRectOf(*w);
        *rect = RECT{ r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
        return TRUE;
    });
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    return OnUi([&]() -> BOOL {
        Window* w = Find(hwnd);
        if (w == nullptr || !w->widget)
            return FALSE;
        *rect = RECT{ 0, 0, w->widget->width(), w->widget->height() };
        return TRUE;
    });
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    if (point == nullptr)
        return FALSE;
    return OnUi([&]() -> BOOL {
        QWidget* widget = WidgetOf(hwnd);
        if (widget == nullptr)
            return FALSE;
        const QPoint p = widget->mapFromGlobal(QPoint(point->x, point->y));
        point->x = p.x();
        point->y = p.y();
        return TRUE;
    });
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    if (point == nullptr)
        return FALSE;
    return OnUi([&]() -> BOOL {
        QWidget* widget = WidgetOf(hwnd);
        if (widget == nullptr)
            return FALSE;
        const QPoint p = widget->mapToGlobal(QPoint(point->x, point->y));
        point->x = p.x();
        point->y = p.y();
        return TRUE;
    });
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    // A null or unknown handle on either side counts as the screen, adding no offset. For example,
    // mapping from a child whose corner sits at screen (30, 40) to null shifts every point by (30,
    // 40) and returns MAKELONG(30, 40). Each offset is cut to 16 bits in the result.
    return OnUi([&]() -> int {
        QPoint offset(0, 0);
        if (QWidget* f = WidgetOf(from))
            offset += f->mapToGlobal(QPoint(0, 0));
        if (QWidget* t = WidgetOf(to))
            offset -= t->mapToGlobal(QPoint(0, 0));
        for (UINT i = 0; i < count; ++i) {
            points[i].x += offset.x();
            points[i].y += offset.y();
        }
        return MAKELONG(static_cast<WORD>(offset.x()), static_cast<WORD>(offset.y()));
    });
}

// Qt repaints whatever moves, so a move without repainting is not offered.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL /*repaint*/)
{
    // SWP_NOZORDER is passed because SetWindowPos ignores its insert-after handle anyway.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER);
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags)
{
    return OnUi([&]() -> BOOL {
        Window* w = Find(hwnd);
        if (w == nullptr || !w->widget)
            return FALSE;
        QWidget* widget = w->widget;
        // Moving happens before resizing. WM_SIZE is sent only when the size really changes, with
        // the width in the low word and the height in the high word, each cut to 16 bits. If both
        // show and hide flags are given, hiding runs last and wins.
        if (!(flags & SWP_NOMOVE))
            widget->move(x, y);
        if (!(flags & SWP_NOSIZE) && (widget->width() != width || widget->height() != height)) {
            widget->resize(width, height);
            CallProcedure(*w, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
        }
        if (flags & SWP_SHOWWINDOW)
            ShowWindow(hwnd, SW_SHOW);
        if (flags & SWP_HIDEWINDOW)
            ShowWindow(hwnd, SW_HIDE);
        return TRUE;
    });
}

// ---- Timers ---------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT platformMs, TIMERPROC proc)
{
    return OnUi([&]() -> UINT_PTR {
        Window* w = Find(hwnd);
        if (w == nullptr)
            return 0;
        // An id of 0 is turned into 1, so every timer created here has a nonzero id, and the
        // returned id is the one to pass to KillTimer.
        if (id == 0)
            id = 1;
        // Reusing an id reuses its QTimer. The disconnect below drops the previous handler, so the
        // new procedure replaces it instead of both running. The timer is parented to the widget,
        // so it goes with the widget; a window without a widget gives it no parent.
        QPointer<QTimer>& timer = w->timers[id];
        if (!timer) {
            timer = new QTimer(w->widget.data());
        }
        timer->disconnect();
        timer->setInterval(static_cast<int>(ScaledMilliseconds(platformMs)));
        // The handle is looked up again on each tick, so a forgotten window receives nothing. A
        // timer procedure gets the tick count as lParam, while the window procedure gets 0.
        QObject::connect(timer.data(), &QTimer::timeout, [hwnd, id, proc] {
            NoteActivity();
            if (proc != nullptr)
                proc(hwnd, WM_TIMER, id, GetTickCount());
            else if (Window* target = Find(hwnd))
                CallProcedure(*target, WM_TIMER, id, 0);
        });
        timer->start();
        return id;
    });
}

// Returns FALSE for an unknown window or an id never set. The timer is stopped at once but deleted
// later, because the call may come from inside its own timeout.
BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    return OnUi([&]() -> BOOL {
        Window* w = Find(hwnd);
        if (w == nullptr)
            return FALSE;
        auto it = w->timers.find(id);
        if (it == w->timers.end())
            return FALSE;
        if (it->second) {
            it->second->stop();
            it->second->deleteLater();
        }
        w->timers.erase(it);
        return TRUE;
    });
}

// ---- Cursors --------------------------------------------------------------------------------

namespace {
struct CursorShape {
    std::uintptr_t id;
    Qt::CursorShape shape;
};
// Each id maps to the Qt shape written beside it; SetCursor uses this table to choose the override
// cursor.
constexpr CursorShape systemCursors[] = { { 32512, Qt::ArrowCursor }, { 32513, Qt::IBeamCursor },
    { 32514, Qt::WaitCursor }, { 32650, Qt::BusyCursor } };
} // namespace

// The instance is ignored. Only the ids in the table are accepted, and the handle returned is the
// id itself; any other name gives null.
HCURSOR LoadCursorA(HINSTANCE, LPCSTR name)
{
    // System cursors are their own ids; nothing to free.
    for (const auto& c : systemCursors)
        if (reinterpret_cast<std::uintptr_t>(name) == c.id)
            return reinterpret_cast<HCURSOR>(c.id);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    return OnUi([&]() -> HCURSOR {
        HCURSOR previous = CurrentCursor();
        CurrentCursor() = cursor;
        Qt::CursorShape shape = Qt::ArrowCursor;
        for (const auto& c : systemCursors)
            if (reinterpret_cast<std::uintptr_t>(cursor) == c.id)
                shape = c.shape;
        // Each call pops one override before possibly pushing a new one, so calls made here never
        // stack overrides. A handle not in the table is still stored and returned later by
        // GetCursor, but it shows the arrow.
        QApplication::restoreOverrideCursor();
        if (shape != Qt::ArrowCursor)
            QApplication::setOverrideCursor(QCursor(shape));
        return previous;
    });
}

HCURSOR GetCursor()
{
    return OnUi([&]() -> HCURSOR { return CurrentCursor(); });
}

BOOL MessageBeep(UINT)
{
    // Plays nothing and always reports success.
    return TRUE;
}
