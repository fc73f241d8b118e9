// "BUTTON": push buttons (default, owner-drawn, with an icon), check boxes, radio buttons and
// group boxes. BN_CLICKED comes from clicks (and BM_CLICK), never from BM_SETCHECK.
#include "hooked.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace uidetail {
namespace {

// The four check box styles; Create makes a QCheckBox for them, tri-state for the two 3STATE ones.
bool IsCheckType(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadioType(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// A group box with its caption sitting on the frame's top line, interrupting it.
class GroupFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    // The frame starts half a text line down so the caption centres on its top edge; a light
    // rectangle one pixel lower right under a mid one gives an etched line, and the caption's
    // rectangle, one average character in and 4 pixels wider than the text, is filled with the
    // window colour to cut that line.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const QRect frame = rect().adjusted(0, metrics.height() / 2, -2, -2);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.translated(1, 1));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(frame);
        const QString caption = WithoutMnemonics(title());
        if (caption.isEmpty())
            return;
        const int indent = metrics.averageCharWidth();
        const QRect captionRect(indent, 0, metrics.horizontalAdvance(caption) + 4, metrics.height());
        painter.fillRect(captionRect, palette().brush(QPalette::Window));
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(captionRect, Qt::AlignCenter | Qt::TextSingleLine, caption);
    }
};

// A Windows check box or radio button answers a click anywhere in its rectangle, not only on
// its mark and caption as Qt's do.
template <typename Base> class WholeRectangleButton : public Base {
public:
    using Base::Base;

protected:
    bool hitButton(const QPoint& position) const override { return this->rect().contains(position); }
};

class ButtonControl : public Control {
public:
    QWidget* Create(Window& window, QWidget* parent, const QString& text) override
    {
        // The type is fixed at creation; group boxes get no button, so check messages answer
        // unchecked and image messages answer with nothing.
        type = window.style & BS_TYPEMASK;
        const HWND hwnd = window.handle;
        if (type == BS_GROUPBOX) {
            auto* box = new Hooked<GroupFrame>(text, parent);
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            widget = box;
            return box;
        }
        if (IsCheckType(type)) {
            auto* box = new Hooked<WholeRectangleButton<QCheckBox>>(text, parent);
            box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
            button = box;
        } else if (IsRadioType(type)) {
            auto* radio = new Hooked<WholeRectangleButton<QRadioButton>>(text, parent);
            // Qt's own exclusivity is off; CheckOnlyThisInGroup decides which radio buttons are
            // unchecked, by dialog group rather than by Qt parent.
            radio->setAutoExclusive(false);
            button = radio;
        } else {
            auto* push = new Hooked<QPushButton>(text, parent);
            // Only BS_DEFPUSHBUTTON shows as the default; focus does not move the default to
            // another push button.
            push->setAutoDefault(false);
            push->setDefault(type == BS_DEFPUSHBUTTON);
            button = push;
        }
        // Qt emits pressed before it toggles and emits clicked, so previousCheck holds the state
        // from before the click when Clicked runs.
        QObject::connect(button, &QAbstractButton::pressed, [this] { RememberCheck(); });
        QObject::connect(button, &QAbstractButton::clicked, [this, hwnd] { Clicked(hwnd); });
        widget = button;
        return button;
    }

    QString Text(Window&) override
    {
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            return box->title();
        return button != nullptr ? button->text() : QString();
    }

    void SetText(Window&, const QString& text) override
    {
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            box->setTitle(text);
        else if (button != nullptr)
            button->setText(text);
    }

    LRESULT Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case BM_GETCHECK:
            return CheckState();
        case BM_SETCHECK:
            // Changes only the state: no pressed or clicked signal is emitted, so no BN_CLICKED is
            // sent.
            SetCheckState(wParam);
            MarkPaintPending(window.handle);
            return 0;
        case BM_GETSTATE:
            // BST_PUSHED is added while the button is held down.
            return CheckState() | (button != nullptr && button->isDown() ? BST_PUSHED : 0);
        case BM_CLICK:
            // click() runs the pressed and clicked path, so BN_CLICKED follows as for a mouse
            // click; a disabled button sends nothing.
            if (button != nullptr && button->isEnabled())
                button->click();
            return 0;
        case BM_SETSTYLE:
            // Only the low 16 bits of the style, the button's own, are replaced; window style bits
            // above them, such as WS_CHILD and WS_VISIBLE, stay.
            window.style = (window.style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
            if (auto* push = qobject_cast<QPushButton*>(button))
                push->setDefault((wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            return 0;
        case BM_SETIMAGE:
            return SetImage(wParam, lParam);
        case BM_GETIMAGE:
            return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(icon) : reinterpret_cast<LRESULT>(bitmap);
        case WM_PAINT:
            // Only owner-drawn buttons paint through the parent; the others fall through to the
            // base paint in Control::Handle.
            if (type == BS_OWNERDRAW)
                return PaintOwnerDrawn(window);
            break;
        default:
            break;
        }
        return Control::Handle(window, message, wParam, lParam);
    }

private:
    // Radio buttons have no indeterminate state; a group box, having no button, reads as
    // unchecked.
    WPARAM CheckState() const
    {
        if (auto* box = qobject_cast<QCheckBox*>(button))
            return box->checkState() == Qt::Checked         ? BST_CHECKED
                : box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                            : BST_UNCHECKED;
        if (auto* radio = qobject_cast<QRadioButton*>(button))
            return radio->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return BST_UNCHECKED;
    }

    void SetCheckState(WPARAM state)
    {
        // Any value other than BST_CHECKED or BST_INDETERMINATE unchecks; a radio button treats
        // BST_INDETERMINATE as unchecked.
        if (auto* box = qobject_cast<QCheckBox*>(button))
            box->setCheckState(state == BST_CHECKED ? Qt::Checked
                    : state == BST_INDETERMINATE    ? Qt::PartiallyChecked
                                                    : Qt::Unchecked);
        else if (auto* radio = qobject_cast<QRadioButton*>(button))
            radio->setChecked(state == BST_CHECKED);
    }

    void Clicked(HWND hwnd)
    {
        // The control may already be gone when Qt's signal arrives, so the window is found by
        // handle and nothing is sent if it is missing.
        Window* window = Find(hwnd);
        if (window == nullptr)
            return;
        NoteActivity();
        // Auto check boxes keep Qt's toggle as it is; auto radio buttons check themselves and
        // uncheck the rest of their group.
        if (type == BS_CHECKBOX || type == BS_3STATE || type == BS_RADIOBUTTON) {
            // Plain check boxes and radio buttons leave their state to the program: undo Qt's toggle.
            SetCheckState(previousCheck);
        } else if (type == BS_AUTORADIOBUTTON) {
            CheckOnlyThisInGroup(*window);
        }
        // BN_CLICKED is sent after the state is settled, so the parent reads the final check
        // state.
        NotifyCommand(*window, BN_CLICKED);
    }

    // Radio buttons of one group: from a WS_GROUP button up to the next WS_GROUP control.
    static void CheckOnlyThisInGroup(Window& window)
    {
        // Example: siblings A (WS_GROUP), B, C, D (WS_GROUP); clicking C walks back to A, then
        // checks C and unchecks A and B, stopping at D. With no WS_GROUP before it the walk stops
        // at the first child; siblings of another kind inside the range are skipped without ending
        // it.
        const std::vector<HWND> siblings = ChildrenOf(window.parent);
        std::size_t self = 0;
        for (std::size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i] == window.handle)
                self = i;
        std::size_t first = self;
        while (first > 0 && !(Find(siblings[first])->style & WS_GROUP))
            --first;
        for (std::size_t i = first; i < siblings.size(); ++i) {
            Window* other = Find(siblings[i]);
            if (i > first && (other->style & WS_GROUP))
                break;
            // BM_SETCHECK goes straight to each control's Handle rather than through its window
            // procedure, so a subclassed procedure does not see these changes.
            if (other->kind == Kind::Button && (other->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                other->control->Handle(
                    *other, BM_SETCHECK, other->handle == window.handle ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }

    // Returns the previous handle of the same kind; kinds other than IMAGE_ICON and IMAGE_BITMAP
    // change nothing and return 0. Icons are drawn at 16 by 16 pixels, bitmaps at their own size.
    LRESULT SetImage(WPARAM kind, LPARAM handle)
    {
        if (button == nullptr)
            return 0;
        LRESULT previous = 0;
        if (kind == IMAGE_ICON) {
            previous = reinterpret_cast<LRESULT>(icon);
            icon = reinterpret_cast<HICON>(handle);
            const QPixmap pixmap = PixmapOfIcon(icon, 16);
            button->setIcon(QIcon(pixmap));
            button->setIconSize(QSize(16, 16));
        } else if (kind == IMAGE_BITMAP) {
            previous = reinterpret_cast<LRESULT>(bitmap);
            bitmap = reinterpret_cast<HBITMAP>(handle);
            const QPixmap pixmap = PixmapOfBitmap(bitmap);
            button->setIcon(QIcon(pixmap));
            button->setIconSize(pixmap.size());
        }
        return previous;
    }

    LRESULT PaintOwnerDrawn(Window& window)
    {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(window.id);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (button->isDown() ? ODS_SELECTED : 0) | (button->isEnabled() ? 0 : ODS_DISABLED)
            | (button->hasFocus() ? ODS_FOCUS : 0);
        item.hwndItem = window.handle;
        item.hDC = CurrentPaintDC(window.handle);
        // Client coordinates: the rectangle always starts at 0, 0.
        item.rcItem = RECT{ 0, 0, button->width(), button->height() };
        const LRESULT drawn = window.parent != nullptr ? SendMessageA(window.parent, WM_DRAWITEM,
                                  static_cast<WPARAM>(window.id), reinterpret_cast<LPARAM>(&item))
                                                       : 0;
        // The DC is freed as soon as the parent has answered WM_DRAWITEM, so it is good only
        // during that message.
        FreeDC(item.hDC);
        // A zero result, or no parent to ask, means nothing was drawn, and Qt's own button
        // painting runs instead.
        if (drawn == 0)
            RunBasePaint();
        return 0;
    }

    DWORD type = BS_PUSHBUTTON;
    QWidget* widget = nullptr;
    QAbstractButton* button = nullptr;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
    // The state read at the press; Clicked restores it for BS_CHECKBOX, BS_3STATE and
    // BS_RADIOBUTTON.
    WPARAM previousCheck = BST_UNCHECKED;

public:
    // Plain check boxes and radio buttons restore the state they had before the click.
    void RememberCheck() { previousCheck = CheckState(); }
};

} // namespace

std::unique_ptr<Control> MakeButton()
{
    return std::make_unique<ButtonControl>();
}

} // namespace uidetail
