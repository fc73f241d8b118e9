/*
 * Counts SIGINT and SIGTERM in one lock-free global. The first live watch installs the handler and
 * the last one restores the earlier handlers. Each watch that has an abort gets a thread that
 * polls the count every 50 ms and calls abort once. The count is only ever raised, so once a
 * signal arrives, Interrupted() stays true for the rest of the process.
 */
#include "InterruptWatch.h"

#include <chrono>
#include <csignal>
#include <mutex>

namespace {

// Lock-free, so the handler may touch it and the watch threads may read it.
std::atomic<int> g_signals{ 0 };
static_assert(std::atomic<int>::is_always_lock_free);

void OnSignal(int signal)
{
    if (g_signals.load() > 0) {
        // The user insists: the default action ends the program.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_signals.fetch_add(1);
}

struct Handlers {
    std::mutex lock;
    int watches = 0;
    struct sigaction previousInt { };
    struct sigaction previousTerm { };
};

Handlers& InstalledHandlers()
{
    static Handlers handlers;
    return handlers;
}

void Install()
{
    Handlers& handlers = InstalledHandlers();
    std::lock_guard guard(handlers.lock);
    // Only the first of overlapping watches installs the handler and saves the previous ones; the
    // mutex keeps concurrent per-port watches from both installing.
    if (handlers.watches++ > 0)
        return;
    struct sigaction action { };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &handlers.previousInt);
    sigaction(SIGTERM, &action, &handlers.previousTerm);
}

void Uninstall()
{
    Handlers& handlers = InstalledHandlers();
    std::lock_guard guard(handlers.lock);
    if (--handlers.watches > 0)
        return;
    sigaction(SIGINT, &handlers.previousInt, nullptr);
    sigaction(SIGTERM, &handlers.previousTerm, nullptr);
}

} // namespace

InterruptWatch::InterruptWatch(std::function<void()> abort)
    : m_abort(std::move(abort))
{
    Install();
    if (!m_abort)
        return;
    m_thread = std::thread([this] {
        while (!m_stop.load()) {
            if (Interrupted()) {
                m_abort();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

InterruptWatch::~InterruptWatch()
{
    // The thread is joined before the count goes down, so an abort that is running finishes while
    // the handler is still installed.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    Uninstall();
}

bool InterruptWatch::Interrupted()
{
    return g_signals.load() > 0;
}
