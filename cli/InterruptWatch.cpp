#include "InterruptWatch.h"

#include <chrono>

namespace {

// Lock-free, so the handler may touch it and the watch thread may read it.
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

} // namespace

InterruptWatch::InterruptWatch(std::function<void()> abort)
    : m_abort(std::move(abort))
{
    struct sigaction action { };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_previousInt);
    sigaction(SIGTERM, &action, &m_previousTerm);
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
    m_stop = true;
    m_thread.join();
    sigaction(SIGINT, &m_previousInt, nullptr);
    sigaction(SIGTERM, &m_previousTerm, nullptr);
}

bool InterruptWatch::Interrupted()
{
    return g_signals.load() > 0;
}
