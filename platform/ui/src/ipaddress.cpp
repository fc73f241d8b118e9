// "SysIPAddress32": four fields of 0 to 255. An empty field reads as 0; IPM_GETADDRESS returns
// how many fields hold a number. Typing sends EN_CHANGE to the parent.
#include "hooked.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace uidetail {
namespace {

class IpAddressControl : public Control {
public:
    QWidget* Create(Window& window, QWidget* parent, const QString&) override
    {
        frame = new Hooked<QWidget>(parent);
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
        frame->setPalette(palette);
        auto* layout = new QHBoxLayout(frame);
        layout->setContentsMargins(2, 1, 2, 1);
        layout->setSpacing(0);
        const HWND hwnd = window.handle;
        for (int i = 0; i < 4; ++i) {
            auto* field = new QLineEdit(frame);
            field->setFrame(false);
            field->setAlignment(Qt::AlignHCenter);
            field->setMaxLength(3);
            field->setValidator(new QIntValidator(0, 255, field));
            fields[i] = field;
            layout->addWidget(field, 1);
            if (i < 3)
                layout->addWidget(new QLabel(".", frame));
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
                change.iValue = fields[i]->text().isEmpty() ? -1 : fields[i]->text().toInt();
                NotifyParent(*w, change.hdr);
            });
        }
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
        const QStringList parts = text.split('.');
        for (int i = 0; i < 4; ++i)
            fields[i]->setText(i < parts.size() ? parts[i].trimmed() : QString());
    }

    LRESULT Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case IPM_SETADDRESS: {
            const DWORD address = static_cast<DWORD>(lParam);
            Quietly([&] {
                for (int i = 0; i < 4; ++i)
                    fields[i]->setText(QString::number((address >> (24 - 8 * i)) & 0xFF));
            });
            MarkPaintPending(window.handle);
            return TRUE;
        }
        case IPM_GETADDRESS: {
            DWORD address = 0;
            int filled = 0;
            for (int i = 0; i < 4; ++i) {
                const QString text = fields[i]->text();
                const DWORD value = text.isEmpty() ? 0 : std::min(255u, text.toUInt());
                filled += text.isEmpty() ? 0 : 1;
                address |= value << (24 - 8 * i);
            }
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
            if (wParam < 4)
                fields[wParam]->setValidator(new QIntValidator(LOBYTE(static_cast<std::uintptr_t>(lParam)), HIBYTE(static_cast<std::uintptr_t>(lParam)), fields[wParam]));
            return TRUE;
        default:
            return Control::Handle(window, message, wParam, lParam);
        }
    }

    QLineEdit* Field(int i) { return fields[i]; }

private:
    template <class F>
    void Quietly(F change)
    {
        silent = true;
        change();
        silent = false;
    }

    QWidget* frame = nullptr;
    QLineEdit* fields[4] = {};
    bool silent = false;
};

}  // namespace

std::unique_ptr<Control> MakeIpAddress()
{
    return std::make_unique<IpAddressControl>();
}

}  // namespace uidetail
