// "msctls_statusbar32": a bar along the parent's bottom edge with parts, texts, a background
// colour and, with SBARS_TOOLTIPS, a tool tip per part.
#include "hooked.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace uidetail {
namespace {

// right is the part's right edge in client pixels, and -1 means the bar's right edge. flags holds
// the wParam bits above the index byte from SB_SETTEXTA.
struct Part {
    int right = -1;
    QString text;
    QString tip;
    WPARAM flags = 0;
};

class StatusBarWidget : public QWidget {
public:
    using QWidget::QWidget;
    std::function<QString(QPoint)> tipAt;

protected:
    void paintEvent(QPaintEvent*) override
    {
        PaintThroughProcedure(this, [] {});
    }
    bool event(QEvent* e) override
    {
        // Tool-tip events are answered from tipAt. An empty tip hides any tip already showing.
        // Returning true keeps the base class from showing the widget's own tool tip.
        if (e->type() == QEvent::ToolTip && tipAt) {
            auto* help = static_cast<QHelpEvent*>(e);
            const QString tip = tipAt(help->pos());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, this);
            return true;
        }
        return QWidget::event(e);
    }
};

class StatusBarControl : public Control {
public:
    QWidget* Create(Window& window, QWidget* parent, const QString& text) override
    {
        bar = new StatusBarWidget(parent);
        // The bar starts with one part spanning the whole width, whose text is the window text.
        parts.resize(1);
        parts[0].text = text;
        tooltips = (window.style & SBARS_TOOLTIPS) != 0;
        bar->tipAt = [this](QPoint at) { return TipAt(at); };
        return bar;
    }

    void AfterCreate(Window&) override { PlaceAlongBottom(); }

    // The window text is always part 0's text.
    QString Text(Window&) override { return parts.empty() ? QString() : parts[0].text; }
    void SetText(Window&, const QString& text) override
    {
        if (!parts.empty())
            parts[0].text = text;
        bar->update();
    }

    LRESULT Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The low byte of wParam is the part index for the text and tip messages. SB_SETPARTS and
        // SB_GETRECT read wParam whole.
        const int part = static_cast<int>(wParam & 0xFF);
        switch (message) {
        case SB_SETPARTS: {
            const int count = static_cast<int>(wParam);
            const int* edges = reinterpret_cast<const int*>(lParam);
            // On failure the parts stay unchanged. Resizing keeps the texts of surviving parts.
            // With edges {100, 200, -1} the parts cover [0,100), [100,200) and [200, width).
            if (count <= 0 || count > 256 || edges == nullptr)
                return FALSE;
            parts.resize(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                parts[static_cast<std::size_t>(i)].right = edges[i];
            Changed(window);
            return TRUE;
        }
        case SB_GETPARTS: {
            const int count = static_cast<int>(parts.size());
            // At most wParam edges are copied, but the full part count is always returned. Callers
            // can pass a null buffer to learn the count.
            if (int* edges = reinterpret_cast<int*>(lParam))
                for (int i = 0; i < std::min(count, static_cast<int>(wParam)); ++i)
                    edges[i] = parts[static_cast<std::size_t>(i)].right;
            return count;
        }
        case SB_SETTEXTA:
            if (part >= static_cast<int>(parts.size()))
                return FALSE;
            parts[static_cast<std::size_t>(part)].text = Q(reinterpret_cast<LPCSTR>(lParam));
            // The SBT_ flags are kept without the index byte.
            parts[static_cast<std::size_t>(part)].flags = wParam & ~static_cast<WPARAM>(0xFF);
            Changed(window);
            return TRUE;
        case SB_GETTEXTA:
        case SB_GETTEXTLENGTHA: {
            if (part >= static_cast<int>(parts.size()))
                return 0;
            const Part& p = parts[static_cast<std::size_t>(part)];
            const std::string utf8 = U(p.text);
            // The caller's buffer must hold the length plus one byte, as reported by
            // SB_GETTEXTLENGTHA.
            if (message == SB_GETTEXTA && lParam != 0)
                std::memcpy(reinterpret_cast<char*>(lParam), utf8.c_str(), utf8.size() + 1);
            // The low word is the UTF-8 byte length. The high word is the stored flags shifted
            // down by 8.
            return MAKELONG(static_cast<WORD>(utf8.size()), static_cast<WORD>(p.flags >> 8));
        }
        case SB_SETTIPTEXTA:
            if (part >= static_cast<int>(parts.size()))
                return 0;
            parts[static_cast<std::size_t>(part)].tip = Q(reinterpret_cast<LPCSTR>(lParam));
            return 0;
        case SB_GETTIPTEXTA: {
            // The tip index is in the low word and the buffer size is in the high word.
            const int index = LOWORD(wParam);
            if (index >= static_cast<int>(parts.size()))
                return 0;
            CopyOut(
                parts[static_cast<std::size_t>(index)].tip, reinterpret_cast<LPSTR>(lParam), HIWORD(wParam));
            return 0;
        }
        case SB_SETBKCOLOR: {
            // 0xFF000000 is the default-colour value. Passing it clears the custom background, and
            // it is returned as the previous value when none was set.
            const COLORREF previous = background ? RefOf(*background) : 0xFF000000u;
            if (static_cast<COLORREF>(lParam) == 0xFF000000u)
                background.reset();
            else
                background = ColorOf(static_cast<COLORREF>(lParam));
            Changed(window);
            return static_cast<LRESULT>(previous);
        }
        case SB_GETRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (rect == nullptr || static_cast<std::size_t>(wParam) >= parts.size())
                return FALSE;
            const QRect r = PartRect(static_cast<int>(wParam));
            *rect = RECT{ r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
            return TRUE;
        }
        case SB_SIMPLE:
            // Accepted but ignored. The bar keeps drawing its parts.
            return 0;
        case WM_SIZE:
            // Any size the parent gives is overridden by docking along the bottom again.
            PlaceAlongBottom();
            return 0;
        case WM_PAINT:
            Paint();
            return 0;
        default:
            return Control::Handle(window, message, wParam, lParam);
        }
    }

private:
    void Changed(Window& window)
    {
        bar->update();
        // Repaints the widget now and also records a pending paint for the window handle.
        MarkPaintPending(window.handle);
    }

    // The bar takes its parent's width and sits on its bottom edge, whatever it was given.
    void PlaceAlongBottom()
    {
        QWidget* parent = bar->parentWidget();
        if (parent == nullptr)
            return;
        // Height is one text line plus 8 pixels. The bar spans the parent's full width.
        const int height = bar->fontMetrics().height() + 8;
        bar->setGeometry(0, parent->height() - height, parent->width(), height);
    }

    QRect PartRect(int index) const
    {
        int left = 0;
        // Only the last iteration matters: the left edge is the previous part's right edge, or the
        // bar width if that edge is -1. With width 300 and rights {100, -1}, part 1 spans 100 to
        // 300.
        for (int i = 0; i < index; ++i)
            left = parts[static_cast<std::size_t>(i)].right < 0 ? bar->width()
                                                                : parts[static_cast<std::size_t>(i)].right;
        const int right = parts[static_cast<std::size_t>(index)].right < 0
            ? bar->width()
            : parts[static_cast<std::size_t>(index)].right;
        // Edges that run backwards give an empty width rather than a negative one.
        return QRect(left, 0, std::max(0, right - left), bar->height());
    }

    QString TipAt(QPoint at) const
    {
        if (!tooltips)
            return QString();
        // The first part containing the point supplies the tip.
        for (int i = 0; i < static_cast<int>(parts.size()); ++i)
            if (PartRect(i).contains(at))
                return parts[static_cast<std::size_t>(i)].tip;
        return QString();
    }

    void Paint()
    {
        RunBasePaint();
        QPainter p(bar);
        // The custom background from SB_SETBKCOLOR wins over the palette's window colour.
        p.fillRect(bar->rect(), background ? *background : bar->palette().color(QPalette::Window));
        p.setFont(bar->font());
        for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
            // Inset so that neighbouring parts' borders do not touch.
            const QRect r = PartRect(i).adjusted(1, 2, -2, -2);
            const Part& part = parts[static_cast<std::size_t>(i)];
            if (!(part.flags & SBT_NOBORDERS)) {
                p.setPen(bar->palette().color(QPalette::Mid));
                p.drawRect(r);
            }
            p.setPen(bar->palette().color(QPalette::WindowText));
            // A tab in the text centres what follows it; a second one right-aligns.
            const QStringList pieces = part.text.split('\t');
            const QRect inner = r.adjusted(3, 0, -3, 0);
            const Qt::Alignment aligns[] = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight };
            // Each piece is drawn across the whole inner rect with its own alignment, so "a\tb\tc"
            // puts a left, b centred and c right. Pieces after a third tab are not drawn.
            for (int k = 0; k < std::min(3, static_cast<int>(pieces.size())); ++k)
                p.drawText(inner, aligns[k] | Qt::AlignVCenter, pieces[k]);
        }
    }

    StatusBarWidget* bar = nullptr;
    std::vector<Part> parts;
    std::optional<QColor> background;
    bool tooltips = false;
};

} // namespace

std::unique_ptr<Control> MakeStatusBar()
{
    return std::make_unique<StatusBarControl>();
}

} // namespace uidetail
