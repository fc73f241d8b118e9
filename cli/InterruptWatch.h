// Ctrl-C and SIGTERM during an OS command: instead of leaving a controller session or a serial
// transfer cut off mid-step, the watch calls the command's abort, which ends the work at its
// current step (gateway connection closed, port closed, card file removed). A second signal
// ends the program at once.
#pragma once

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

class InterruptWatch {
public:
    // Installs the signal handlers; abort runs on the watch's own thread, once.
    explicit InterruptWatch(std::function<void()> abort);
    ~InterruptWatch(); // restores the previous handlers
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    static bool Interrupted();

private:
    std::function<void()> m_abort;
    std::atomic<bool> m_stop{ false };
    struct sigaction m_previousInt { };
    struct sigaction m_previousTerm { };
    std::thread m_thread;
};
