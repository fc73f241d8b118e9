// Dialogs from templates: the dialog window, its modal loop with idle kicks, EndDialog, and
// the dialog-item helpers.
#include "hooked.h"

#include <platform/base.h>
#include <platform/modules.h>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QShortcut>

#include <cstdio>

namespace uidetail {
namespace {

// Keys and the close box become the dialog manager's commands.
template <class Base> class DialogWidget : public Hooked<Base> {
public:
    using Hooked<Base>::Hooked;

protected:
    // Builds dialogs from templates and runs them. CreateFromTemplate makes the dialog window, its
    // font and the controls listed in the template, then sends WM_INITDIALOG. RunDialogBox
    // disables the owner's top-level window, creates a modal dialog and drives RunModalLoop until
    // EndDialog marks it ended, then destroys it and gives the owner back its enabled state.
    // DialogWidget turns Escape, Enter, the close box and right clicks into the dialog manager's
    // commands, and DialogControl chooses a QDialog or a plain child widget. The remaining
    // exported functions are dialog-item helpers built on GetDlgItem and SendMessageA.
    void keyPressEvent(QKeyEvent* event) override
    {
        Window* w = FindByWidget(this);
        // A page's keys belong to the sheet around it: Enter presses the sheet's OK.
        if (w == nullptr || (w->style & WS_CHILD)) {
            Base::keyPressEvent(event);
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            // Escape is sent as a click on IDCANCEL with that button's handle in lParam; when
            // there is no such button, the command is still sent with a null handle.
            SendMessageA(w->handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(w->handle, IDCANCEL)));
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            PressDefault(*w);
            return;
        }
        Base::keyPressEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // A right click on the dialog's free area opens its system menu's own entries.
        Window* w = FindByWidget(this);
        if (w == nullptr || (w->style & WS_CHILD) || !ShowSystemMenu(w->handle, event->globalPos()))
            Base::contextMenuEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        // The Qt widget never closes by itself; the close box becomes WM_SYSCOMMAND SC_CLOSE, and
        // whatever handles that decides whether the dialog ends.
        event->ignore();
        if (Window* w = FindByWidget(this))
            SendMessageA(w->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    }

public:
    // Looks for a child button with BS_DEFPUSHBUTTON, and if several have it, the last one in
    // child order wins; without one, IDOK is pressed. A disabled button swallows the press, but if
    // no button exists at all the WM_COMMAND is still sent with a null lParam.
    static void PressDefault(Window& dialog)
    {
        int id = IDOK;
        HWND button = nullptr;
        for (HWND child : ChildrenOf(dialog.handle)) {
            Window* c = Find(child);
            // The type bits are compared under BS_TYPEMASK, so other button style flags do not
            // hide a default push button.
            if (c != nullptr && c->kind == Kind::Button && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                id = c->id;
                button = child;
            }
        }
        if (button == nullptr)
            button = GetDlgItem(dialog.handle, IDOK);
        if (button != nullptr && !IsWindowEnabled(button))
            return;
        SendMessageA(dialog.handle, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
            reinterpret_cast<LPARAM>(button));
    }
};

class DialogControl : public Control {
public:
    QWidget* Create(Window& window, QWidget* parent, const QString& text) override
    {
        QWidget* widget = nullptr;
        // A child template (a page) becomes a plain widget inside its owner. A top-level one is a
        // non-modal QDialog, since modality comes from RunDialogBox disabling the owner, not from
        // Qt.
        if (window.style & WS_CHILD) {
            widget = new DialogWidget<QWidget>(parent);
        } else {
            auto* dialog = new DialogWidget<QDialog>(parent);
            dialog->setModal(false);
            Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
            // WS_CAPTION must be fully set for a title bar; only then can WS_SYSMENU add the
            // system menu and close button, and without a caption the window is frameless.
            if ((window.style & WS_CAPTION) == WS_CAPTION) {
                flags |= Qt::WindowTitleHint;
                if (window.style & WS_SYSMENU)
                    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            } else {
                flags |= Qt::FramelessWindowHint;
            }
            dialog->setWindowFlags(flags);
            // Alt+Space opens the system menu's own entries, whichever control has the focus.
            auto* systemMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), dialog);
            QObject::connect(systemMenuKey, &QShortcut::activated, dialog, [dialog] {
                if (Window* w = FindByWidget(dialog))
                    ShowSystemMenu(w->handle, dialog->mapToGlobal(QPoint(0, 0)));
            });
            widget = dialog;
        }
        widget->setWindowTitle(text);
        widget->setAutoFillBackground(true);
        return widget;
    }
};

HWND CreateFromTemplate(
    HINSTANCE module, const DialogTemplate* tmpl, HWND owner, DLGPROC proc, LPARAM initParam, bool modal)
{
    if (tmpl == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool child = (tmpl->style & WS_CHILD) != 0;
    // A child dialog needs an existing owner, because that owner becomes its parent widget.
    if (child && Find(owner) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Window& w = NewWindow(Kind::Dialog);
    const HWND hwnd = w.handle;
    w.className = WC_DIALOGA;
    w.parent = child ? owner : nullptr;
    w.owner = child ? nullptr : owner;
    w.style = tmpl->style;
    w.exStyle = tmpl->exStyle;
    w.module = module;
    w.modal = modal;
    w.control = std::make_unique<DialogControl>();
    // A missing face or a zero size falls back to "MS Sans Serif" at 8 points, the same defaults
    // DialogUnitsOfFont uses.
    const std::string face = tmpl->fontName != nullptr ? tmpl->fontName : "MS Sans Serif";
    const WORD points = tmpl->fontPoints != 0 ? tmpl->fontPoints : 8;
    // Dialog units come from this font, so every item rectangle below scales with the template's
    // font.
    w.units = DialogUnitsOfFont(face.c_str(), points);
    const LOGFONTA described = DescribeDialogFont(face, points);
    w.font = NewFontHandle(DialogFont(face, points), &described);
    w.ownsFont = true;
    QWidget* parentWidget = child ? WidgetOf(owner) : nullptr;
    QWidget* widget = w.control->Create(w, parentWidget, Q(tmpl->caption));
    w.widget = widget;
    widget->setProperty("corvaneHwnd", QVariant::fromValue(reinterpret_cast<qulonglong>(hwnd)));
    widget->setFont(FontOfHandle(w.font));
    const QRect frame = DialogUnitsToPixels(w.units, tmpl->x, tmpl->y, tmpl->cx, tmpl->cy);
    // Child dialogs are placed in parent coordinates. Top-level ones get a fixed size, so the user
    // cannot resize them, and are moved to the template position.
    if (child) {
        widget->setGeometry(frame);
    } else {
        widget->setFixedSize(frame.size());
        widget->move(frame.topLeft());
    }
    HWND firstTabStop = nullptr;
    for (const DialogItemTemplate& item : tmpl->items) {
        Kind kind;
        // Unknown classes and nested dialog classes are skipped with a line on stderr, and the
        // rest of the dialog is still built; a class given as an integer resource is printed as
        // "?".
        if (!KindOfClass(item.className, kind) || kind == Kind::Dialog) {
            std::fprintf(stderr, "dialog template: unknown control class \"%s\" (id %d) left out\n",
                item.className != nullptr && !IS_INTRESOURCE(item.className) ? item.className : "?", item.id);
            continue;
        }
        const QRect rect = DialogUnitsToPixels(w.units, item.x, item.y, item.cx, item.cy);
        Window& control = CreateControlWindow(kind, item.className, hwnd, item.id, item.style | WS_CHILD,
            item.exStyle, Q(item.text), rect, module);
        // The first enabled tab-stop item becomes WM_INITDIALOG's wParam, and it gets the focus if
        // the procedure returns non-zero.
        if (firstTabStop == nullptr && (item.style & WS_TABSTOP) && !(item.style & WS_DISABLED))
            firstTabStop = control.handle;
    }
    // Only child dialogs are shown before initialisation; top-level ones are shown after
    // WM_INITDIALOG, by ShowWindow here or by the modal loop.
    if (child && (tmpl->style & WS_VISIBLE))
        widget->show();
    w.dialogProc = proc;
    const LRESULT focusDefault
        = CallProcedure(w, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), initParam);
    // The procedure may destroy the dialog during WM_INITDIALOG; then null is returned, and
    // nothing touches the removed window.
    Window* still = Find(hwnd);
    if (still == nullptr)
        return nullptr;
    // The focus target is checked again, since WM_INITDIALOG may have destroyed it.
    if (focusDefault != 0 && firstTabStop != nullptr && IsWindow(firstTabStop))
        SetFocus(firstTabStop);
    if (!modal && (tmpl->style & WS_VISIBLE))
        ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

// Returns -1 when the template is missing or when the dialog could not be created or was destroyed
// during WM_INITDIALOG.
INT_PTR RunDialogBox(HINSTANCE module, const DialogTemplate* tmpl, int templateId,
    const std::string& templateName, HWND owner, DLGPROC proc, LPARAM initParam)
{
    if (tmpl == nullptr) {
        SetLastError(ERROR_RESOURCE_NOT_FOUND);
        return -1;
    }
    DialogAnswer answer;
    answer.runForReal = true;
    // A ModalUser can answer the dialog outright; when runForReal is false, its result is returned
    // and no window is made.
    if (ModalUser* user = CurrentModalUser()) {
        DialogRequest request{ module, templateId, templateName, owner, initParam };
        answer = user->AnswerDialog(request);
        if (!answer.runForReal)
            return answer.result;
    }
    const HWND ownerTop = TopLevelOf(owner);
    // The enabled state is recorded so that an owner that was already disabled, for example by an
    // outer modal dialog, stays disabled afterwards.
    const bool ownerWasEnabled = ownerTop != nullptr && IsWindowEnabled(ownerTop);
    if (ownerTop != nullptr)
        EnableWindow(ownerTop, FALSE);
    const HWND hwnd = CreateFromTemplate(module, tmpl, owner, proc, initParam, true);
    INT_PTR result = -1;
    if (Window* w = Find(hwnd)) {
        // The start hook runs once inside the loop, after the dialog is shown. If answer.act
        // leaves the dialog open and resultIfLeftOpen is not -1, the dialog is ended with that
        // result.
        result = RunModalLoop(*w, [&] {
            if (!answer.act)
                return;
            answer.act(hwnd);
            Window* after = Find(hwnd);
            if (after != nullptr && !after->ended && answer.resultIfLeftOpen != -1)
                EndDialog(hwnd, answer.resultIfLeftOpen);
        });
        // EndDialog only hides the window; it is destroyed here once the loop has returned.
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
    if (ownerTop != nullptr && ownerWasEnabled && IsWindow(ownerTop)) {
        EnableWindow(ownerTop, TRUE);
        ReturnActivationTo(ownerTop);
    }
    return result;
}

// A missing resource yields null, which RunDialogBox reports as ERROR_RESOURCE_NOT_FOUND and
// CreateFromTemplate as ERROR_INVALID_PARAMETER.
const DialogTemplate* TemplateOf(HINSTANCE module, LPCSTR name)
{
    HRSRC found = FindResourceA(module, name, RT_DIALOG);
    return found != nullptr ? static_cast<const DialogTemplate*>(LockResource(LoadResource(module, found)))
                            : nullptr;
}

} // namespace

std::unique_ptr<Control> MakeDialogWindow()
{
    return std::make_unique<DialogControl>();
}

// Shows and activates the dialog, then pumps Qt events until the window is gone or ended. The
// first pass only runs onStart. After that, an idle pass (process pending events, then send
// WM_KICKIDLE) follows each change of the activity counter or each non-zero answer to the last
// kick; otherwise the loop blocks waiting for events. A destroyed dialog yields IDCANCEL.
INT_PTR RunModalLoop(Window& dialog, const std::function<void()>& onStart)
{
    const HWND hwnd = dialog.handle;
    // A dialog already ended, for example during WM_INITDIALOG, is never shown; the loop then
    // exits at once with its result.
    if (!dialog.ended) {
        if (QWidget* widget = dialog.widget) {
            // Owned dialogs open over their owner, as their own windows; so do centred ones.
            if (widget->isWindow() && (dialog.owner != nullptr || (dialog.style & DS_CENTER)))
                ShowOwnedBy(widget, dialog.owner);
            widget->show();
            widget->raise();
            widget->activateWindow();
        }
        SetActiveWindowHandle(hwnd);
    }
    PushRetrievingLoop(false);
    // Whatever arrived before the loop (posted messages, sends) is handled inside it.
    DispatchPostedMessages();
    bool started = false;
    unsigned long idleSeen = 0;
    // Idle passes since the last message; the dialog asks for another pass by answering
    // WM_KICKIDLE with non-zero, and gets the count so far in lParam.
    LPARAM idleCount = 0;
    bool wantsIdle = false;
    for (;;) {
        Window* w = Find(hwnd);
        if (w == nullptr || w->ended)
            break;
        if (!started) {
            started = true;
            if (onStart)
                onStart();
            continue;
        }
        if (ActivityCount() != idleSeen || wantsIdle) {
            // The queue is empty after something happened (or the dialog wants more idle
            // time): idle time of the modal loop.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if ((w = Find(hwnd)) == nullptr || w->ended)
                break;
            // New activity resets the count, so the first kick after each burst gets 0: two
            // further passes asked for by the dialog get 1 and 2, and the next message starts
            // again at 0.
            if (ActivityCount() != idleSeen)
                idleCount = 0;
            idleSeen = ActivityCount();
            wantsIdle = CallProcedure(*w, WM_KICKIDLE, MSGF_DIALOGBOX, idleCount) != 0;
            // The kick's own work (a send, a post) counts as activity; it is not a message.
            idleSeen = ActivityCount();
            ++idleCount;
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    PopRetrievingLoop();
    Window* w = Find(hwnd);
    // The result set by EndDialog is read before RunDialogBox destroys the window.
    return w != nullptr ? w->endResult : IDCANCEL;
}

} // namespace uidetail

using namespace uidetail;

DialogBaseUnits DialogUnitsOfFont(LPCSTR fontName, WORD points)
{
    return OnUi([&]() -> DialogBaseUnits {
        // Null and zero select the same default face and size as dialog templates.
        return DialogUnitsOfFace(fontName != nullptr ? fontName : "MS Sans Serif", points != 0 ? points : 8);
    });
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam)
{
    EnsureUiThread();
    return OnUi([&]() -> INT_PTR {
        const DialogTemplate* tmpl = TemplateOf(instance, templateName);
        // An integer resource gives its number as the id and an empty name; a string name gives id
        // -1.
        const int id = IS_INTRESOURCE(templateName)
            ? static_cast<int>(reinterpret_cast<std::uintptr_t>(templateName))
            : -1;
        const std::string name = templateName != nullptr && !IS_INTRESOURCE(templateName) ? templateName : "";
        return RunDialogBox(instance, tmpl, id, name, owner, proc, initParam);
    });
}

INT_PTR DialogBoxIndirectParamA(
    HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc, LPARAM initParam)
{
    EnsureUiThread();
    return OnUi(
        [&] { return RunDialogBox(instance, dialogTemplate, -1, std::string(), owner, proc, initParam); });
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam)
{
    EnsureUiThread();
    return OnUi([&] {
        return CreateFromTemplate(
            instance, TemplateOf(instance, templateName), owner, proc, initParam, false);
    });
}

HWND CreateDialogIndirectParamA(
    HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc, LPARAM initParam)
{
    EnsureUiThread();
    return OnUi([&] { return CreateFromTemplate(instance, dialogTemplate, owner, proc, initParam, false); });
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    return OnUi([&]() -> BOOL {
        Window* w = Find(dialog);
        // Only dialog windows can be ended; any other handle returns FALSE.
        if (w == nullptr || w->kind != Kind::Dialog)
            return FALSE;
        // The first ending stands: the system would let a later call replace the result, but
        // by then the dialog is hidden and its loop is ending, and a second call from the same
        // handler (a close after the OK that ended it) would turn the user's OK into a cancel.
        if (w->ended)
            return TRUE;
        w->ended = true;
        w->endResult = result;
        // The dialog disappears at once, before its modal loop returns, so nothing more reaches it.
        if (w->widget)
            w->widget->hide();
        return TRUE;
    });
}

BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    return OnUi([&]() -> BOOL {
        Window* w = Find(dialog);
        if (w == nullptr || w->kind != Kind::Dialog)
            return FALSE;
        const QRect r = DialogUnitsToPixels(
            w->units, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        // The corner is converted on its own, so the right and bottom edges are the converted
        // right and bottom coordinates, not left plus a converted width.
        const QRect corner = DialogUnitsToPixels(w->units, rect->right, rect->bottom, 0, 0);
        *rect = RECT{ r.left(), r.top(), corner.left(), corner.top() };
        return TRUE;
    });
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int maxCount)
{
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        // Even for a missing item, the caller's buffer gets an empty string when it has room.
        if (buffer != nullptr && maxCount > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, maxCount));
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated != nullptr)
        *translated = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr)
        return 0;
    // 64 bytes hold any 32-bit number with surrounding blanks; longer text is refused without
    // being read.
    char text[64] = {};
    const int length = GetWindowTextLengthA(item);
    if (length >= static_cast<int>(sizeof text))
        return 0; // far too long to be a number
    GetWindowTextA(item, text, sizeof text);
    std::string_view view(text);
    if (!isSigned) {
        // Unsigned: white space and digits only, up to 32 bits.
        std::size_t i = 0;
        while (i < view.size() && (view[i] == ' ' || view[i] == '\t'))
            ++i;
        if (i < view.size() && view[i] == '+')
            ++i;
        std::uint64_t value = 0;
        std::size_t digits = 0;
        for (; i < view.size() && view[i] >= '0' && view[i] <= '9'; ++i, ++digits) {
            value = value * 10 + static_cast<std::uint64_t>(view[i] - '0');
            // The check after each digit keeps the 64-bit sum far from overflow: "4294967296"
            // returns 0 as soon as its last digit is added.
            if (value > 0xFFFFFFFFull)
                return 0;
        }
        while (i < view.size() && (view[i] == ' ' || view[i] == '\t'))
            ++i;
        // Text with no digits, or with anything but blanks after them, is untranslated: "12 "
        // gives 12, "12a" gives 0.
        if (digits == 0 || i != view.size())
            return 0;
        if (translated != nullptr)
            *translated = TRUE;
        return static_cast<UINT>(value);
    }
    LONG value = 0;
    if (!ReadSignedDecimal(view, value))
        return 0;
    if (translated != nullptr)
        *translated = TRUE;
    // A negative value returns its two's-complement bits, so -1 comes back as 0xFFFFFFFF.
    return static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[16];
    // The bits are reread as signed, so 0xFFFFFFFF prints as "-1"; 16 bytes fit the longest
    // result, "-2147483648".
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr)
        return FALSE;
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    // Every id from first to last inclusive is visited; missing ids are skipped, and TRUE is
    // returned even when none exists.
    for (int id = firstId; id <= lastId; ++id)
        if (HWND item = GetDlgItem(dialog, id))
            SendMessageA(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}
