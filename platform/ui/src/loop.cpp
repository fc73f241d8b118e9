// The user-interface thread: the QApplication, other threads' calls served in every loop,
// posted messages, WM_QUIT and the paint-only pump.
#include "internal.h"

#include <platform/base.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

namespace uidetail {
namespace {

// Call handed to the UI thread. It lives on the caller's stack in RunOnUiThread, and done is
// written under queueMutex.
struct PendingCall {
    std::function<void()> work;
    bool done = false;
};

// Guards pendingCalls, postedMessages, quitPosted, quitCode and every call's done flag.
std::mutex queueMutex;
std::condition_variable callDone;
std::deque<PendingCall*> pendingCalls;
std::deque<MSG> postedMessages;
bool quitPosted = false;
int quitCode = 0;
// Bumped on watched input, served calls and dispatched posted messages.
std::atomic<unsigned long> activity{ 1 };
// Pushed and popped around the loops in GetMessageA and PeekMessageA, which run on the UI thread.
std::vector<bool> loopStack; // true: a GetMessageA waiting for posted messages

std::atomic<bool> uiThreadKnown{ false };
std::thread::id uiThreadId;
QApplication* application = nullptr; // lives for the whole process

// Private event type posted only to the Dispatcher.
const QEvent::Type WakeEvent = static_cast<QEvent::Type>(QEvent::User + 731);

// Receives the wake-up events on the user-interface thread, in whatever loop runs there.
class Dispatcher : public QObject {
public:
    // Cross-thread calls are served in any loop. Posted messages are dispatched only when the
    // innermost loop is not retrieving, because GetMessageA and PeekMessageA take them and hand
    // them to their caller.
    bool event(QEvent* e) override
    {
        if (e->type() != WakeEvent)
            return QObject::event(e);
        ServePendingCalls();
        const bool retrieving = !loopStack.empty() && loopStack.back();
        if (!retrieving)
            DispatchPostedMessages();
        return true;
    }
};
Dispatcher* dispatcher = nullptr;

// Input counts as activity for the idle processing of modal loops.
class InputWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Show:
            NoteActivity();
            break;
        default:
            break;
        }
        // The filter never consumes an event; it only counts the activity.
        return QObject::eventFilter(watched, e);
    }
};

std::string ProgramName()
{
    char path[4096];
    // readlink does not null-terminate, so the returned length bounds the string. On failure, a
    // fixed fallback name is used.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "corvane";
    const std::string file(path, static_cast<std::size_t>(length));
    const std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

void Wake()
{
    // Before EnsureUiThread creates the dispatcher, waking does nothing; queued work waits until a
    // loop serves it.
    if (dispatcher != nullptr)
        QCoreApplication::postEvent(dispatcher, new QEvent(WakeEvent));
}

} // namespace

// Calls are popped one at a time under the lock and run unlocked, so work may queue more calls or
// post messages. notify_all is used because every waiter shares one condition variable and checks
// its own flag.
void ServePendingCalls()
{
    for (;;) {
        PendingCall* call = nullptr;
        {
            std::lock_guard lock(queueMutex);
            if (pendingCalls.empty())
                return;
            call = pendingCalls.front();
            pendingCalls.pop_front();
        }
        NoteActivity();
        call->work();
        {
            std::lock_guard lock(queueMutex);
            call->done = true;
        }
        callDone.notify_all();
    }
}

void NoteActivity()
{
    ++activity;
}
unsigned long ActivityCount()
{
    return activity.load();
}

void PushRetrievingLoop(bool retrieving)
{
    loopStack.push_back(retrieving);
}
void PopRetrievingLoop()
{
    if (!loopStack.empty())
        loopStack.pop_back();
    // A wake-up that came while a retrieving loop ran left its posted messages queued; whatever
    // runs below (a modal loop, or plain event processing) dispatches them only when woken.
    if (loopStack.empty() || !loopStack.back()) {
        bool waiting = false;
        {
            std::lock_guard lock(queueMutex);
            waiting = !postedMessages.empty();
        }
        if (waiting)
            Wake();
    }
}

bool TakePostedMessage(MSG& msg)
{
    std::lock_guard lock(queueMutex);
    if (postedMessages.empty())
        return false;
    msg = postedMessages.front();
    postedMessages.pop_front();
    return true;
}

// Quit is one-shot: taking it clears the flag. Several PostQuitMessage calls before a take yield
// one WM_QUIT carrying the last code.
bool TakeQuit(int& exitCode)
{
    std::lock_guard lock(queueMutex);
    if (!quitPosted)
        return false;
    quitPosted = false;
    exitCode = quitCode;
    return true;
}

void DispatchPostedMessages()
{
    MSG msg;
    // Drains until empty, including messages posted during dispatch.
    while (TakePostedMessage(msg)) {
        NoteActivity();
        DispatchMessageA(&msg);
    }
}

// Any thread may call; the wake makes the UI thread's loop pick the message up.
void QueuePostedMessage(const MSG& msg)
{
    {
        std::lock_guard lock(queueMutex);
        postedMessages.push_back(msg);
    }
    Wake();
}

} // namespace uidetail

using namespace uidetail;

// The first caller becomes the UI thread. With no display variables set, Qt is told to use the
// offscreen platform. The return value tells whether the caller is the UI thread.
bool EnsureUiThread()
{
    static std::once_flag once;
    std::call_once(once, [] {
        uiThreadId = std::this_thread::get_id();
        uiThreadKnown = true;
        if (QCoreApplication::instance() == nullptr) {
            if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr
                && std::getenv("QT_QPA_PLATFORM") == nullptr)
                setenv("QT_QPA_PLATFORM", "offscreen", 1);
            // The program's own file name names the application: the window system's class of
            // its windows (WM_CLASS) and its desktop id, so a desktop tells the programs apart.
            static std::string name = ProgramName();
            // Kept static because QApplication requires argc and argv to stay valid for its
            // lifetime.
            static int argc = 1;
            static char* argv[] = { name.data(), nullptr };
            application = new QApplication(argc, argv);
            QGuiApplication::setDesktopFileName(QString::fromStdString(name));
            // Closing the last window must not stop event processing; only WM_QUIT ends a message
            // loop.
            QApplication::setQuitOnLastWindowClosed(false);
        }
        dispatcher = new Dispatcher;
        QCoreApplication::instance()->installEventFilter(new InputWatcher);
        WatchMouseForCursor();
    });
    return IsUiThread();
}

bool IsUiThread()
{
    return uiThreadKnown && std::this_thread::get_id() == uiThreadId;
}

// On the UI thread the work runs inline. Elsewhere the caller blocks until a loop on the UI thread
// serves the call, so the UI thread must keep processing events.
void RunOnUiThread(const std::function<void()>& work)
{
    if (!uiThreadKnown)
        EnsureUiThread();
    if (IsUiThread()) {
        work();
        return;
    }
    PendingCall call{ work, false };
    {
        std::lock_guard lock(queueMutex);
        pendingCalls.push_back(&call);
    }
    Wake();
    std::unique_lock lock(queueMutex);
    callDone.wait(lock, [&] { return call.done; });
}

// Order per round: a pending quit, then a posted message, then served calls, then one blocking
// round of Qt events. When that round produced neither quit nor message, a WM_NULL message is
// returned, so the caller regains control after every round. Filter arguments are ignored.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT, UINT)
{
    EnsureUiThread();
    if (msg == nullptr)
        return -1;
    for (;;) {
        int code = 0;
        if (TakeQuit(code)) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(code);
            return FALSE;
        }
        if (TakePostedMessage(*msg))
            return TRUE;
        ServePendingCalls();
        const unsigned long before = ActivityCount();
        PushRetrievingLoop(true);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        PopRetrievingLoop();
        if (TakeQuit(code)) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(code);
            return FALSE;
        }
        if (TakePostedMessage(*msg))
            return TRUE;
        (void)before;
        // Something else was handled (a send, a timer, input, a paint): let the caller look.
        *msg = MSG{};
        msg->hwnd = hwnd;
        msg->message = WM_NULL;
        msg->time = GetTickCount();
        return TRUE;
    }
}

BOOL PeekMessageA(MSG* msg, HWND, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    EnsureUiThread();
    if (msg == nullptr)
        return FALSE;
    ServePendingCalls();
    // A WM_PAINT-only filter uses the paint pump below; any other filter runs the general path.
    if (filterMin == WM_PAINT && filterMax == WM_PAINT) {
        // What the window system uncovered and Qt's own pending repaints first, then the
        // windows this layer marked. Input, timers and posted messages wait for a real loop.
        PushRetrievingLoop(true);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents
            | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
        PopRetrievingLoop();
        // Delivers Qt's queued update requests now, instead of waiting for a later loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        std::vector<HWND> pending = TakePaintPending();
        if (pending.empty())
            return FALSE;
        *msg = MSG{};
        msg->hwnd = pending.front();
        msg->message = WM_PAINT;
        msg->time = GetTickCount();
        // The rest stay pending for the next call.
        for (std::size_t i = 1; i < pending.size(); ++i)
            MarkPaintPending(pending[i]);
        // Without PM_REMOVE, the first window is marked again so the next peek returns it again.
        if (!(removeFlags & PM_REMOVE))
            MarkPaintPending(pending.front());
        return TRUE;
    }
    int code = 0;
    if (TakeQuit(code)) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(code);
        if (!(removeFlags & PM_REMOVE))
            PostQuitMessage(code);
        return TRUE;
    }
    QCoreApplication::sendPostedEvents();
    PushRetrievingLoop(true);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    PopRetrievingLoop();
    if (TakePostedMessage(*msg)) {
        if (!(removeFlags & PM_REMOVE))
            QueuePostedMessage(*msg);
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
} // key presses reach the widgets directly

// WM_NULL is ignored. WM_PAINT repaints a visible widget at once on the UI thread. A WM_TIMER with
// a callback in lParam calls it directly. Everything else with a window goes through SendMessageA.
LRESULT DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr || msg->message == WM_NULL)
        return 0;
    if (msg->message == WM_PAINT) {
        return OnUi([&]() -> LRESULT {
            if (QWidget* w = WidgetOf(msg->hwnd); w != nullptr && w->isVisible())
                w->repaint();
            return 0;
        });
    }
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(
            msg->hwnd, WM_TIMER, static_cast<UINT_PTR>(msg->wParam), GetTickCount());
        return 0;
    }
    if (msg->hwnd == nullptr)
        return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Any thread may call this; it only sets the flag and wakes the UI thread.
void PostQuitMessage(int exitCode)
{
    {
        std::lock_guard lock(queueMutex);
        quitPosted = true;
        quitCode = exitCode;
    }
    Wake();
}

BOOL WaitMessage()
{
    EnsureUiThread();
    // No retrieving loop is pushed, so a wake received here lets the Dispatcher dispatch posted
    // messages itself.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    return TRUE;
}

void PumpPaintMessages()
{
    MSG msg;
    // Stops once no window is left marked for painting.
    while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageA(&msg);
}

void ProcessPendingEvents(DWORD platformMs)
{
    EnsureUiThread();
    ServePendingCalls();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (platformMs == 0)
        return;
    QElapsedTimer timer;
    timer.start();
    // The platform milliseconds are converted by ScaledMilliseconds. Each round then waits at most
    // the time that remains.
    const qint64 realMs = ScaledMilliseconds(platformMs);
    while (timer.elapsed() < realMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(realMs - timer.elapsed()));
}
