/*
 * Runs one controller session on a worker thread while gateway notifications and abort requests
 * come in from other threads. Start spawns Run, which looks up a device and then drives a
 * SessionMachine. Each round of that loop waits on m_changed under m_lock until the machine's
 * timer is due, a notification is queued or an abort is asked, then hands the queued notifications
 * to the machine and fires the timer. m_bRunning, m_bAbort, m_notifications and m_lastOutcome are
 * shared under m_lock. Run clears m_bRunning last and notifies, which is what Wait watches for
 * before it joins the thread.
 */
#include "ControllerSession.h"

#include "ControllerMatch.h"
#include "SessionMachine.h"

#include <platform/base.h>

#include <chrono>
#include <cstdio>

namespace {

// Longest real wait while no timer runs; replies and losses wake the session anyway.
constexpr auto kIdleWait = std::chrono::milliseconds(500);

} // namespace

CControllerSession::~CControllerSession()
{
    // Aborting first lets the worker leave its wait loop, so the unbounded Wait that follows can
    // join it.
    Abort();
    Wait(0xFFFFFFFF);
}

bool CControllerSession::Start(const SessionRequest& request, SessionObserver& observer)
{
    // A memory-card session without a card file is refused before any thread starts.
    if (request.mode == SessionMode::MemoryCard && request.cardFilePath.empty())
        return false;
    {
        std::lock_guard guard(m_lock);
        if (m_bRunning)
            return false;
    }
    // The previous worker may have cleared m_bRunning without having returned yet; it is joined
    // outside the lock because Run takes m_lock in its last steps and a join under the lock could
    // block both threads.
    CollectThread();
    std::lock_guard guard(m_lock);
    m_bRunning = true;
    m_bAbort = false;
    // Notifications of an earlier channel must not reach this one.
    m_notifications.clear();
    try {
        // The request is copied into the thread, but the observer is passed by reference and must
        // outlive the session.
        m_thread = std::thread(&CControllerSession::Run, this, request, std::ref(observer));
    } catch (const std::system_error&) {
        m_bRunning = false;
        return false;
    }
    return true;
}

void CControllerSession::OnGatewayNotify(WPARAM kind, LPARAM value)
{
    {
        std::lock_guard guard(m_lock);
        // Notifications that arrive while no session runs are dropped, so none are left over for
        // the next Start.
        if (!m_bRunning)
            return;
        m_notifications.push_back({ kind, value });
    }
    m_changed.notify_all();
}

void CControllerSession::Abort()
{
    {
        std::lock_guard guard(m_lock);
        m_bAbort = true;
    }
    m_changed.notify_all();
}

bool CControllerSession::IsRunning() const
{
    std::lock_guard guard(m_lock);
    return m_bRunning;
}

SessionOutcome CControllerSession::LastOutcome() const
{
    std::lock_guard guard(m_lock);
    return m_lastOutcome;
}

// Returns true once the worker has finished and has been joined, false when realMs pass first.
// With serveWhileWaiting the wait is cut into 10 ms slices and the callback runs between them;
// without it the whole time is one wait.
bool CControllerSession::Wait(DWORD realMs, const std::function<void()>& serveWhileWaiting)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    for (;;) {
        {
            std::unique_lock guard(m_lock);
            const auto slice
                = serveWhileWaiting ? std::chrono::milliseconds(10) : std::chrono::milliseconds(realMs);
            const auto until = std::min(deadline, std::chrono::steady_clock::now() + slice);
            m_changed.wait_until(guard, until, [this] { return !m_bRunning; });
            if (!m_bRunning)
                break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (serveWhileWaiting)
            serveWhileWaiting();
    }
    CollectThread();
    return true;
}

void CControllerSession::CollectThread()
{
    // A join from the worker itself would throw, so a call from inside Run leaves the thread
    // alone.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool CControllerSession::WaitUnlessAborted(DWORD platformMs)
{
    std::unique_lock guard(m_lock);
    // Returns false as soon as an abort is asked, true once ScaledMilliseconds(platformMs) pass;
    // the machine uses it for its settle waits.
    return !m_changed.wait_for(
        guard, std::chrono::milliseconds(ScaledMilliseconds(platformMs)), [this] { return m_bAbort; });
}

void CControllerSession::Run(const SessionRequest& request, SessionObserver& observer)
{
    const SessionOutcome outcome = RunSession(request, observer);
    // The card file is written for one session only; it never outlives it.
    if (request.mode == SessionMode::MemoryCard)
        std::remove(request.cardFilePath.c_str());
    {
        std::lock_guard guard(m_lock);
        // The outcome is stored before OnFinished and m_bRunning is cleared only afterwards, so an
        // observer reading LastOutcome during OnFinished sees this session's result while
        // IsRunning still reports true.
        m_lastOutcome = outcome;
    }
    observer.OnFinished(outcome);
    {
        std::lock_guard guard(m_lock);
        m_bRunning = false;
        m_notifications.clear();
    }
    m_changed.notify_all();
}

SessionOutcome CControllerSession::RunSession(const SessionRequest& request, SessionObserver& observer)
{
    SessionOutcome early;
    observer.OnPhase(SessionPhase::LookingUp);
    // TCP is allowed only for a memory-card session whose target type is Lm5r342; every other
    // session needs an entry that names a port.
    const bool tcpAllowed = request.mode == SessionMode::MemoryCard
        && TargetTypeFromText(request.targetTypeText) == OsTargetType::Lm5r342;
    const LookupResult lookup = LookupDeviceForSession(m_selection, tcpAllowed, observer, request.language);
    early.portName = m_selection.portName;
    {
        std::lock_guard guard(m_lock);
        // An abort asked during the lookup ends the session before any channel opens, and the
        // outcome then carries only the port name.
        if (m_bAbort) {
            early.result = SessionResult::Aborted;
            return early;
        }
    }
    if (lookup != LookupResult::Found) {
        early.result = lookup == LookupResult::NotUsable ? SessionResult::NoUsableDevice
                                                         : SessionResult::DeviceChoiceCancelled;
        return early;
    }

    SessionMachine machine(
        m_selection, request, observer, [this](DWORD ms) { return WaitUnlessAborted(ms); });
    // When Connect fails, the machine has already recorded OpenChannelFailed.
    if (!machine.Connect())
        return machine.Outcome();
    while (!machine.Finished()) {
        std::deque<Notification> arrived;
        bool abort = false;
        {
            std::unique_lock guard(m_lock);
            const std::optional<DWORD> due = machine.TimeUntilTimer();
            // A due timer (0) makes the wait return at once, and a remaining time of, say, 200
            // waits ScaledMilliseconds(200); with no timer the loop still wakes every kIdleWait.
            const auto wait
                = due ? std::chrono::milliseconds(*due == 0 ? 0 : ScaledMilliseconds(*due)) : kIdleWait;
            m_changed.wait_for(guard, wait, [this] { return m_bAbort || !m_notifications.empty(); });
            abort = m_bAbort;
            // The swap takes every queued notification under the lock and leaves the queue empty,
            // so the machine works through them without holding m_lock while it calls the observer
            // and the gateway.
            arrived.swap(m_notifications);
        }
        if (abort) {
            machine.Abort();
            break;
        }
        // Notifications after the one that finished the machine are dropped.
        for (const Notification& n : arrived) {
            machine.OnNotification(n.kind, n.value);
            if (machine.Finished())
                break;
        }
        // A stopped timer reports nullopt, which never equals 0, so OnTimer runs only when a
        // running timer is due.
        if (!machine.Finished() && machine.TimeUntilTimer() == DWORD{ 0 })
            machine.OnTimer();
    }
    return machine.Outcome();
}
