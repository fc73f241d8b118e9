// "msctls_progress32": range, position, step. A subclassing program may paint it itself.
#include "hooked.h"

#include <QProgressBar>

namespace uidetail {
namespace {

// Keeps range, position and step itself and mirrors them into the Qt bar through Show, so the
// messages never depend on Qt's own clamping.
class ProgressControl : public Control {
public:
    QWidget* Create(Window& window, QWidget* parent, const QString&) override
    {
        bar = new Hooked<QProgressBar>(parent);
        bar->setTextVisible(false);
        bar->setOrientation((window.style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
        Show();
        return bar;
    }

    LRESULT Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case PBM_SETRANGE: {
            // The old range is packed with low in the low word and high in the high word,
            // truncated to 16 bits even after PBM_SETRANGE32.
            const LRESULT previous = MAKELONG(static_cast<WORD>(low), static_cast<WORD>(high));
            // PBM_SETRANGE limits are unsigned 16-bit, from 0 to 65535. PBM_SETRANGE32 below takes
            // signed 32-bit values. Neither reclamps the current position.
            low = static_cast<int>(LOWORD(static_cast<std::uintptr_t>(lParam)));
            high = static_cast<int>(HIWORD(static_cast<std::uintptr_t>(lParam)));
            Changed(window);
            return previous;
        }
        case PBM_SETRANGE32: {
            const LRESULT previous = MAKELONG(static_cast<WORD>(low), static_cast<WORD>(high));
            low = static_cast<int>(static_cast<LONG>(wParam));
            high = static_cast<int>(static_cast<LONG>(lParam));
            Changed(window);
            return previous;
        }
        case PBM_GETRANGE:
            // A nonzero wParam asks for the low limit, zero for the high one.
            return wParam ? low : high;
        case PBM_SETPOS:
            return SetPosition(window, static_cast<int>(static_cast<LONG>(wParam)));
        case PBM_DELTAPOS:
            return SetPosition(window, position + static_cast<int>(static_cast<LONG>(wParam)));
        case PBM_GETPOS:
            return position;
        case PBM_SETSTEP:
            return std::exchange(step, static_cast<int>(static_cast<LONG>(wParam)));
        case PBM_STEPIT: {
            // Past the top the bar starts again from the bottom.
            int next = position + step;
            // With range 0 to 100, position 95 and step 10, next is 105, which wraps to 0 + 5 = 5.
            // A negative step is not wrapped but clamped by SetPosition.
            if (next > high)
                next = low + (next - high);
            return SetPosition(window, next);
        }
        case PBM_SETBARCOLOR:
        case PBM_SETBKCOLOR: {
            QPalette palette = bar->palette();
            palette.setColor(message == PBM_SETBARCOLOR ? QPalette::Highlight : QPalette::Base,
                ColorOf(static_cast<COLORREF>(lParam)));
            bar->setPalette(palette);
            return 0;
        }
        default:
            return Control::Handle(window, message, wParam, lParam);
        }
    }

private:
    LRESULT SetPosition(Window& window, int value)
    {
        const int previous = position;
        // Taking min and max keeps std::clamp's lower-not-above-upper precondition when high is
        // below low.
        position = std::clamp(value, std::min(low, high), std::max(low, high));
        Changed(window);
        return previous;
    }

    void Changed(Window& window)
    {
        Show();
        // Queues a repaint of the window, so its paint handling runs after every change.
        MarkPaintPending(window.handle);
    }

    // An empty range shows an empty bar (Qt would animate a busy bar).
    void Show()
    {
        if (high <= low) {
            bar->setRange(0, 1);
            bar->setValue(0);
            return;
        }
        bar->setRange(low, high);
        bar->setValue(position);
    }

    QProgressBar* bar = nullptr;
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
};

} // namespace

std::unique_ptr<Control> MakeProgress()
{
    return std::make_unique<ProgressControl>();
}

} // namespace uidetail
