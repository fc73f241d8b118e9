// "SysAnimate32": plays a clip of the module's animation resources (a strip of frames) in a
// loop. With ACS_AUTOPLAY the clip starts as soon as it is opened; without ACS_CENTER the
// control takes the size of one frame.
#include "hooked.h"

#include <platform/base.h>

#include <QPainter>

namespace uidetail {
namespace {

// Qt paint events go to PaintThroughProcedure with an empty callback; the frames themselves are
// drawn by Paint, which Handle reaches on WM_PAINT.
class AnimationWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        PaintThroughProcedure(this, [] {});
    }
};

class AnimationControl : public Control {
public:
    QWidget* Create(Window& window, QWidget* parent, const QString&) override
    {
        widget = new AnimationWidget(parent);
        timer = new QTimer(widget);
        const HWND hwnd = window.handle;
        // Each tick shows the next frame, wrapping to 0, and counts one step in played; with 4
        // frames and repeat 2, playing from frame 0 stops after 8 steps, back on frame 0.
        QObject::connect(timer, &QTimer::timeout, [this, hwnd] {
            if (frames.empty())
                return;
            ++played;
            frame = (frame + 1) % static_cast<int>(frames.size());
            if (repeat >= 0 && played >= repeat * static_cast<int>(frames.size()))
                timer->stop();
            widget->update();
            MarkPaintPending(hwnd);
        });
        return widget;
    }

    LRESULT Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case ACM_OPENA:
            return Open(window, reinterpret_cast<HINSTANCE>(wParam), reinterpret_cast<LPCSTR>(lParam));
        case ACM_PLAY:
            if (frames.empty())
                return FALSE;
            // Read through LONG so a wParam of -1 stays -1, which the timer treats as looping
            // until ACM_STOP; a repeat of 0 stops after a single step.
            repeat = static_cast<int>(static_cast<LONG>(wParam));
            Play();
            return TRUE;
        case ACM_STOP:
            timer->stop();
            return TRUE;
        case ACM_ISPLAYING:
            return timer->isActive() ? TRUE : FALSE;
        case WM_PAINT:
            Paint(window);
            return 0;
        default:
            return Control::Handle(window, message, wParam, lParam);
        }
    }

    int CurrentFrame() const { return frame; }

private:
    // Any earlier clip is dropped first, so a null name simply closes it, and a failed open leaves
    // no frames, making ACM_PLAY return FALSE. A null module falls back to the window's own.
    LRESULT Open(Window& window, HINSTANCE module, LPCSTR name)
    {
        timer->stop();
        frames.clear();
        frame = 0;
        if (name == nullptr) {
            widget->update();
            return TRUE;
        }
        const AnimationResource* clip = FindAnimation(module != nullptr ? module : window.module, name);
        if (clip == nullptr || clip->frameCount <= 0)
            return FALSE;
        // The whole strip is rendered once and then sliced: 3 frames 32 pixels wide give a
        // 96-pixel-wide picture, cut at x 0, 32 and 64.
        const QPixmap strip
            = RenderPicture(clip->file, clip->frameWidth * clip->frameCount, clip->frameHeight);
        if (strip.isNull())
            return FALSE;
        for (int i = 0; i < clip->frameCount; ++i)
            frames.push_back(strip.copy(i * clip->frameWidth, 0, clip->frameWidth, clip->frameHeight));
        // The frame time is passed through ScaledMilliseconds before it becomes the timer
        // interval.
        timer->setInterval(static_cast<int>(ScaledMilliseconds(clip->frameMs)));
        if (!(window.style & ACS_CENTER))
            widget->resize(clip->frameWidth, clip->frameHeight);
        if (window.style & ACS_AUTOPLAY) {
            repeat = -1;
            Play();
        }
        widget->update();
        return TRUE;
    }

    void Play()
    {
        // Only the step count restarts; the current frame is kept, so playing again resumes where
        // ACM_STOP left off.
        played = 0;
        timer->start();
    }

    void Paint(Window& window)
    {
        // Without ACS_TRANSPARENT the parent is asked for colours as for a static control, and the
        // background is filled only when it supplied one.
        ControlColours colours;
        if (!(window.style & ACS_TRANSPARENT))
            colours = AskControlColours(window, WM_CTLCOLORSTATIC, nullptr);
        RunBasePaint();
        QPainter p(widget);
        if (colours.background)
            p.fillRect(widget->rect(), *colours.background);
        if (frames.empty())
            return;
        const QPixmap& picture = frames[static_cast<std::size_t>(frame)];
        const QPoint at = (window.style & ACS_CENTER)
            ? widget->rect().center() - QPoint(picture.width() / 2, picture.height() / 2)
            : QPoint();
        p.drawPixmap(at, picture);
    }

    AnimationWidget* widget = nullptr;
    QTimer* timer = nullptr;
    std::vector<QPixmap> frames;
    int frame = 0;
    // How many whole passes to play; -1 loops without end.
    int repeat = -1;
    int played = 0;
};

} // namespace

std::unique_ptr<Control> MakeAnimation()
{
    return std::make_unique<AnimationControl>();
}

} // namespace uidetail
