// The platform clock: real time stretched by the time scale so tests can shorten every wait,
// and the system's tick count, which no scale touches.
#include <platform/base.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <time.h>

namespace {

double InitialScale()
{
    if (const char* env = std::getenv("CORVANE_TIME_SCALE")) {
        const double value = std::strtod(env, nullptr);
        if (value > 0.0 && std::isfinite(value))
            return value;
    }
    return 1.0;
}

std::atomic<double>& Scale()
{
    static std::atomic<double> scale{ InitialScale() };
    return scale;
}

using Clock = std::chrono::steady_clock;

// Platform time is accumulated piecewise so that changing the scale never makes it jump back.
struct Timeline {
    std::mutex lock;
    Clock::time_point realStart = Clock::now();
    double platformAtStart = 0.0;

    double NowMs(double scale)
    {
        const double realMs = std::chrono::duration<double, std::milli>(Clock::now() - realStart).count();
        return platformAtStart + realMs / scale;
    }
};

Timeline& TheTimeline()
{
    static Timeline timeline;
    return timeline;
}

} // namespace

void SetTimeScale(double scale)
{
    if (!(scale > 0.0) || !std::isfinite(scale))
        return;
    Timeline& t = TheTimeline();
    std::lock_guard guard(t.lock);
    t.platformAtStart = t.NowMs(Scale().load());
    t.realStart = Clock::now();
    Scale().store(scale);
}

double GetTimeScale()
{
    return Scale().load();
}

DWORD ScaledMilliseconds(DWORD platformMs)
{
    if (platformMs == 0)
        return 0;
    if (platformMs == INFINITE)
        return INFINITE;
    // The small tolerance keeps 1000 ms at scale 0.01 at 10 ms despite binary rounding.
    const double real = std::ceil(static_cast<double>(platformMs) * Scale().load() - 1e-6);
    if (real >= 4294967294.0)
        return INFINITE - 1;
    return real < 1.0 ? 1 : static_cast<DWORD>(real);
}

DWORD GetTickCount()
{
    // Time since the system started, sleep included, as the tick count counts it; files and
    // peers compare these stamps, so a test's time scale must not bend them.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const std::uint64_t ms
        = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms & 0xFFFFFFFFu);
}

DWORD PlatformTickCount()
{
    Timeline& t = TheTimeline();
    std::lock_guard guard(t.lock);
    const double ms = t.NowMs(Scale().load());
    return static_cast<DWORD>(static_cast<std::uint64_t>(ms) & 0xFFFFFFFFu);
}

void Sleep(DWORD platformMs)
{
    if (platformMs == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ScaledMilliseconds(platformMs)));
}
