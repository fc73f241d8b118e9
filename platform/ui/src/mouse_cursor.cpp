// The mouse cursor over the windows: every mouse movement asks the window under the mouse (and
// its parents) for a cursor with WM_SETCURSOR, so a program that shows the wait cursor while it
// is busy gets it wherever the mouse goes.
#include "internal.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

namespace uidetail {
namespace {

// The window a mouse event over `widget` belongs to: Qt's inner widgets (a view's viewport,
// an address field's parts) count as their control. Mouse input over a disabled control goes
// to its parent, as on the system.
HWND WindowUnderMouse(QWidget* widget)
{
    Window* w = nullptr;
    for (QWidget* at = widget; at != nullptr && w == nullptr; at = at->parentWidget()) {
        w = FindByWidget(at);
        if (w == nullptr && at->isWindow())
            return nullptr; // a window of its own that is not ours (a menu, a message box)
    }
    while (w != nullptr && !IsWindowEnabled(w->handle))
        w = w->parent != nullptr ? Find(w->parent) : nullptr;
    return w != nullptr ? w->handle : nullptr;
}

class CursorWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove && watched->isWidgetType()) {
            auto* move = static_cast<QMouseEvent*>(e);
            // Qt hands one movement to the parents as copies with the same time stamp.
            if (move->timestamp() != lastMove) {
                lastMove = move->timestamp();
                if (HWND hwnd = WindowUnderMouse(static_cast<QWidget*>(watched)))
                    DeliverSetCursor(hwnd);
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    quint64 lastMove = 0;
};

} // namespace

void DeliverSetCursor(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (w == nullptr)
        return;
    std::vector<HWND> chain;
    for (Window* x = w; x != nullptr; x = x->parent ? Find(x->parent) : nullptr)
        chain.insert(chain.begin(), x->handle);
    for (HWND at : chain) {
        // A procedure may destroy windows of the chain while it answers.
        Window* x = Find(at);
        if (x != nullptr
            && CallProcedure(
                   *x, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE))
                != 0)
            return;
    }
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

void WatchMouseForCursor()
{
    QCoreApplication::instance()->installEventFilter(new CursorWatcher);
}

} // namespace uidetail
