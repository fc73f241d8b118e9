// "SysIPAddress32": four fields of 0 to 255. An empty field reads as 0; IPM_GETADDRESS returns
// how many fields hold a number. Typing sends EN_CHANGE to the parent. Keys move between the
// fields as people expect of an address: "." and Right go on, a third digit goes on, Backspace
// and Left at a field's start go back; a number above the field's range becomes its top.
#include "hooked.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <array>

namespace uidetail {
namespace {

class AddressField : public QLineEdit {
public:
    AddressField(QWidget* parent, std::array<AddressField*, 4>& fields, int index)
        : QLineEdit(parent)
        , m_fields(fields)
        , m_index(index)
    {
        // The validator accepts at most three digits and also the empty text, so a field can be
        // left blank, which is different from holding 0.
        setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), this));
        setMaxLength(3);
    }

    // The bounds are only stored here; they apply at the next Correct, so the text already shown
    // stays as it is until then.
    void SetRange(int low, int high)
    {
        m_low = low;
        m_high = high;
    }

    // Brings a typed number into the field's range; true when the text changed.
    bool Correct()
    {
        // A blank field stays blank, and IPM_GETADDRESS leaves it out of its count of filled
        // fields.
        if (text().isEmpty())
            return false;
        const int value = text().toInt();
        const int corrected = std::clamp(value, m_low, m_high);
        // The text is rewritten even when the number is in range but written differently: "007"
        // becomes "7", and "300" with a top of 255 becomes "255".
        if (corrected == value && text() == QString::number(value))
            return false;
        setText(QString::number(corrected));
        return true;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Shift and keypad are allowed so that a keypad "." or a shifted layout still counts as
        // plain; with Ctrl or Alt held, the key goes to the line edit unchanged.
        const bool plain = (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
        // On a blank field, or while text is selected, the separator is swallowed and focus stays
        // where it is.
        if (plain && (event->text() == "." || event->text() == ",")) {
            if (!text().isEmpty() && !hasSelectedText())
                MoveTo(m_index + 1, true);
            return;
        }
        // Right at the end of the text goes to the next field with the cursor at its start, not to
        // a selection.
        if (plain && event->key() == Qt::Key_Right && !hasSelectedText()
            && cursorPosition() == text().size()) {
            MoveTo(m_index + 1, false, 0);
            return;
        }
        // Left or Backspace at the start goes to the previous field with the cursor at its end;
        // the Backspace deletes nothing there.
        if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Backspace) && !hasSelectedText()
            && cursorPosition() == 0) {
            MoveTo(m_index - 1, false, -1);
            return;
        }
        // Whether the key is a digit is decided before the base handler runs, because the text has
        // changed by the time that handler returns.
        const bool digit = plain && event->text().size() == 1 && event->text()[0].isDigit();
        QLineEdit::keyPressEvent(event);
        // A third digit typed at the end jumps on: typing 3, 0, 0 leaves "255" and selects the
        // next field; in the last field nothing is corrected until focus leaves.
        if (digit && text().size() == 3 && cursorPosition() == 3) {
            Correct();
            MoveTo(m_index + 1, true);
        }
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        // Entering a field by keyboard or by program selects it, so typing replaces it.
        if (event->reason() != Qt::MouseFocusReason)
            selectAll();
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        // Correcting on the way out means an out-of-range number never stays behind once focus
        // goes elsewhere.
        Correct();
        QLineEdit::focusOutEvent(event);
    }

private:
    // `cursor` -1 puts the cursor at the end of the next field's text.
    void MoveTo(int index, bool selectAll, int cursor = 0)
    {
        // Moving past the first or the last field does nothing, and the current field is not
        // corrected either.
        if (index < 0 || index > 3)
            return;
        Correct();
        AddressField* next = m_fields[static_cast<std::size_t>(index)];
        // TabFocusReason makes the next field's focusInEvent select its text; when selectAll is
        // false, the cursor set just after clears that selection.
        next->setFocus(Qt::TabFocusReason);
        if (selectAll)
            next->selectAll();
        else
            next->setCursorPosition(cursor < 0 ? static_cast<int>(next->text().size()) : cursor);
    }

    // The array belongs to IpAddressControl and is shared by all four fields, so each field can
    // reach its neighbours.
    std::array<AddressField*, 4>& m_fields;
    int m_index;
    int m_low = 0;
    int m_high = 255;
};

// Owns the frame that holds four fields with "." labels between them; `silent` keeps
// IPM_SETADDRESS and IPM_CLEARADDRESS from sending notifications.
class IpAddressControl : public Control {
public:
    QWidget* Create(Window& window, QWidget* parent, const QString&) override
    {
        frame = new Hooked<QWidget>(parent);
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        // The frame takes the Base colour so the four borderless fields and the dots look like a
        // single edit box.
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
        frame->setPalette(palette);
        auto* layout = new QHBoxLayout(frame);
        layout->setContentsMargins(2, 1, 2, 1);
        layout->setSpacing(0);
        // Only the handle is captured, and the window is looked up on each change, so nothing is
        // sent once the window is gone.
        const HWND hwnd = window.handle;
        for (int i = 0; i < 4; ++i) {
            auto* field = new AddressField(frame, fields, i);
            field->setFrame(false);
            field->setAlignment(Qt::AlignHCenter);
            fields[static_cast<std::size_t>(i)] = field;
            layout->addWidget(field, 1);
            if (i < 3)
                layout->addWidget(new QLabel(".", frame));
            // Each text change sends EN_CHANGE first and then IPN_FIELDCHANGED with the field's
            // number and value, or -1 when it is blank; SetText is not quiet, so it notifies too.
            QObject::connect(field, &QLineEdit::textChanged, [this, hwnd, i](const QString&) {
                if (silent)
                    return;
                Window* w = Find(hwnd);
                if (w == nullptr)
                    return;
                NotifyCommand(*w, EN_CHANGE);
                NMIPADDRESS change;
                change.hdr.code = IPN_FIELDCHANGED;
                change.iField = i;
                const QString typed = fields[static_cast<std::size_t>(i)]->text();
                change.iValue = typed.isEmpty() ? -1 : typed.toInt();
                NotifyParent(*w, change.hdr);
            });
        }
        // Focusing the control itself sends focus to the first field.
        frame->setFocusProxy(fields[0]);
        return frame;
    }

    QString Text(Window&) override
    {
        QStringList parts;
        for (QLineEdit* field : fields)
            parts << (field->text().isEmpty() ? QString("0") : field->text());
        return parts.join('.');
    }

    void SetText(Window&, const QString& text) override
    {
        // With fewer than four parts the remaining fields are cleared; parts after the fourth are
        // ignored.
        const QStringList parts = text.split('.');
        for (int i = 0; i < 4; ++i)
            fields[i]->setText(i < parts.size() ? parts[i].trimmed() : QString());
    }

    LRESULT Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case IPM_SETADDRESS: {
            // The first field holds the most significant byte: 0xC0A80001 becomes 192, 168, 0, 1.
            const DWORD address = static_cast<DWORD>(lParam);
            Quietly([&] {
                for (int i = 0; i < 4; ++i)
                    fields[i]->setText(QString::number((address >> (24 - 8 * i)) & 0xFF));
            });
            // Nothing is notified, so a repaint is requested here instead.
            MarkPaintPending(window.handle);
            return TRUE;
        }
        case IPM_GETADDRESS: {
            DWORD address = 0;
            int filled = 0;
            for (int i = 0; i < 4; ++i) {
                const QString text = fields[i]->text();
                // Values are capped at 255, not at the field's set range; a blank field adds 0 to
                // the address and nothing to the returned count.
                const DWORD value = text.isEmpty() ? 0 : std::min(255u, text.toUInt());
                filled += text.isEmpty() ? 0 : 1;
                address |= value << (24 - 8 * i);
            }
            // lParam may be null, and the count of filled fields is returned either way.
            if (auto* out = reinterpret_cast<DWORD*>(lParam))
                *out = address;
            return filled;
        }
        case IPM_CLEARADDRESS:
            Quietly([&] {
                for (QLineEdit* field : fields)
                    field->clear();
            });
            return 0;
        case IPM_ISBLANK:
            for (QLineEdit* field : fields)
                if (!field->text().isEmpty())
                    return FALSE;
            return TRUE;
        case IPM_SETFOCUS:
            if (wParam < 4)
                fields[wParam]->setFocus();
            return 0;
        case IPM_SETRANGE:
            // The low byte is the bottom of the range and the high byte its top: 0x6400 gives 0 to
            // 100.
            if (wParam < 4)
                fields[wParam]->SetRange(
                    LOBYTE(static_cast<std::uintptr_t>(lParam)), HIBYTE(static_cast<std::uintptr_t>(lParam)));
            return TRUE;
        default:
            return Control::Handle(window, message, wParam, lParam);
        }
    }

    QLineEdit* Field(int i) { return fields[static_cast<std::size_t>(i)]; }

private:
    // `silent` is set around the change so the textChanged handlers return early; afterwards it is
    // set to false, not restored to its earlier value.
    template <class F> void Quietly(F change)
    {
        silent = true;
        change();
        silent = false;
    }

    QWidget* frame = nullptr;
    // Filled in by Create; every other method uses these fields and so needs Create to have run
    // first.
    std::array<AddressField*, 4> fields = {};
    bool silent = false;
};

} // namespace

std::unique_ptr<Control> MakeIpAddress()
{
    return std::make_unique<IpAddressControl>();
}

} // namespace uidetail
