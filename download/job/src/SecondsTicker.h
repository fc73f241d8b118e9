// Calls a function about ten times a platform second, on a thread of its own, with the platform
// milliseconds since the start, until it returns false or Stop() comes. Stop() returns at once
// rather than after a slice, so whoever stops it is never held back.
#pragma once

#include <platform/base.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class SecondsTicker {
public:
    SecondsTicker() = default;
    ~SecondsTicker() { Stop(); }
    SecondsTicker(const SecondsTicker&) = delete;
    SecondsTicker& operator=(const SecondsTicker&) = delete;

    void Start(std::function<bool(DWORD spentMs)> tick)
    {
        Stop();
        m_running = true;
        m_thread = std::thread([this, tick = std::move(tick)] {
            const DWORD started = PlatformTickCount();
            std::unique_lock lock(m_lock);
            while (m_running) {
                lock.unlock();
                const bool more = tick(PlatformTickCount() - started);
                lock.lock();
                if (!more)
                    return;
                m_wake.wait_for(lock, std::chrono::milliseconds(ScaledMilliseconds(kSliceMs)),
                    [this] { return !m_running; });
            }
        });
    }

    void Stop()
    {
        {
            const std::lock_guard guard(m_lock);
            m_running = false;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    static constexpr DWORD kSliceMs = 100;

    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_running = false;
    std::thread m_thread;
};
