// "STATIC": text, icons, bitmaps, frames and rectangles. Painting asks the parent for colours
// with WM_CTLCOLORSTATIC; a returned brush fills the control.
#include "hooked.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace uidetail {
namespace {

// Widget behind each static control. It paints through PaintThroughProcedure with an empty
// fallback, and it turns a left click into a call to onClick.
class StaticWidget : public QWidget {
public:
    using QWidget::QWidget;
    // Set by StaticControl::Create. While it is empty, a mouse release does nothing.
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override
    {
        PaintThroughProcedure(this, [] {});
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A click counts only when the left button is released inside the widget. A press that is
        // dragged off the control and released outside it is not a click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
};

class StaticControl : public Control {
public:
    QWidget* Create(Window& window, QWidget* parent, const QString& text) override
    {
        widget = new StaticWidget(parent);
        // Every later decision, in sizing, messages and painting, switches on this type taken from
        // the low style bits.
        type = window.style & SS_TYPEMASK;
        // The handle is captured instead of the Window. At click time the window is looked up
        // again, so a destroyed window sends nothing. SS_NOTIFY is also read at that moment, so a
        // style changed after creation still counts.
        const HWND hwnd = window.handle;
        if (type == SS_ICON) {
            icon = IconFromTemplateText(window.module, text, 32);
            // The control owns the picture only when loading it from the template text succeeded.
            // For picture controls the caption stays empty.
            ownsPicture = icon != nullptr;
        } else if (type == SS_BITMAP) {
            bitmap = BitmapFromTemplateText(window.module, text);
            ownsPicture = bitmap != nullptr;
        } else {
            caption = text;
        }
        widget->onClick = [hwnd] {
            Window* w = Find(hwnd);
            if (w != nullptr && (w->style & SS_NOTIFY))
                NotifyCommand(*w, STN_CLICKED);
        };
        return widget;
    }

    void AfterCreate(Window& window) override
    {
        // Pictures without SS_CENTERIMAGE size the control to the picture, as the system's do.
        if (type == SS_ICON && icon != nullptr && !(window.style & SS_CENTERIMAGE))
            widget->resize(std::max(widget->width(), 32), std::max(widget->height(), 32));
        // A bitmap sets the size exactly, so a larger control can shrink to the bitmap.
        if (type == SS_BITMAP && bitmap != nullptr && !(window.style & SS_CENTERIMAGE))
            widget->resize(PixmapOfBitmap(bitmap).size());
    }

    QString Text(Window&) override { return caption; }
    void SetText(Window&, const QString& text) override
    {
        caption = text;
        widget->update();
    }

    LRESULT Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case STM_SETICON:
            // STM_SETICON carries the handle in wParam, so it is recast into STM_SETIMAGE's form.
            return SetPicture(IMAGE_ICON, static_cast<LPARAM>(wParam));
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(icon);
        case STM_SETIMAGE:
            return SetPicture(wParam, lParam);
        case STM_GETIMAGE:
            // Any kind other than IMAGE_ICON reads the bitmap slot.
            return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(icon) : reinterpret_cast<LRESULT>(bitmap);
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_DESTROY:
            // Pictures the control loaded from its template are its own.
            if (ownsPicture) {
                if (icon != nullptr)
                    DestroyIcon(icon);
                if (bitmap != nullptr)
                    DeleteObject(bitmap);
                // Cleared so that STM_GET* after destruction returns null rather than a freed
                // handle.
                icon = nullptr;
                bitmap = nullptr;
            }
            return 0;
        default:
            return Control::Handle(window, message, wParam, lParam);
        }
    }

private:
    // Returns the previous handle of the given kind. A template-owned picture of that kind is
    // destroyed first, so its handle is never handed back. With an owned icon, STM_SETICON(h)
    // destroys it, returns 0 and stores h. From then on the caller owns what it sets.
    LRESULT SetPicture(WPARAM kind, LPARAM handle)
    {
        LRESULT previous = 0;
        if (ownsPicture) {
            ownsPicture = false;
            if (icon != nullptr && kind == IMAGE_ICON)
                DestroyIcon(icon), icon = nullptr;
            if (bitmap != nullptr && kind == IMAGE_BITMAP)
                DeleteObject(bitmap), bitmap = nullptr;
        }
        if (kind == IMAGE_ICON) {
            previous = reinterpret_cast<LRESULT>(icon);
            icon = reinterpret_cast<HICON>(handle);
        } else {
            previous = reinterpret_cast<LRESULT>(bitmap);
            bitmap = reinterpret_cast<HBITMAP>(handle);
        }
        widget->update();
        return previous;
    }

    bool IsFrameOrRect() const
    {
        // The black, gray and white rects and frames form one contiguous range of style values.
        // The etched frame lies outside that range and is tested on its own.
        return (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || type == SS_ETCHEDFRAME;
    }

    void Paint(Window& window)
    {
        ControlColours colours;
        // Rects and frames never ask the parent, so colours stays empty. They get no background
        // fill and use palette colours only.
        if (!IsFrameOrRect())
            colours = AskControlColours(window, WM_CTLCOLORSTATIC, nullptr);
        RunBasePaint(); // ends any painter the colour request opened on this control
        QPainter p(widget);
        const QRect area = widget->rect();
        if (colours.background)
            p.fillRect(area, *colours.background);
        const QPalette palette = widget->palette();
        switch (type) {
        case SS_BLACKRECT:
            p.fillRect(area, palette.color(QPalette::WindowText));
            return;
        case SS_GRAYRECT:
            p.fillRect(area, palette.color(QPalette::Mid));
            return;
        case SS_WHITERECT:
            p.fillRect(area, palette.color(QPalette::Light));
            return;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
            p.setPen(type == SS_BLACKFRAME ? palette.color(QPalette::WindowText)
                    : type == SS_GRAYFRAME ? palette.color(QPalette::Mid)
                                           : palette.color(QPalette::Light));
            // Shrunk by one pixel so that the right and bottom lines of the one-pixel pen fall
            // inside the widget.
            p.drawRect(area.adjusted(0, 0, -1, -1));
            return;
        case SS_ETCHEDFRAME:
            p.setPen(palette.color(QPalette::Mid));
            // Two offset rectangles give the etched look. On a 100x20 control the dark one spans
            // (0,0) to (98,18) and the light one spans (1,1) to (99,19).
            p.drawRect(area.adjusted(0, 0, -2, -2));
            p.setPen(palette.color(QPalette::Light));
            p.drawRect(area.adjusted(1, 1, -1, -1));
            return;
        case SS_ICON: {
            const QPixmap pixmap = PixmapOfIcon(icon, 32);
            if (!pixmap.isNull()) {
                // Centring example: a 48x48 area has its centre at (23,23), so a 32x32 icon is
                // drawn at (7,7). Without SS_CENTERIMAGE the icon is drawn at the top-left corner.
                const QPoint at = (window.style & SS_CENTERIMAGE)
                    ? area.center() - QPoint(pixmap.width() / 2, pixmap.height() / 2)
                    : QPoint();
                p.drawPixmap(at, pixmap);
            }
            return;
        }
        case SS_BITMAP: {
            const QPixmap pixmap = PixmapOfBitmap(bitmap);
            if (!pixmap.isNull()) {
                const QPoint at = (window.style & SS_CENTERIMAGE)
                    ? area.center() - QPoint(pixmap.width() / 2, pixmap.height() / 2)
                    : QPoint();
                p.drawPixmap(at, pixmap);
            }
            return;
        }
        default:
            break;
        }
        // SS_SIMPLE, SS_LEFTNOWORDWRAP and any other text type align left.
        int flags = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
        flags |= (window.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
        if (type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)
            flags |= Qt::TextWordWrap;
        // Without SS_NOPREFIX, the caption is shown through WithoutMnemonics.
        const QString shown = (window.style & SS_NOPREFIX) ? caption : WithoutMnemonics(caption);
        if (colours.textBackground)
            p.fillRect(p.fontMetrics().boundingRect(area, flags, shown), *colours.textBackground);
        QColor text = colours.text ? *colours.text : palette.color(QPalette::WindowText);
        // A disabled control ignores even a text colour supplied by the parent.
        if (!widget->isEnabled())
            text = palette.color(QPalette::Disabled, QPalette::WindowText);
        p.setPen(text);
        p.setFont(widget->font());
        p.drawText(area, flags, shown);
    }

    StaticWidget* widget = nullptr;
    DWORD type = SS_LEFT;
    QString caption;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
    // True only while the current icon or bitmap came from the template. WM_DESTROY frees only
    // owned pictures.
    bool ownsPicture = false;
};

} // namespace

std::unique_ptr<Control> MakeStatic()
{
    return std::make_unique<StaticControl>();
}

} // namespace uidetail
