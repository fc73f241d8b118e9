// What every window does by default, dialogs' default processing, and making control windows.
#include "internal.h"

#include <platform/base.h>

#include <QDialog>
#include <QPainter>

namespace uidetail {

// MakeControl picks one of these factories per Kind.
std::unique_ptr<Control> MakeButton();
std::unique_ptr<Control> MakeEdit();
std::unique_ptr<Control> MakeStatic();
std::unique_ptr<Control> MakeComboBox();
std::unique_ptr<Control> MakeListBox();
std::unique_ptr<Control> MakeListView();
std::unique_ptr<Control> MakeProgress();
std::unique_ptr<Control> MakeStatusBar();
std::unique_ptr<Control> MakeIpAddress();
std::unique_ptr<Control> MakeAnimation();
std::unique_ptr<Control> MakeDateTime();
std::unique_ptr<Control> MakeTab();
std::unique_ptr<Control> MakeDialogWindow();

QString Control::Text(Window& window)
{
    return window.widget ? window.widget->windowTitle() : QString();
}

void Control::SetText(Window& window, const QString& text)
{
    if (window.widget)
        window.widget->setWindowTitle(text);
}

// Defaults shared by every control; a control's Handle passes on what it does not handle, and any
// message not listed here returns 0.
LRESULT Control::Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        // The C string is converted by Q; TRUE means the text was taken, and the window is marked
        // for repainting.
        SetText(window, Q(reinterpret_cast<LPCSTR>(lParam)));
        MarkPaintPending(window.handle);
        return TRUE;
    case WM_GETTEXT:
        // wParam is the buffer size; CopyOut fills the buffer and its result is the message's
        // result.
        return CopyOut(Text(window), reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        // The length is counted after conversion by U.
        return static_cast<LRESULT>(U(Text(window)).size());
    case WM_SETFONT:
        window.font = reinterpret_cast<HFONT>(wParam);
        if (window.widget) {
            window.widget->setFont(FontOfHandle(window.font));
            // A nonzero lParam asks for an immediate repaint; the font applies either way.
            if (lParam)
                window.widget->update();
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window.font);
    case WM_PAINT:
        RunBasePaint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETICON: {
        // ICON_BIG goes to the big slot, any other wParam to the small one; only a top-level
        // widget shows the icon, scaled to 32 pixels, and the slot's previous handle is returned.
        HICON& slot = wParam == ICON_BIG ? window.bigIcon : window.smallIcon;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        if (window.widget && window.widget->isWindow() && slot != nullptr)
            window.widget->setWindowIcon(QIcon(PixmapOfIcon(slot, 32)));
        return reinterpret_cast<LRESULT>(previous);
    }
    default:
        return 0;
    }
}

namespace {

// For these messages a dialog procedure's return value is the result itself, such as a brush for
// WM_CTLCOLORSTATIC; for all others a nonzero return only means handled, and the result is read
// from DWL_MSGRESULT.
bool ReturnsValueDirectly(UINT message)
{
    switch (message) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
        return true;
    default:
        return false;
    }
}

LRESULT DialogDefault(Window& dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = dialog.handle;
    switch (message) {
    case WM_CLOSE: {
        // Closing acts as pressing Cancel: WM_COMMAND with IDCANCEL and BN_CLICKED, carrying
        // whatever GetDlgItem returns for IDCANCEL.
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits of the system command are masked off before comparing with SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // The dialog asks itself for a brush; a value that IsBrush does not accept leaves the
        // background unfilled, and 1 is returned either way.
        const LRESULT brush = SendMessageA(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd));
        RECT r;
        GetClientRect(hwnd, &r);
        if (brush != 0 && IsBrush(reinterpret_cast<HBRUSH>(brush)))
            FillRect(dc, &r, reinterpret_cast<HBRUSH>(brush));
        return 1;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_SETCURSOR:
    case WM_QUERYDRAGICON:
    case WM_PAINT:
        // Zero: no brush supplied, and nothing is painted by default.
        return 0;
    default:
        return dialog.control->Handle(dialog, message, wParam, lParam);
    }
}

} // namespace

// Windows other than dialogs go straight to their control; for a dialog the dialog procedure runs
// first, and only messages it leaves unhandled reach DialogDefault.
LRESULT BuiltinProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window.kind != Kind::Dialog)
        return window.control->Handle(window, message, wParam, lParam);
    if (window.dialogProc != nullptr) {
        const HWND hwnd = window.handle;
        // Cleared first so that a result stored for an earlier message is not returned for this
        // one.
        window.msgResult = 0;
        const INT_PTR handled = window.dialogProc(hwnd, message, wParam, lParam);
        // The procedure may destroy the dialog, so the window is looked up again rather than used
        // through the reference.
        Window* still = Find(hwnd);
        if (handled != 0) {
            if (ReturnsValueDirectly(message))
                return handled;
            return still != nullptr ? still->msgResult : 0;
        }
        // A dialog that is gone or being destroyed skips default processing for this message.
        if (still == nullptr || still->destroying)
            return 0;
    }
    return DialogDefault(window, message, wParam, lParam);
}

// Names match regardless of case; a null name or one carried as a number is never a known class.
bool KindOfClass(LPCSTR className, Kind& kind)
{
    struct Entry {
        const char* name;
        Kind kind;
    };
    static const Entry classes[] = { { WC_BUTTONA, Kind::Button }, { WC_EDITA, Kind::Edit },
        { WC_STATICA, Kind::Static }, { WC_COMBOBOXA, Kind::ComboBox }, { WC_LISTBOXA, Kind::ListBox },
        { WC_LISTVIEWA, Kind::ListView }, { PROGRESS_CLASSA, Kind::Progress },
        { STATUSCLASSNAMEA, Kind::StatusBar }, { WC_IPADDRESSA, Kind::IpAddress },
        { ANIMATE_CLASSA, Kind::Animation }, { DATETIMEPICK_CLASSA, Kind::DateTime },
        { WC_TABCONTROLA, Kind::Tab }, { WC_DIALOGA, Kind::Dialog } };
    if (className == nullptr || IS_INTRESOURCE(className))
        return false;
    for (const Entry& e : classes) {
        if (EqualsNoCase(className, e.name)) {
            kind = e.kind;
            return true;
        }
    }
    return false;
}

std::unique_ptr<Control> MakeControl(Kind kind)
{
    switch (kind) {
    case Kind::Button:
        return MakeButton();
    case Kind::Edit:
        return MakeEdit();
    case Kind::Static:
        return MakeStatic();
    case Kind::ComboBox:
        return MakeComboBox();
    case Kind::ListBox:
        return MakeListBox();
    case Kind::ListView:
        return MakeListView();
    case Kind::Progress:
        return MakeProgress();
    case Kind::StatusBar:
        return MakeStatusBar();
    case Kind::IpAddress:
        return MakeIpAddress();
    case Kind::Animation:
        return MakeAnimation();
    case Kind::DateTime:
        return MakeDateTime();
    case Kind::Tab:
        return MakeTab();
    case Kind::Dialog:
        return MakeDialogWindow();
    }
    // Reached only for a value outside the listed kinds, which then gets a static control.
    return MakeStatic();
}

QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy)
{
    // Rounded as a multiply-then-divide of the dialog manager.
    auto scale = [](int value, int unit, int divisor) {
        // Multiplied in 64 bits so large values and units cannot overflow int before the division.
        const long long product = static_cast<long long>(value) * unit;
        return static_cast<int>(
            product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor));
    };
    // Horizontal values scale by averageWidth/4, vertical by height/8, rounding halves away from
    // zero: with averageWidth 7, x 10 gives (70+2)/4 = 18 and x -10 gives -18; with height 16, y 5
    // gives (80+4)/8 = 10.
    return QRect(scale(x, units.averageWidth, 4), scale(y, units.height, 8), scale(cx, units.averageWidth, 4),
        scale(cy, units.height, 8));
}

Window& CreateControlWindow(Kind kind, LPCSTR className, HWND parent, int id, DWORD style, DWORD exStyle,
    const QString& text, QRect rect, HINSTANCE module)
{
    Window& w = NewWindow(kind);
    // A class given as a number is stored as an empty name.
    w.className = className != nullptr && !IS_INTRESOURCE(className) ? className : "";
    w.parent = parent;
    w.id = id;
    w.style = style;
    w.exStyle = exStyle;
    w.module = module;
    w.control = MakeControl(kind);
    QWidget* parentWidget = WidgetOf(parent);
    // The control object exists before its widget; font, geometry and enabled state are applied
    // after Create, then AfterCreate runs, and visibility is set last, so the widget is shown only
    // once it is fully set up.
    QWidget* widget = w.control->Create(w, parentWidget, text);
    w.widget = widget;
    // Tags the widget with its window handle as a property.
    widget->setProperty("corvaneHwnd", QVariant::fromValue(reinterpret_cast<qulonglong>(w.handle)));
    widget->setFont(WindowFont(parent));
    widget->setGeometry(rect);
    widget->setEnabled(!(style & WS_DISABLED));
    w.control->AfterCreate(w);
    widget->setVisible((style & WS_VISIBLE) != 0);
    return w;
}

} // namespace uidetail

using namespace uidetail;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    // The work runs on the user-interface thread through OnUi, whatever thread calls.
    EnsureUiThread();
    return OnUi([&]() -> HWND {
        Kind kind;
        // Only known control classes under an existing parent are created; the dialog class, any
        // other class, and a null or unknown parent all fail with ERROR_INVALID_PARAMETER and a
        // null handle.
        if (!KindOfClass(className, kind) || kind == Kind::Dialog
            || (parent != nullptr && Find(parent) == nullptr) || parent == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // Status bars place themselves along the bottom edge of their parent, whatever they are given.
        QRect rect(x, y, width, height);
        // The menu argument carries the child id, and WS_CHILD is always added to the style.
        Window& w = CreateControlWindow(kind, className, parent,
            static_cast<int>(reinterpret_cast<std::uintptr_t>(menu)), style | WS_CHILD, exStyle,
            Q(windowName), rect, instance);
        const HWND hwnd = w.handle;
        // WM_CREATE's lParam points to a structure whose only field is param.
        struct {
            void* param;
        } create{ param };
        CallProcedure(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
        // A window destroyed while handling WM_CREATE yields null.
        return Find(hwnd) != nullptr ? hwnd : nullptr;
    });
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    // Any non-null structure succeeds; nothing is initialized here.
    return init != nullptr ? TRUE : FALSE;
}
void InitCommonControls() { }
