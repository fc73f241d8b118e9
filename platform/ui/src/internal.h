// Private state of the window layer: the windows behind handles, the built-in behaviour of
// each control kind, the paint in progress and text conversion. Qt is included only here and
// in the layer's .cpp files; nothing outside platform/ui sees it.
#pragma once

#include <platform/ui.h>

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QPainter;

namespace uidetail {

enum class Kind {
    Dialog,
    Button,
    Edit,
    Static,
    ComboBox,
    ListBox,
    ListView,
    Progress,
    StatusBar,
    IpAddress,
    Animation,
    DateTime,
    Tab
};

struct Window;

// Built-in procedure of a window kind: what DefWindowProc / the control does with a message.
class Control {
public:
    virtual ~Control() = default;
    virtual QWidget* Create(Window& window, QWidget* parent, const QString& text) = 0;
    virtual LRESULT Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual QString Text(Window& window);
    virtual void SetText(Window& window, const QString& text);
    // Whether the window sends EN_CHANGE-like notifications when its text is set.
    virtual void AfterCreate(Window&) { }
};

struct MenuEntry {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;
};

struct Window {
    HWND handle = nullptr;
    Kind kind = Kind::Static;
    std::string className;
    QPointer<QWidget> widget;
    HWND parent = nullptr;
    HWND owner = nullptr;
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    HINSTANCE module = nullptr;
    WNDPROC subclass = nullptr;
    LONG_PTR userData = 0;
    std::unique_ptr<Control> control;
    HFONT font = nullptr;
    bool ownsFont = false; // a dialog's template font goes with the dialog
    // Dialogs.
    DLGPROC dialogProc = nullptr;
    LONG_PTR msgResult = 0;
    LONG_PTR dialogUser = 0;
    bool modal = false;
    bool ended = false;
    INT_PTR endResult = 0;
    DialogBaseUnits units;
    std::vector<MenuEntry> systemMenu;
    bool systemMenuChanged = false;
    // Timers by id.
    std::map<UINT_PTR, QPointer<QTimer>> timers;
    // What GetDC draws on outside painting; shown over the window's children.
    QPointer<QWidget> layerWidget;
    bool destroying = false;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
};

// ---- Handles (user-interface thread only) --------------------------------------------------
Window* Find(HWND hwnd);
Window* FindByWidget(const QWidget* widget);
Window& NewWindow(Kind kind);
void ForgetWindow(HWND hwnd);
std::vector<HWND> ChildrenOf(HWND parent);
// The top-level window that holds `hwnd` (its parent chain ends at a window without parent).
HWND TopLevelOf(HWND hwnd);

void SetFocusWindow(HWND hwnd);
HWND FocusWindow();
void SetActiveWindowHandle(HWND hwnd);
HWND ActiveWindowHandle();
HCURSOR& CurrentCursor();

// ---- Threads -------------------------------------------------------------------------------
// Runs `work` on the user-interface thread and returns its result.
template <class F> auto OnUi(F work) -> decltype(work())
{
    using R = decltype(work());
    if (IsUiThread())
        return work();
    if constexpr (std::is_void_v<R>) {
        RunOnUiThread([&] { work(); });
    } else {
        std::optional<R> result;
        RunOnUiThread([&] { result.emplace(work()); });
        return std::move(*result);
    }
}
// Serves other threads' pending calls now (every wait of the layer does this).
void ServePendingCalls();
// Counts what wakes a modal loop's idle processing: input, posted messages, sends, timers.
void NoteActivity();
unsigned long ActivityCount();

// Posted messages: the loop that takes them. While GetMessageA waits, posted messages stay
// queued for it; every other loop dispatches them as they come.
void PushRetrievingLoop(bool retrieving);
void PopRetrievingLoop();
bool TakePostedMessage(MSG& msg);
bool TakeQuit(int& exitCode);
void DispatchPostedMessages();
void QueuePostedMessage(const MSG& msg);

// ---- Messages -------------------------------------------------------------------------------
LRESULT CallProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT BuiltinProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_COMMAND to the parent with the control's id and a notification code.
void NotifyCommand(Window& control, WORD code);
// WM_NOTIFY to the parent; `header` starts the notification structure.
LRESULT NotifyParent(Window& control, NMHDR& header);
void MarkPaintPending(HWND hwnd);
std::vector<HWND> TakePaintPending();

// ---- Text -----------------------------------------------------------------------------------
inline QString Q(LPCSTR text)
{
    return text ? QString::fromUtf8(text) : QString();
}
inline std::string U(const QString& text)
{
    return text.toUtf8().toStdString();
}
// Copies into a buffer of `chars` characters the Windows way; returns the bytes copied.
int CopyOut(const QString& text, LPSTR buffer, int chars);
// Removes the '&' mnemonics markers as Windows shows them ("&&" stays one '&').
QString WithoutMnemonics(const QString& text);

// ---- Fonts and pictures ---------------------------------------------------------------------
QFont FontFor(const std::string& faceName, int pixelHeight, bool bold = false, bool italic = false);
QFont DialogFont(const std::string& faceName, WORD points);
// The base units of a template's face: what positions in the template are measured in.
DialogBaseUnits DialogUnitsOfFace(const std::string& faceName, WORD points);
QFont FontOfHandle(HFONT font);
// `described`: the font as the program asked for it, which GetObjectA reports.
HFONT NewFontHandle(const QFont& font, const LOGFONTA* described = nullptr);
LOGFONTA DescribeDialogFont(const std::string& faceName, WORD points);
QFont WindowFont(HWND hwnd);
QPixmap PixmapOfBitmap(HBITMAP bitmap);
HBITMAP NewBitmapHandle(const QPixmap& pixmap);
QPixmap PixmapOfIcon(HICON icon, int size = 0);
HICON NewIconHandle(std::function<QPixmap(int)> render, int largeSize);
QColor ColorOf(COLORREF colour);
COLORREF RefOf(const QColor& colour);
QBrush BrushOf(HBRUSH brush);
bool IsBrush(HBRUSH brush);
QPixmap RenderPicture(const EmbeddedFile& file, int width, int height);
// The picture named "#<id>" in a template text, from the module.
HICON IconFromTemplateText(HINSTANCE module, const QString& text, int size);
HBITMAP BitmapFromTemplateText(HINSTANCE module, const QString& text);
const AnimationResource* FindAnimation(HINSTANCE module, LPCSTR name);

// ---- Painting -------------------------------------------------------------------------------
// Wraps a widget's paintEvent: the window's procedure gets WM_PAINT (and the erase and colour
// messages); `basePaint` is Qt's own painting, run when the built-in procedure gets WM_PAINT.
void PaintThroughProcedure(QWidget* widget, const std::function<void()>& basePaint);
// Inside PaintThroughProcedure: runs Qt's own painting of the widget being painted.
void RunBasePaint();
// A device context for the paint in progress of `hwnd` (null when none).
HDC CurrentPaintDC(HWND hwnd);
HDC NewWindowDC(HWND hwnd, QPaintDevice* device, QPainter* painter, QPoint origin);
HDC NewLayerDC(HWND hwnd);
void FreeDC(HDC dc);
// Asks the parent for the control's colours (WM_CTLCOLOR*): text colour and background brush,
// when the parent answered with a brush.
struct ControlColours {
    std::optional<QColor> text;
    std::optional<QBrush> background;
    std::optional<QColor> textBackground;
};
ControlColours AskControlColours(Window& control, UINT message, QPainter* painter);

// ---- Widgets of the control kinds -----------------------------------------------------------
std::unique_ptr<Control> MakeControl(Kind kind);
bool KindOfClass(LPCSTR className, Kind& kind);
// Creates the widget of a new window and registers everything; sends nothing.
Window& CreateControlWindow(Kind kind, LPCSTR className, HWND parent, int id, DWORD style, DWORD exStyle,
    const QString& text, QRect rect, HINSTANCE module);
QWidget* WidgetOf(HWND hwnd);
QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);

// ---- Modal loops ----------------------------------------------------------------------------
// Runs the dialog's modal loop until EndDialog or its destruction; returns the result.
INT_PTR RunModalLoop(Window& dialog, const std::function<void()>& onStart);
// Runs a Qt dialog through the modal seam's rules (owner disabled, idle kicks, sends served).
int ExecQtDialog(QWidget* dialog, HWND owner);
// Places a top-level window of its own over its owner's window (centred, owner's icon) and tells
// the window system who owns it. Owned windows never become Qt children of their owner: Qt
// disables a child window with its parent, the system never disables what a disabled window owns.
void ShowOwnedBy(QWidget* window, HWND owner);
// An owned window has ended: its owner becomes the active window again and takes the keys.
void ReturnActivationTo(HWND owner);
// The real pop-up menu being tracked now (null when none), for the user stand-ins.
QMenu* TrackedMenu();
// Shows the entries a program added to the window's system menu at the screen point `at` (the
// window manager owns the real one); a chosen entry comes as WM_SYSCOMMAND. False when the
// window has none.
bool ShowSystemMenu(HWND hwnd, QPoint at);

// ---- Mouse cursor ---------------------------------------------------------------------------
// The mouse is over `hwnd`: WM_SETCURSOR goes to the window and its parents, parents first, as
// the system does; when none sets a cursor, the window's own (class) cursor shows again.
void DeliverSetCursor(HWND hwnd);
// Watches real mouse movement over the windows and delivers WM_SETCURSOR for it.
void WatchMouseForCursor();

} // namespace uidetail
