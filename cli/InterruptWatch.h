// Ctrl-C and SIGTERM during a command: instead of leaving a controller session or a transfer cut
// off mid-step, each watch calls its abort, which ends that work at its current step (gateway
// connection closed, port closed, card file removed). Watches may be alive at once (one per port
// of a parallel run); the handlers stay installed while any is. A second signal ends the program
// at once.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

class InterruptWatch {
public:
    // Installs the signal handlers; abort runs on the watch's own thread, once. An empty abort
    // only keeps the handlers installed (the command looks at Interrupted() between its steps).
    explicit InterruptWatch(std::function<void()> abort = {});
    ~InterruptWatch(); // the last watch restores the previous handlers
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    static bool Interrupted();

private:
    std::function<void()> m_abort;
    std::atomic<bool> m_stop{ false };
    std::thread m_thread;
};
