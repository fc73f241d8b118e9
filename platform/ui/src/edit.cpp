// "EDIT": single-line and multi-line edits. EN_CHANGE follows every change of the text, the
// program's own (WM_SETTEXT) included; the length limit and ES_NUMBER restrict only typing.
#include "hooked.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextBlock>
#include <QTextCursor>

namespace uidetail {
namespace {

// Wraps a Qt line edit or, with ES_MULTILINE, a plain-text edit as the edit control; only one of
// single and multi is set at creation, and every method branches on which one. Multi-line text is
// kept with "\n" and converted to and from the "\r\n" line ends callers see. Changes in either
// widget go through Changed, which marks a repaint and sends EN_CHANGE. For single-line edits,
// TypingRule measures each proposed text against the limit and ES_NUMBER, comparing it with
// accepted, the last text the widget took.
class EditControl : public Control {
public:
    QWidget* Create(Window& window, QWidget* parent, const QString& text) override
    {
        const HWND hwnd = window.handle;
        if (window.style & ES_MULTILINE) {
            multi = new Hooked<QPlainTextEdit>(parent);
            multi->setPlainText(FromWindows(text));
            multi->setReadOnly(window.style & ES_READONLY);
            multi->setLineWrapMode(
                (window.style & WS_HSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            multi->setVerticalScrollBarPolicy(
                (window.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            QObject::connect(multi, &QPlainTextEdit::textChanged, [this, hwnd] { Changed(hwnd); });
            return multi;
        }
        single = new Hooked<QLineEdit>(text, parent);
        single->setReadOnly(window.style & ES_READONLY);
        single->setAlignment((window.style & ES_CENTER) ? Qt::AlignHCenter
                : (window.style & ES_RIGHT)             ? Qt::AlignRight
                                                        : Qt::AlignLeft);
        if (window.style & ES_PASSWORD)
            single->setEchoMode(QLineEdit::Password);
        if (window.style & ES_NUMBER)
            digitsOnly = true;
        single->setFrame(true);
        single->setValidator(new TypingRule(this, single));
        // accepted starts as the creation text, so the first keystroke is compared with it.
        accepted = text;
        QObject::connect(single, &QLineEdit::textChanged, [this, hwnd](const QString& now) {
            // Every change the widget takes, typed or set, becomes TypingRule's new baseline.
            accepted = now;
            Changed(hwnd);
        });
        return single;
    }

    QString Text(Window&) override
    {
        if (multi != nullptr)
            return ToWindows(multi->toPlainText());
        return single->text();
    }

    void SetText(Window& window, const QString& text) override
    {
        const HWND hwnd = window.handle;
        if (multi != nullptr) {
            // Setting the same text again is turned into a direct EN_CHANGE, so each WM_SETTEXT
            // reports a change even when the widget sees none.
            if (multi->toPlainText() == FromWindows(text))
                Changed(hwnd);
            else
                multi->setPlainText(FromWindows(text));
            return;
        }
        if (single->text() == text)
            Changed(hwnd);
        else
            single->setText(text);
    }

    LRESULT Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case EM_SETSEL:
            // Both values go through a signed LONG so that a -1 passed as WPARAM stays -1.
            SetSelection(
                static_cast<int>(static_cast<LONG>(wParam)), static_cast<int>(static_cast<LONG>(lParam)));
            return 0;
        case EM_GETSEL: {
            int start = 0;
            int end = 0;
            Selection(start, end);
            if (wParam != 0)
                *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam != 0)
                *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            // The return value packs both positions into 16-bit halves, so positions above 65535
            // are cut there; the pointer outputs keep the full values.
            return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
        }
        case EM_LIMITTEXT:
            // Zero asks for the largest limit; the stored value is what EM_GETLIMITTEXT returns.
            limit = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(wParam);
            return 0;
        case EM_GETLIMITTEXT:
            return limit;
        case EM_SETREADONLY:
            if (multi != nullptr)
                multi->setReadOnly(wParam != 0);
            else
                single->setReadOnly(wParam != 0);
            // The style bit is kept in step because ApplyColours decides the static look from it.
            window.style = wParam ? (window.style | ES_READONLY) : (window.style & ~ES_READONLY);
            return TRUE;
        case EM_REPLACESEL: {
            const QString text = Q(reinterpret_cast<LPCSTR>(lParam));
            if (multi != nullptr)
                multi->textCursor().insertText(FromWindows(text));
            else
                single->insert(text);
            return 0;
        }
        case EM_GETLINECOUNT:
            // An empty document still counts as one line.
            return multi != nullptr ? std::max(1, multi->document()->blockCount()) : 1;
        case EM_SCROLLCARET:
            if (multi != nullptr)
                multi->ensureCursorVisible();
            return TRUE;
        case WM_PAINT:
            // Colours are asked for before every paint, so a parent's changed answer shows on the
            // next paint.
            ApplyColours(window);
            RunBasePaint();
            return 0;
        default:
            return Control::Handle(window, message, wParam, lParam);
        }
    }

private:
    // Selection offsets are taken on these converted texts, where a multi-line edit's line end
    // counts as one character.
    static QString FromWindows(QString text) { return text.replace("\r\n", "\n"); }
    static QString ToWindows(QString text) { return text.replace("\n", "\r\n"); }

    // A read-only or disabled edit asks for static colours, as the system's edits do.
    void ApplyColours(Window& window)
    {
        QWidget* widget = multi != nullptr ? static_cast<QWidget*>(multi) : single;
        const bool staticLook = (window.style & ES_READONLY) || !widget->isEnabled();
        const ControlColours colours
            = AskControlColours(window, staticLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, nullptr);
        QPalette palette = widget->palette();
        QPalette defaults = widget->parentWidget() ? widget->parentWidget()->palette() : QPalette();
        // Without a brush or text colour in the reply, the parent's palette is used: its Window
        // colour for the static look, its Base colour otherwise.
        palette.setColor(QPalette::Base,
            colours.background ? colours.background->color()
                : staticLook   ? defaults.color(QPalette::Window)
                               : defaults.color(QPalette::Base));
        palette.setColor(QPalette::Text, colours.text ? *colours.text : defaults.color(QPalette::Text));
        // Painting calls this each time, so the palette is only replaced when it differs.
        if (palette != widget->palette())
            widget->setPalette(palette);
    }

    void Changed(HWND hwnd)
    {
        if (Window* window = Find(hwnd)) {
            MarkPaintPending(hwnd);
            NotifyCommand(*window, EN_CHANGE);
        }
    }

    // A start of -1 clears the selection. An end below 0 or past the text means the end of the
    // text, and start is clamped into 0 to length; on "abc", (5, -1) becomes 3 to 3.
    void SetSelection(int start, int end)
    {
        const int length = multi != nullptr ? static_cast<int>(multi->toPlainText().size())
                                            : static_cast<int>(single->text().size());
        if (start == -1) {
            // -1 as start removes the selection.
            if (multi != nullptr) {
                QTextCursor c = multi->textCursor();
                c.clearSelection();
                multi->setTextCursor(c);
            } else {
                single->deselect();
            }
            return;
        }
        if (end < 0 || end > length)
            end = length;
        start = std::clamp(start, 0, length);
        if (multi != nullptr) {
            QTextCursor c = multi->textCursor();
            c.setPosition(start);
            c.setPosition(end, QTextCursor::KeepAnchor);
            multi->setTextCursor(c);
        } else {
            single->setSelection(start, end - start);
        }
    }

    void Selection(int& start, int& end) const
    {
        if (multi != nullptr) {
            const QTextCursor c = multi->textCursor();
            start = c.selectionStart();
            end = c.selectionEnd();
            return;
        }
        if (single->hasSelectedText()) {
            start = single->selectionStart();
            end = single->selectionEnd();
        } else {
            // With no selection, both positions are the cursor position.
            start = end = single->cursorPosition();
        }
    }

    QLineEdit* single = nullptr;
    QPlainTextEdit* multi = nullptr;
    QString accepted; // the text as it stood before the user's change
    // This typing limit stays until EM_LIMITTEXT sets another.
    int limit = 30000;
    bool digitsOnly = false;

    // Held against what the user types only: the program's own texts are never validated.
    class TypingRule : public QValidator {
    public:
        TypingRule(EditControl* owner, QObject* parent)
            : QValidator(parent)
            , edit(owner)
        {
        }
        State validate(QString& input, int&) const override
        {
            // Only growth past the limit is refused, so a text already longer than the limit, set
            // by the program, may still shrink or stay as it is.
            if (input.size() > edit->limit && input.size() > edit->accepted.size())
                return Invalid;
            // ES_NUMBER refuses only new non-digits: with "a1" accepted, typing "a12" passes, but
            // "ab1" does not.
            if (edit->digitsOnly && NonDigits(input) > NonDigits(edit->accepted))
                return Invalid;
            return Acceptable;
        }

    private:
        static qsizetype NonDigits(const QString& text)
        {
            return std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isDigit(); });
        }
        EditControl* edit;
    };
};

} // namespace

std::unique_ptr<Control> MakeEdit()
{
    return std::make_unique<EditControl>();
}

} // namespace uidetail
