// Device contexts over QPainter and the drawing objects behind HBITMAP, HICON, HBRUSH, HFONT,
// HPEN and HRGN.
#include "internal.h"

#include <optional>

#include <platform/base.h>

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

#include <set>

namespace uidetail {
namespace {

// One record stands behind every handle kind, and the handle is the record's address. The type
// decides which member counts: pixmap for bitmaps, brush, pen, font with described for fonts, rect
// for regions, and iconRender with iconSize for icons.
struct GdiObject {
    enum class Type { Bitmap, Brush, Pen, Font, Icon, Region } type;
    QPixmap pixmap;
    QBrush brush;
    QPen pen;
    QFont font;
    QRect rect;
    // Draws the icon on demand at the pixel size asked for; iconSize is the size used when a
    // caller passes 0.
    std::function<QPixmap(int)> iconRender;
    int iconSize = 32;
    // Stock objects are shared, so DeleteObject reports success for them and leaves them alive.
    bool stock = false;
    // How many context slots hold this object now. SelectObject raises it, and replacing the
    // object or FreeDC lowers it. DeleteObject refuses while it is above zero.
    int selected = 0;
    // A font as the program described it (face, height, weight), whatever Linux face draws it.
    std::optional<LOGFONTA> described;
};

// Handles live until they are deleted or the process ends, as on the system; the registry
// itself is never torn down, so objects still held at exit stay reachable.
std::set<GdiObject*>& Objects()
{
    static auto* objects = new std::set<GdiObject*>;
    return *objects;
}

// A handle counts as valid only while its address is in the registry, so deleted or foreign
// handles give nullptr instead of a dangling record. Callers still check the type themselves.
GdiObject* Object(const void* handle)
{
    auto* o = static_cast<GdiObject*>(const_cast<void*>(handle));
    return Objects().count(o) != 0 ? o : nullptr;
}

GdiObject* NewObject(GdiObject::Type type)
{
    // The initialiser follows the member order: default icon size 32, not stock, selected by no
    // context, no description.
    auto* o = new GdiObject{ type, {}, {}, {}, {}, {}, {}, 32, false, 0, std::nullopt };
    Objects().insert(o);
    return o;
}

// What GetDC draws outside painting: a transparent picture shown over the window's children.
class LayerView : public QWidget {
public:
    // Mouse input passes through to the widgets beneath, and with no system background the
    // transparent parts of the picture let the window show.
    explicit LayerView(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName("corvaneLayer");
    }
    // Sizes the picture to the top-level widget, keeping what was drawn at the top-left. For
    // example, growing from 200x100 to 300x150 keeps the old 200x100 in the corner and leaves the
    // rest transparent, while shrinking crops. The view then covers the parent's whole rectangle.
    void Fit()
    {
        QWidget* top = parentWidget();
        if (picture.size() != top->size()) {
            QPixmap bigger(top->size());
            bigger.fill(Qt::transparent);
            if (!picture.isNull()) {
                QPainter copy(&bigger);
                copy.drawPixmap(0, 0, picture);
            }
            picture = bigger;
        }
        setGeometry(top->rect());
    }
    // The layer's backing store: Draw paints into it through its own QPainter, and paintEvent
    // copies it to the screen unchanged.
    QPixmap picture;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, picture);
    }
};
// The paint in progress of one widget: the painter is made when somebody draws, and ended
// before Qt's own painting runs (Qt makes its own).
struct PaintInProgress {
    HWND hwnd = nullptr;
    QWidget* widget = nullptr;
    std::function<void()> basePaint;
    std::unique_ptr<QPainter> painter;
    // The painter is made on the first draw, so a paint that only runs Qt's base painting never
    // opens one. Every context drawing into this paint shares it.
    QPainter* Painter()
    {
        if (!painter)
            painter = std::make_unique<QPainter>(widget);
        return painter.get();
    }
};
// Stack of the paints under way, pushed and popped by PaintThroughProcedure. Entries point at
// locals in that call's frame and are valid only while it runs.
std::vector<PaintInProgress*> paints;

struct DeviceContext {
    HWND window = nullptr;
    // Paint draws into the widget's paint in progress, Layer into the overlay picture, and Memory
    // into the selected bitmap. Measure draws nothing and serves only text measuring.
    enum class Target { Paint, Layer, Memory, Measure } target = Target::Measure;
    QPoint origin; // where this window's (0,0) lies on the target
    // Set only in Memory contexts, because SelectObject refuses bitmaps for the other targets.
    GdiObject* bitmap = nullptr;
    GdiObject* font = nullptr;
    GdiObject* brush = nullptr;
    GdiObject* pen = nullptr;
    // Used while no font is selected. Window contexts take the window's font; memory contexts take
    // the font of the context they were made from.
    QFont defaultFont;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backColour = RGB(255, 255, 255);
    int backMode = OPAQUE;
    // In the context's own coordinates, since Draw applies it after the origin translation. Empty
    // means unclipped.
    std::optional<QRect> clip;
    // Start of the next LineTo; MoveToEx and every LineTo move it.
    QPoint penPosition;
    // One SaveDC snapshot. The bitmap and pen position are not part of it.
    struct Saved {
        GdiObject* font;
        GdiObject* brush;
        GdiObject* pen;
        COLORREF text, back;
        int mode;
        std::optional<QRect> clip;
    };
    std::vector<Saved> saved;
};

std::set<DeviceContext*>& Contexts()
{
    static auto* contexts = new std::set<DeviceContext*>;
    return *contexts;
}

// The same registry check as Object: a stale or foreign HDC gives nullptr.
DeviceContext* Context(HDC dc)
{
    auto* c = reinterpret_cast<DeviceContext*>(dc);
    return Contexts().count(c) != 0 ? c : nullptr;
}

// The handle is the context's address; FreeDC removes it from the set and deletes it.
HDC NewContext(DeviceContext* c)
{
    Contexts().insert(c);
    return reinterpret_cast<HDC>(c);
}

// Searched from the newest entry, so a nested paint of the same window finds the innermost one.
PaintInProgress* PaintOf(HWND hwnd)
{
    for (auto it = paints.rbegin(); it != paints.rend(); ++it)
        if ((*it)->hwnd == hwnd)
            return *it;
    return nullptr;
}

QFont ContextFont(DeviceContext& c)
{
    return c.font != nullptr ? c.font->font : c.defaultFont;
}

// Runs a drawing operation with a painter on the context's target, its state applied.
template <class F> bool Draw(DeviceContext& c, F op)
{
    // The painter either belongs to the paint, which is shared and so saved and restored, or is
    // owned here on the layer or bitmap and ends with this call.
    QPainter* painter = nullptr;
    std::unique_ptr<QPainter> own;
    Window* w = Find(c.window);
    switch (c.target) {
    case DeviceContext::Target::Paint: {
        PaintInProgress* paint = PaintOf(c.window);
        // The change of target is stored in the context, so later calls on the same context go
        // straight to the layer.
        if (paint == nullptr) {
            // The paint is over: draw on the window's layer instead.
            c.target = DeviceContext::Target::Layer;
            return Draw(c, op);
        }
        painter = paint->Painter();
        // The paint's painter is shared with other contexts and later draws. The restore at the
        // end undoes this context's origin, font, clip and whatever op sets.
        painter->save();
        break;
    }
    case DeviceContext::Target::Layer: {
        if (w == nullptr || !w->widget)
            return false;
        // The layer belongs to the top-level window; controls draw at their offset in it.
        Window* top = w;
        // Climbs through known parents, but stops at a dialog that is its own top-level widget, so
        // such a dialog draws on its own layer rather than its owner's.
        while (top->parent != nullptr && Find(top->parent) != nullptr
            && !(top->kind == Kind::Dialog && top->widget->isWindow()))
            top = Find(top->parent);
        // Each top window gets one layer, made on first use and kept in layerWidget.
        auto* view = dynamic_cast<LayerView*>(top->layerWidget.data());
        if (view == nullptr) {
            view = new LayerView(top->widget);
            top->layerWidget = view;
            view->show();
        }
        // Each draw re-fits the picture to the window's current size and raises the layer above
        // children that may have been added since.
        view->Fit();
        view->raise();
        own = std::make_unique<QPainter>(&view->picture);
        painter = own.get();
        if (top != w)
            painter->translate(w->widget->mapTo(top->widget, QPoint(0, 0)));
        // Schedules a repaint of the layer so the new drawing appears.
        top->layerWidget->update();
        break;
    }
    // Fails until a non-null bitmap is selected, as in a fresh CreateCompatibleDC context.
    case DeviceContext::Target::Memory:
        if (c.bitmap == nullptr || c.bitmap->pixmap.isNull())
            return false;
        own = std::make_unique<QPainter>(&c.bitmap->pixmap);
        painter = own.get();
        break;
    case DeviceContext::Target::Measure:
        return false;
    }
    // The control's offset in the layer is applied first, then the context origin. The clip is set
    // after both, so its coordinates are the context's own.
    painter->translate(c.origin);
    painter->setFont(ContextFont(c));
    if (c.clip)
        painter->setClipRect(*c.clip);
    op(*painter);
    if (c.target == DeviceContext::Target::Paint)
        painter->restore();
    return true;
}

} // namespace

// ---- Paint hooks ------------------------------------------------------------------------------

void PaintThroughProcedure(QWidget* widget, const std::function<void()>& basePaint)
{
    // Widgets with no window record get Qt's painting directly.
    Window* w = FindByWidget(widget);
    if (w == nullptr) {
        basePaint();
        return;
    }
    // Lives on this frame and is pushed so that CurrentPaintDC, BeginPaint and Draw find it during
    // the procedure calls below. It is popped before returning.
    PaintInProgress paint;
    paint.hwnd = w->handle;
    paint.widget = widget;
    paint.basePaint = basePaint;
    paints.push_back(&paint);
    const HWND hwnd = w->handle;
    // Dialogs first receive WM_ERASEBKGND, with a context on this paint as WPARAM. The context is
    // freed right after, whatever the procedure returned.
    if (w->kind == Kind::Dialog) {
        HDC dc = NewWindowDC(hwnd, widget, nullptr, QPoint());
        Context(dc)->target = DeviceContext::Target::Paint;
        if (CallProcedure(*w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0) {
            // Nobody erased: the dialog's colour, or the brush its procedure gives.
        }
        FreeDC(dc);
    }
    // Looked up again because the procedure may have destroyed the window while handling the
    // erase.
    if (Window* again = Find(hwnd))
        CallProcedure(*again, WM_PAINT, 0, 0);
    // Any painter opened by the procedure's drawing ends before the entry is popped. Qt's base
    // painting runs only if the procedure called RunBasePaint during WM_PAINT.
    paint.painter.reset();
    paints.pop_back();
}

void RunBasePaint()
{
    // Acts on the innermost paint. Its painter is ended first because Qt's own painting opens a
    // painter on the same widget, and a device takes one painter at a time. Drawing after the base
    // paint opens a fresh painter.
    if (paints.empty())
        return;
    PaintInProgress* paint = paints.back();
    paint->painter.reset();
    if (paint->basePaint) {
        auto base = paint->basePaint;
        // Cleared before the call, so a nested RunBasePaint from inside the base painting does
        // nothing.
        paint->basePaint = nullptr; // once per paint
        base();
    }
}

// Returns nullptr outside a paint. Otherwise it makes a new context on every call, which the
// caller frees, as EndPaint does.
HDC CurrentPaintDC(HWND hwnd)
{
    PaintInProgress* paint = PaintOf(hwnd);
    if (paint == nullptr)
        return nullptr;
    HDC dc = NewWindowDC(hwnd, paint->widget, nullptr, QPoint());
    Context(dc)->target = DeviceContext::Target::Paint;
    return dc;
}

// The device and painter arguments are not used. The target follows whether the window is painting
// right now, and the font is the one WindowFont finds.
HDC NewWindowDC(HWND hwnd, QPaintDevice*, QPainter*, QPoint origin)
{
    auto* c = new DeviceContext;
    c->window = hwnd;
    c->target = PaintOf(hwnd) != nullptr ? DeviceContext::Target::Paint : DeviceContext::Target::Layer;
    c->origin = origin;
    c->defaultFont = WindowFont(hwnd);
    return NewContext(c);
}

HDC NewLayerDC(HWND hwnd)
{
    HDC dc = NewWindowDC(hwnd, nullptr, nullptr, QPoint());
    Context(dc)->target = DeviceContext::Target::Layer;
    return dc;
}

void FreeDC(HDC dc)
{
    DeviceContext* c = Context(dc);
    if (c == nullptr)
        return;
    // Selections end with the context, so these objects can be deleted once no other context holds
    // them.
    for (GdiObject* o : { c->bitmap, c->font, c->brush, c->pen })
        if (o != nullptr && o->selected > 0)
            --o->selected;
    Contexts().erase(c);
    delete c;
}

// Sends the colour message to the parent, with a context on the control as WPARAM and the control
// as LPARAM, and turns what the parent set into colours. A control with no known parent gets
// default ControlColours.
ControlColours AskControlColours(Window& control, UINT message, QPainter*)
{
    ControlColours colours;
    Window* parent = control.parent != nullptr ? Find(control.parent) : nullptr;
    if (parent == nullptr)
        return colours;
    HDC dc = NewWindowDC(control.handle, nullptr, nullptr, QPoint());
    DeviceContext* c = Context(dc);
    // Kept so that changes the procedure made can be told apart from the defaults.
    const COLORREF initialText = c->textColour;
    const COLORREF initialBack = c->backColour;
    const LRESULT result = CallProcedure(
        *parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control.handle));
    // Checked again because the procedure may have released the context.
    if ((c = Context(dc)) != nullptr) {
        // When a brush comes back, it becomes the background and the text colour is taken even if
        // unchanged. The text background is taken only in opaque mode.
        if (result != 0 && IsBrush(reinterpret_cast<HBRUSH>(result))) {
            colours.background = BrushOf(reinterpret_cast<HBRUSH>(result));
            colours.text = ColorOf(c->textColour);
            if (c->backMode == OPAQUE)
                colours.textBackground = ColorOf(c->backColour);
        } else {
            // With no brush returned, only colours the procedure changed override the control's
            // own, and transparent mode suppresses the text background.
            if (c->textColour != initialText)
                colours.text = ColorOf(c->textColour);
            if (c->backColour != initialBack && c->backMode == OPAQUE)
                colours.textBackground = ColorOf(c->backColour);
        }
    }
    FreeDC(dc);
    return colours;
}

// ---- Conversions ----------------------------------------------------------------------------

QColor ColorOf(COLORREF colour)
{
    // Takes the three colour bytes, with full opacity.
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}
COLORREF RefOf(const QColor& colour)
{
    return RGB(
        static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}

bool IsBrush(HBRUSH brush)
{
    GdiObject* o = Object(brush);
    return o != nullptr && o->type == GdiObject::Type::Brush;
}

QBrush BrushOf(HBRUSH brush)
{
    GdiObject* o = Object(brush);
    // Gives an empty QBrush for anything that is not a brush handle.
    return o != nullptr && o->type == GdiObject::Type::Brush ? o->brush : QBrush();
}

QFont FontOfHandle(HFONT font)
{
    GdiObject* o = Object(font);
    // Non-font handles fall back to the application font.
    return o != nullptr && o->type == GdiObject::Type::Font ? o->font : QApplication::font();
}

HFONT NewFontHandle(const QFont& font, const LOGFONTA* described)
{
    GdiObject* o = NewObject(GdiObject::Type::Font);
    o->font = font;
    // The description is copied, so GetObjectA can later return exactly what the program asked
    // for.
    if (described != nullptr)
        o->described = *described;
    return reinterpret_cast<HFONT>(o);
}

QPixmap PixmapOfBitmap(HBITMAP bitmap)
{
    GdiObject* o = Object(bitmap);
    return o != nullptr && o->type == GdiObject::Type::Bitmap ? o->pixmap : QPixmap();
}

HBITMAP NewBitmapHandle(const QPixmap& pixmap)
{
    GdiObject* o = NewObject(GdiObject::Type::Bitmap);
    o->pixmap = pixmap;
    return reinterpret_cast<HBITMAP>(o);
}

QPixmap PixmapOfIcon(HICON icon, int size)
{
    GdiObject* o = Object(icon);
    if (o == nullptr || o->type != GdiObject::Type::Icon || !o->iconRender)
        return QPixmap();
    // A size of 0 or less uses the icon's own size. Non-icons and icons with no renderer give an
    // empty pixmap.
    return o->iconRender(size > 0 ? size : o->iconSize);
}

HICON NewIconHandle(std::function<QPixmap(int)> render, int largeSize)
{
    GdiObject* o = NewObject(GdiObject::Type::Icon);
    o->iconRender = std::move(render);
    o->iconSize = largeSize;
    return reinterpret_cast<HICON>(o);
}

namespace {

// The bitmap face dialogs were laid out in; its stand-in has the widths of the TrueType faces.
bool IsBitmapSansFace(const std::string& faceName)
{
    // An empty face name counts as this face too.
    return faceName.empty() || EqualsNoCase(faceName, "MS Sans Serif")
        || EqualsNoCase(faceName, "MS Shell Dlg");
}

QFont StandInFont(const std::string& faceName, int pixelHeight)
{
    // Liberation has the widths of the faces the system's templates name; DejaVu, which is
    // always here, is wider, so texts fit their boxes only with the former.
    QStringList families{ "Liberation Sans", "DejaVu Sans" };
    // Serif and mono names pick those families, and every other name is drawn as sans. Qt uses the
    // first listed family it finds.
    if (EqualsNoCase(faceName, "Times New Roman") || EqualsNoCase(faceName, "Times")
        || EqualsNoCase(faceName, "Serif"))
        families = { "Liberation Serif", "DejaVu Serif" };
    else if (EqualsNoCase(faceName, "Courier") || EqualsNoCase(faceName, "Courier New"))
        families = { "Liberation Mono", "DejaVu Sans Mono" };
    QFont font;
    font.setFamilies(families);
    // Clamped to at least one pixel.
    font.setPixelSize(std::max(1, pixelHeight));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The +36 is half of 72, so the result rounds to the nearest pixel: 8 points gives 804/72 = 11,
// and 9 points gives 900/72 = 12.
int DialogPixels(WORD points)
{
    // Points at 96 pixels per inch, independent of the screen, so layouts are the same everywhere.
    return (points * 96 + 36) / 72;
}

} // namespace

QFont FontFor(const std::string& faceName, int pixelHeight, bool bold, bool italic)
{
    // The bitmap sans face is about a tenth narrower than the TrueType widths of its stand-in:
    // drawn that much smaller, texts keep the room their templates give them ("Serial port"
    // in 32 units).
    const int drawn = IsBitmapSansFace(faceName) ? (pixelHeight * 10 + 5) / 11 : pixelHeight;
    QFont font = StandInFont(faceName, drawn);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont DialogFont(const std::string& faceName, WORD points)
{
    return FontFor(faceName, DialogPixels(points));
}

// The description records the undrawn height, for example -11 for 8 points even when FontFor draws
// the bitmap sans face at 10. The negative height marks a character height in pixels.
LOGFONTA DescribeDialogFont(const std::string& faceName, WORD points)
{
    LOGFONTA described;
    described.lfHeight = -DialogPixels(points);
    described.lfWeight = FW_NORMAL;
    CopyTextBounded(described.lfFaceName, sizeof described.lfFaceName, sizeof described.lfFaceName, faceName);
    return described;
}

DialogBaseUnits DialogUnitsOfFace(const std::string& faceName, WORD points)
{
    // Measured at the face's full size, as the original face measures (6 x 13 at 8 points).
    const QFontMetricsF metrics(StandInFont(faceName, DialogPixels(points)));
    // The average width of the 52 letters, rounded, as the dialog manager measures it; the
    // height with ascent and descent each rounded up, as the system's text metrics give it.
    const qreal letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The advance is halved over 52 letters with rounding. For example, an advance of 312 gives
    // 312/26 = 12, then (12+1)/2 = 6.
    const int width = (static_cast<int>(letters) / 26 + 1) / 2;
    return DialogBaseUnits{ width,
        static_cast<int>(std::ceil(metrics.ascent()) + std::ceil(metrics.descent())) };
}

QFont WindowFont(HWND hwnd)
{
    // Walks from the window up through its parents and takes the first font set. With none, it
    // uses 8-point MS Sans Serif.
    for (Window* w = Find(hwnd); w != nullptr; w = w->parent ? Find(w->parent) : nullptr)
        if (w->font != nullptr)
            return FontOfHandle(w->font);
    return DialogFont("MS Sans Serif", 8);
}

} // namespace uidetail

using namespace uidetail;

// ---- Contexts -------------------------------------------------------------------------------

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    // Inside a paint this returns that paint's context; otherwise it returns a GetDC context. The
    // paint rectangle is the whole client area, not the invalid part, and fErase is always FALSE.
    return OnUi([&]() -> HDC {
        HDC dc = CurrentPaintDC(hwnd);
        if (dc == nullptr)
            dc = GetDC(hwnd);
        if (paint != nullptr) {
            paint->hdc = dc;
            paint->fErase = FALSE;
            RECT r;
            GetClientRect(hwnd, &r);
            paint->rcPaint = r;
        }
        return dc;
    });
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    // Frees whichever context BeginPaint gave, including a GetDC one.
    if (paint != nullptr)
        OnUi([&] { FreeDC(paint->hdc); });
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    return OnUi([&]() -> HDC {
        // An unknown non-null window fails. A null window gives a Measure context, which can
        // measure text but draws nothing.
        if (hwnd != nullptr && Find(hwnd) == nullptr)
            return nullptr;
        HDC dc = NewWindowDC(hwnd, nullptr, nullptr, QPoint());
        if (hwnd == nullptr)
            Context(dc)->target = DeviceContext::Target::Measure;
        else if (PaintOf(hwnd) == nullptr)
            Context(dc)->target = DeviceContext::Target::Layer;
        return dc;
    });
}

int ReleaseDC(HWND, HDC dc)
{
    // The window argument is ignored; only a live context gives 1.
    return OnUi([&]() -> int {
        if (Context(dc) == nullptr)
            return 0;
        FreeDC(dc);
        return 1;
    });
}

HDC CreateCompatibleDC(HDC dc)
{
    return OnUi([&]() -> HDC {
        // Starts with no bitmap, so drawing fails until SelectObject gives it one. The font comes
        // from the source context, or 8-point MS Sans Serif when there is none.
        auto* c = new DeviceContext;
        c->target = DeviceContext::Target::Memory;
        if (DeviceContext* from = Context(dc))
            c->defaultFont = ContextFont(*from);
        else
            c->defaultFont = DialogFont("MS Sans Serif", 8);
        return NewContext(c);
    });
}

BOOL DeleteDC(HDC dc)
{
    return OnUi([&]() -> BOOL {
        if (Context(dc) == nullptr)
            return FALSE;
        FreeDC(dc);
        return TRUE;
    });
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL)
{
    return OnUi([&]() -> BOOL {
        // The erase flag is ignored. RECT's right and bottom are exclusive, so the width is right
        // minus left.
        QWidget* widget = WidgetOf(hwnd);
        if (widget == nullptr)
            return FALSE;
        if (rect != nullptr)
            widget->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
        else
            widget->update();
        MarkPaintPending(hwnd);
        return TRUE;
    });
}

BOOL UpdateWindow(HWND hwnd)
{
    return OnUi([&]() -> BOOL {
        QWidget* widget = WidgetOf(hwnd);
        if (widget == nullptr)
            return FALSE;
        // repaint paints synchronously. A hidden widget is not painted, but the call still returns
        // TRUE.
        if (widget->isVisible())
            widget->repaint();
        return TRUE;
    });
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags)
{
    // The region is ignored; only the rectangle and the two flags are used.
    InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_UPDATENOW)
        UpdateWindow(hwnd);
    return TRUE;
}

// ---- Objects --------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int which)
{
    return OnUi([&]() -> HGDIOBJ {
        // Each stock index gets one object, made on first request and flagged stock.
        static auto* stock = new std::map<int, GdiObject*>;
        GdiObject*& o = (*stock)[which];
        if (o == nullptr) {
            switch (which) {
            case WHITE_BRUSH:
            case LTGRAY_BRUSH:
            case GRAY_BRUSH:
            case BLACK_BRUSH:
            case NULL_BRUSH: {
                o = NewObject(GdiObject::Type::Brush);
                // The table is indexed by the stock constant itself, so its order follows those
                // constants. NULL_BRUSH never reaches it.
                const QColor colours[] = { Qt::white, QColor(192, 192, 192), QColor(128, 128, 128),
                    QColor(64, 64, 64), Qt::black };
                o->brush = which == NULL_BRUSH ? QBrush(Qt::NoBrush) : QBrush(colours[which]);
                break;
            }
            case WHITE_PEN:
            case BLACK_PEN:
                o = NewObject(GdiObject::Type::Pen);
                o->pen = QPen(which == WHITE_PEN ? Qt::white : Qt::black);
                break;
            case DEFAULT_GUI_FONT:
                o = NewObject(GdiObject::Type::Font);
                o->font = DialogFont("MS Sans Serif", 8);
                o->described = DescribeDialogFont("MS Sans Serif", 8);
                break;
            default:
                // Unknown indices leave a null cache entry, so a later call checks again.
                return nullptr;
            }
            o->stock = true;
        }
        return o;
    });
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    return OnUi([&]() -> HBRUSH {
        GdiObject* o = NewObject(GdiObject::Type::Brush);
        o->brush = QBrush(ColorOf(colour));
        return reinterpret_cast<HBRUSH>(o);
    });
}

HPEN CreatePen(int, int width, COLORREF colour)
{
    return OnUi([&]() -> HPEN {
        GdiObject* o = NewObject(GdiObject::Type::Pen);
        // The style is ignored, and widths below 1 become 1.
        o->pen = QPen(ColorOf(colour), std::max(1, width));
        return reinterpret_cast<HPEN>(o);
    });
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    return OnUi([&]() -> HBITMAP {
        if (width <= 0 || height <= 0)
            return nullptr;
        QPixmap pixmap(width, height);
        // Filled because a new QPixmap's contents are undefined.
        pixmap.fill(Qt::black);
        return NewBitmapHandle(pixmap);
    });
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
    DWORD pitchAndFamily, LPCSTR faceName)
{
    return OnUi([&]() -> HFONT {
        // A negative height is taken as pixels, 0 gives 13, and a positive height is scaled: 16
        // gives 16*4/5 + 1 = 13.
        const int pixels = height < 0 ? -height : (height == 0 ? 13 : height * 4 / 5 + 1);
        // A null face becomes empty and is treated as the bitmap sans face. Only weights of
        // FW_BOLD and above are drawn bold.
        QFont font = FontFor(faceName ? faceName : "", pixels, weight >= FW_BOLD, italic != 0);
        font.setUnderline(underline != 0);
        font.setStrikeOut(strikeOut != 0);
        // Programs read a font back to derive another one (a bold copy): they get what they
        // asked for, so the copy is the same face and size.
        LOGFONTA described;
        described.lfHeight = height;
        described.lfWidth = width;
        described.lfEscapement = escapement;
        described.lfOrientation = orientation;
        described.lfWeight = weight;
        described.lfItalic = italic != 0 ? 1 : 0;
        described.lfUnderline = underline != 0 ? 1 : 0;
        described.lfStrikeOut = strikeOut != 0 ? 1 : 0;
        described.lfCharSet = static_cast<BYTE>(charSet);
        described.lfOutPrecision = static_cast<BYTE>(outPrecision);
        described.lfClipPrecision = static_cast<BYTE>(clipPrecision);
        described.lfQuality = static_cast<BYTE>(quality);
        described.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
        CopyTextBounded(described.lfFaceName, sizeof described.lfFaceName, sizeof described.lfFaceName,
            faceName != nullptr ? faceName : "");
        return NewFontHandle(font, &described);
    });
}

HFONT CreateFontIndirectA(const LOGFONTA* f)
{
    if (f == nullptr)
        return nullptr;
    // Copying 32 bytes into a zeroed 33-byte buffer keeps the name terminated even when the
    // structure's field fills all 32 bytes.
    char face[33] = {};
    std::memcpy(face, f->lfFaceName, 32);
    return CreateFontA(f->lfHeight, f->lfWidth, f->lfEscapement, f->lfOrientation, f->lfWeight, f->lfItalic,
        f->lfUnderline, f->lfStrikeOut, f->lfCharSet, f->lfOutPrecision, f->lfClipPrecision, f->lfQuality,
        f->lfPitchAndFamily, face);
}

int GetObjectA(HGDIOBJ object, int size, void* buffer)
{
    // A null buffer asks for the needed size, and a buffer too small gives 0. Types other than
    // bitmaps and fonts give 0.
    return OnUi([&]() -> int {
        GdiObject* o = Object(object);
        if (o == nullptr)
            return 0;
        if (o->type == GdiObject::Type::Bitmap) {
            if (buffer == nullptr)
                return sizeof(BITMAP);
            if (size < static_cast<int>(sizeof(BITMAP)))
                return 0;
            BITMAP bm;
            bm.bmWidth = o->pixmap.width();
            bm.bmHeight = o->pixmap.height();
            // Reported as 32 bits per pixel whatever the pixmap's depth, so bmWidthBytes is width
            // times 4.
            bm.bmBitsPixel = 32;
            bm.bmWidthBytes = bm.bmWidth * 4;
            *static_cast<BITMAP*>(buffer) = bm;
            return sizeof(BITMAP);
        }
        if (o->type == GdiObject::Type::Font) {
            if (buffer == nullptr)
                return sizeof(LOGFONTA);
            if (size < static_cast<int>(sizeof(LOGFONTA)))
                return 0;
            // A font made with a description reads back unchanged, so a derived copy keeps the
            // face and height asked for.
            if (o->described) {
                *static_cast<LOGFONTA*>(buffer) = *o->described;
                return sizeof(LOGFONTA);
            }
            // Without a description, the LOGFONTA is rebuilt from the QFont: the pixel height
            // negated, bold or normal weight, and the family Qt reports.
            LOGFONTA lf;
            lf.lfHeight = -o->font.pixelSize();
            lf.lfWeight = o->font.bold() ? FW_BOLD : FW_NORMAL;
            lf.lfItalic = o->font.italic() ? 1 : 0;
            CopyTextBounded(lf.lfFaceName, sizeof lf.lfFaceName, sizeof lf.lfFaceName, U(o->font.family()));
            *static_cast<LOGFONTA*>(buffer) = lf;
            return sizeof(LOGFONTA);
        }
        return 0;
    });
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    return OnUi([&]() -> HGDIOBJ {
        DeviceContext* c = Context(dc);
        GdiObject* o = Object(object);
        if (c == nullptr || o == nullptr)
            return nullptr;
        GdiObject** slot = nullptr;
        switch (o->type) {
        case GdiObject::Type::Bitmap:
            // Bitmaps go only into memory contexts. For other targets the call fails and leaves
            // the context unchanged.
            if (c->target != DeviceContext::Target::Memory)
                return nullptr;
            slot = &c->bitmap;
            break;
        case GdiObject::Type::Font:
            slot = &c->font;
            break;
        case GdiObject::Type::Brush:
            slot = &c->brush;
            break;
        case GdiObject::Type::Pen:
            slot = &c->pen;
            break;
        case GdiObject::Type::Region:
            // The region's rectangle is copied into the clip, so later changes to the region have
            // no effect. The SIMPLEREGION value comes back in place of a handle, and no selection
            // count changes.
            c->clip = o->rect;
            return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(SIMPLEREGION));
        default:
            return nullptr;
        }
        // Selecting the object already in the slot lowers and then raises its own count, leaving
        // it unchanged, and returns that object.
        GdiObject* previous = *slot;
        if (previous != nullptr)
            --previous->selected;
        *slot = o;
        ++o->selected;
        // A slot's first selection returns the default object of its kind. Bitmaps share one 1x1
        // stock bitmap made on first use; the other kinds use stock objects.
        if (previous == nullptr) {
            // Selecting into a fresh context returns its default object, as a handle the caller
            // may select back.
            if (o->type == GdiObject::Type::Bitmap) {
                static GdiObject* defaultBitmap = nullptr;
                if (defaultBitmap == nullptr) {
                    defaultBitmap = NewObject(GdiObject::Type::Bitmap);
                    defaultBitmap->pixmap = QPixmap(1, 1);
                    defaultBitmap->stock = true;
                }
                return defaultBitmap;
            }
            if (o->type == GdiObject::Type::Font)
                return GetStockObject(DEFAULT_GUI_FONT);
            if (o->type == GdiObject::Type::Brush)
                return GetStockObject(WHITE_BRUSH);
            return GetStockObject(BLACK_PEN);
        }
        return previous;
    });
}

BOOL DeleteObject(HGDIOBJ object)
{
    return OnUi([&]() -> BOOL {
        GdiObject* o = Object(object);
        if (o == nullptr)
            return FALSE;
        // Stock objects report success and stay alive.
        if (o->stock)
            return TRUE;
        // Objects still selected are refused, and so are icons, which only DestroyIcon deletes.
        if (o->selected > 0 || o->type == GdiObject::Type::Icon)
            return FALSE;
        Objects().erase(o);
        delete o;
        return TRUE;
    });
}

BOOL DestroyIcon(HICON icon)
{
    return OnUi([&]() -> BOOL {
        GdiObject* o = Object(icon);
        if (o == nullptr || o->type != GdiObject::Type::Icon)
            return FALSE;
        // Icons never enter a context slot, because SelectObject rejects them, so no selection
        // count applies.
        Objects().erase(o);
        delete o;
        return TRUE;
    });
}

SIZE IconSize(HICON icon)
{
    return OnUi([&]() -> SIZE {
        GdiObject* o = Object(icon);
        if (o == nullptr || o->type != GdiObject::Type::Icon)
            return SIZE{};
        return SIZE{ o->iconSize, o->iconSize };
    });
}

// ---- Drawing --------------------------------------------------------------------------------

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD)
{
    return OnUi([&]() -> BOOL {
        DeviceContext* d = Context(dest);
        DeviceContext* s = Context(source);
        // The source must be a memory context with a bitmap. The raster operation is ignored, and
        // the copied area is drawn at (x, y) unscaled.
        if (d == nullptr || s == nullptr || s->target != DeviceContext::Target::Memory
            || s->bitmap == nullptr)
            return FALSE;
        const QPixmap copy = s->bitmap->pixmap.copy(sourceX, sourceY, width, height);
        return Draw(*d, [&](QPainter& p) { p.drawPixmap(x, y, copy); }) ? TRUE : FALSE;
    });
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT)
{
    return OnUi([&]() -> BOOL {
        DeviceContext* c = Context(dc);
        GdiObject* o = Object(icon);
        if (c == nullptr || o == nullptr || o->type != GdiObject::Type::Icon)
            return FALSE;
        // With width 0, a 32-pixel icon renders and draws at 32x32. With width 48 and height 0, it
        // renders at 48 and draws at 48x48.
        const int size = width > 0 ? width : o->iconSize;
        const QPixmap pixmap = o->iconRender(size);
        return Draw(*c,
                   [&](QPainter& p) {
                       p.drawPixmap(
                           QRect(x, y, width > 0 ? width : size, height > 0 ? height : size), pixmap);
                   })
            ? TRUE
            : FALSE;
    });
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

static QRect ToQRect(const RECT& r)
{
    // RECT's right and bottom are exclusive: {10, 10, 20, 30} becomes a 10x20 QRect at (10, 10).
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (rect == nullptr)
        return 0;
    return OnUi([&]() -> int {
        DeviceContext* c = Context(dc);
        if (c == nullptr || !IsBrush(brush))
            return 0;
        const QBrush b = BrushOf(brush);
        // The brush is used as it is, so a NULL_BRUSH fills nothing.
        return Draw(*c, [&](QPainter& p) { p.fillRect(ToQRect(*rect), b); }) ? 1 : 0;
    });
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (rect == nullptr)
        return 0;
    return OnUi([&]() -> int {
        DeviceContext* c = Context(dc);
        if (c == nullptr || !IsBrush(brush))
            return 0;
        // Only the brush's colour is used, as a one-pixel pen.
        const QColor colour = BrushOf(brush).color();
        return Draw(*c,
                   [&](QPainter& p) {
                       p.setPen(colour);
                       p.setBrush(Qt::NoBrush);
                       // A one-pixel outline of a QRect covers one pixel more than its size, so
                       // RECT {0, 0, 10, 10} draws a 9x9 rectangle that spans columns and rows 0
                       // to 9.
                       p.drawRect(ToQRect(*rect).adjusted(0, 0, -1, -1));
                   })
            ? 1
            : 0;
    });
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    return OnUi([&]() -> BOOL {
        DeviceContext* c = Context(dc);
        if (c == nullptr)
            return FALSE;
        return Draw(*c, [&](QPainter& p) {
            // With nothing selected, the pen is black and the brush white.
            p.setPen(c->pen ? c->pen->pen : QPen(Qt::black));
            p.setBrush(c->brush ? c->brush->brush : QBrush(Qt::white));
            // Trimmed by one for the same reason as in FrameRect: Rectangle(dc, 0, 0, 10, 10)
            // outlines pixels 0 to 9.
            p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
        });
    });
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    return OnUi([&]() -> BOOL {
        DeviceContext* c = Context(dc);
        if (c == nullptr)
            return FALSE;
        // The old position is reported before it is replaced.
        if (previous != nullptr)
            *previous = POINT{ c->penPosition.x(), c->penPosition.y() };
        c->penPosition = QPoint(x, y);
        return TRUE;
    });
}

BOOL LineTo(HDC dc, int x, int y)
{
    return OnUi([&]() -> BOOL {
        DeviceContext* c = Context(dc);
        if (c == nullptr)
            return FALSE;
        // The position moves before drawing, so it moves even when Draw fails, for example on a
        // Measure context.
        const QPoint from = c->penPosition;
        c->penPosition = QPoint(x, y);
        return Draw(*c, [&](QPainter& p) {
            p.setPen(c->pen ? c->pen->pen : QPen(Qt::black));
            p.drawLine(from, QPoint(x, y));
        });
    });
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    return OnUi([&]() -> BOOL {
        DeviceContext* c = Context(dc);
        // Fewer than two points are rejected.
        if (c == nullptr || points == nullptr || count < 2)
            return FALSE;
        QPolygon polygon;
        for (int i = 0; i < count; ++i)
            polygon << QPoint(points[i].x, points[i].y);
        return Draw(*c, [&](QPainter& p) {
            p.setPen(c->pen ? c->pen->pen : QPen(Qt::black));
            p.setBrush(c->brush ? c->brush->brush : QBrush(Qt::white));
            p.drawPolygon(polygon);
        });
    });
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    return OnUi([&]() -> COLORREF {
        DeviceContext* c = Context(dc);
        // An unknown context gives all bits set; otherwise the previous colour is returned.
        if (c == nullptr)
            return 0xFFFFFFFFu;
        return std::exchange(c->textColour, colour);
    });
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    return OnUi([&]() -> COLORREF {
        DeviceContext* c = Context(dc);
        if (c == nullptr)
            return 0xFFFFFFFFu;
        return std::exchange(c->backColour, colour);
    });
}

int SetBkMode(HDC dc, int mode)
{
    return OnUi([&]() -> int {
        DeviceContext* c = Context(dc);
        // Modes other than these two are rejected with 0, and the mode stays as it was.
        if (c == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
            return 0;
        return std::exchange(c->backMode, mode);
    });
}

COLORREF GetTextColor(HDC dc)
{
    return OnUi([&]() -> COLORREF {
        DeviceContext* c = Context(dc);
        return c == nullptr ? 0xFFFFFFFFu : c->textColour;
    });
}

COLORREF GetBkColor(HDC dc)
{
    return OnUi([&]() -> COLORREF {
        DeviceContext* c = Context(dc);
        return c == nullptr ? 0xFFFFFFFFu : c->backColour;
    });
}

static QString TextArg(LPCSTR text, int count)
{
    if (text == nullptr)
        return QString();
    // A negative count reads up to the terminating zero. The bytes are decoded as UTF-8.
    return count < 0 ? QString::fromUtf8(text) : QString::fromUtf8(text, count);
}

int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format)
{
    if (rect == nullptr)
        return 0;
    return OnUi([&]() -> int {
        DeviceContext* c = Context(dc);
        if (c == nullptr)
            return 0;
        QString s = TextArg(text, count);
        // Mnemonic markers are removed unless DT_NOPREFIX is given.
        if (!(format & DT_NOPREFIX))
            s = WithoutMnemonics(s);
        int flags = 0;
        flags |= (format & DT_CENTER) ? Qt::AlignHCenter
            : (format & DT_RIGHT)     ? Qt::AlignRight
                                      : Qt::AlignLeft;
        // Vertical alignment applies only to single-line text; multi-line text is always
        // top-aligned.
        if (format & DT_SINGLELINE)
            flags |= (format & DT_VCENTER) ? Qt::AlignVCenter
                : (format & DT_BOTTOM)     ? Qt::AlignBottom
                                           : Qt::AlignTop;
        else
            flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
        const QFontMetrics metrics(ContextFont(*c));
        QRect area = ToQRect(*rect);
        QRect bounds = metrics.boundingRect(area, flags, s);
        // Only right and bottom are adjusted and nothing is drawn. The height is returned, as when
        // drawing.
        if (format & DT_CALCRECT) {
            rect->right = rect->left + bounds.width();
            rect->bottom = rect->top + bounds.height();
            return bounds.height();
        }
        Draw(*c, [&](QPainter& p) {
            // The opaque background covers only the text's bounds within the rectangle, not the
            // whole rectangle.
            if (c->backMode == OPAQUE)
                p.fillRect(bounds.intersected(area), ColorOf(c->backColour));
            p.setPen(ColorOf(c->textColour));
            if (!(format & DT_NOCLIP))
                p.setClipRect(area, Qt::IntersectClip);
            p.drawText(area, flags, s);
        });
        // The height is returned even when Draw fails, for example on a Measure context.
        return bounds.height();
    });
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count)
{
    return OnUi([&]() -> BOOL {
        DeviceContext* c = Context(dc);
        if (c == nullptr)
            return FALSE;
        const QString s = TextArg(text, count);
        const QFontMetrics metrics(ContextFont(*c));
        return Draw(*c, [&](QPainter& p) {
            // y is the top of the text, so the baseline falls at y plus the ascent, and the opaque
            // box is one font height tall.
            const QRect box(x, y, metrics.horizontalAdvance(s), metrics.height());
            if (c->backMode == OPAQUE)
                p.fillRect(box, ColorOf(c->backColour));
            p.setPen(ColorOf(c->textColour));
            p.drawText(QPoint(x, y + metrics.ascent()), s);
        });
    });
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size)
{
    if (size == nullptr)
        return FALSE;
    return OnUi([&]() -> BOOL {
        DeviceContext* c = Context(dc);
        if (c == nullptr)
            return FALSE;
        const QFontMetrics metrics(ContextFont(*c));
        size->cx = metrics.horizontalAdvance(TextArg(text, count));
        // The height is the font's line height, whatever the text.
        size->cy = metrics.height();
        return TRUE;
    });
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm)
{
    if (tm == nullptr)
        return FALSE;
    return OnUi([&]() -> BOOL {
        DeviceContext* c = Context(dc);
        if (c == nullptr)
            return FALSE;
        // Only these five fields are filled; the rest of the structure is left as the caller had
        // it.
        const QFontMetrics metrics(ContextFont(*c));
        tm->tmHeight = metrics.height();
        tm->tmAscent = metrics.ascent();
        tm->tmDescent = metrics.descent();
        tm->tmAveCharWidth = metrics.averageCharWidth();
        tm->tmMaxCharWidth = metrics.maxWidth();
        return TRUE;
    });
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return OnUi([&]() -> HRGN {
        GdiObject* o = NewObject(GdiObject::Type::Region);
        // Built from exclusive corners, as ToQRect does.
        o->rect = QRect(left, top, right - left, bottom - top);
        return reinterpret_cast<HRGN>(o);
    });
}

int SelectClipRgn(HDC dc, HRGN region)
{
    return OnUi([&]() -> int {
        DeviceContext* c = Context(dc);
        if (c == nullptr)
            return ERROR_REGION;
        GdiObject* o = Object(region);
        // A null or unknown region removes clipping and reports SIMPLEREGION.
        if (o == nullptr) {
            c->clip.reset();
            return SIMPLEREGION;
        }
        c->clip = o->rect;
        // An empty rectangle still becomes the clip, which blocks every draw, and reports
        // NULLREGION.
        return o->rect.isEmpty() ? NULLREGION : SIMPLEREGION;
    });
}

int SaveDC(HDC dc)
{
    return OnUi([&]() -> int {
        DeviceContext* c = Context(dc);
        if (c == nullptr)
            return 0;
        // Returns the new depth, counted from 1.
        c->saved.push_back({ c->font, c->brush, c->pen, c->textColour, c->backColour, c->backMode, c->clip });
        return static_cast<int>(c->saved.size());
    });
}

BOOL RestoreDC(HDC dc, int saved)
{
    return OnUi([&]() -> BOOL {
        DeviceContext* c = Context(dc);
        if (c == nullptr || c->saved.empty())
            return FALSE;
        // With three saves, -1 picks index 2 and 2 picks index 1. A count of 0, or a negative one
        // beyond the depth, wraps to a huge index and is rejected below.
        std::size_t index = saved < 0 ? c->saved.size() - static_cast<std::size_t>(-saved)
                                      : static_cast<std::size_t>(saved - 1);
        if (index >= c->saved.size())
            return FALSE;
        const auto s = c->saved[index];
        // The restored snapshot and every later one are dropped, so RestoreDC(dc, 2) after three
        // saves leaves a depth of 1.
        c->saved.resize(index);
        c->font = s.font;
        c->brush = s.brush;
        c->pen = s.pen;
        c->textColour = s.text;
        c->backColour = s.back;
        c->backMode = s.mode;
        c->clip = s.clip;
        return TRUE;
    });
}

int GetDeviceCaps(HDC, int index)
{
    // Always 96, whatever the screen, matching the 96 used by DialogPixels.
    return index == LOGPIXELSX || index == LOGPIXELSY ? 96 : 0;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return OnUi([] {
            QScreen* s = QGuiApplication::primaryScreen();
            // Falls back to 1024x768 when there is no primary screen.
            return s ? s->geometry().width() : 1024;
        });
    case SM_CYSCREEN:
        return OnUi([] {
            QScreen* s = QGuiApplication::primaryScreen();
            return s ? s->geometry().height() : 768;
        });
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

DWORD GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
        return RGB(0, 0, 0);
    default:
        // Every other index gives a light grey.
        return RGB(240, 240, 240);
    }
}

HBRUSH GetSysColorBrush(int index)
{
    return OnUi([&]() -> HBRUSH {
        static auto* brushes = new std::map<int, HBRUSH>;
        HBRUSH& b = (*brushes)[index];
        if (b == nullptr) {
            b = CreateSolidBrush(GetSysColor(index));
            // Flagged stock so DeleteObject leaves the cached brush alive.
            Object(b)->stock = true;
        }
        return b;
    });
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    return OnUi([&]() -> COLORREF {
        DeviceContext* c = Context(dc);
        if (c == nullptr || c->target != DeviceContext::Target::Memory || c->bitmap == nullptr)
            return 0xFFFFFFFFu;
        // The whole pixmap is converted on each call. A point outside it gives all bits set, as
        // for a context that is not a memory context with a bitmap.
        const QImage image = c->bitmap->pixmap.toImage();
        if (!image.rect().contains(x, y))
            return 0xFFFFFFFFu;
        return RefOf(image.pixelColor(x, y));
    });
}
