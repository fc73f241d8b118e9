// The platform clock: real time stretched by the time scale so tests can shorten every wait.
#include <platform/base.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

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
    static std::atomic<double> scale{InitialScale()};
    return scale;
}

using Clock = std::chrono::steady_clock;

// Platform time is accumulated piecewise so that changing the scale never makes it jump back.
struct Epoch {
    Clock::time_point realStart = Clock::now();
    double platformAtStart = 0.0;
};

std::atomic<Epoch*>& CurrentEpoch()
{
    static std::atomic<Epoch*> epoch{new Epoch};
    return epoch;
}

double PlatformNowMs(const Epoch& e, double scale)
{
    const double realMs = std::chrono::duration<double, std::milli>(Clock::now() - e.realStart).count();
    return e.platformAtStart + realMs / scale;
}

}  // namespace

void SetTimeScale(double scale)
{
    if (!(scale > 0.0) || !std::isfinite(scale))
        return;
    Epoch* old = CurrentEpoch().load();
    auto* next = new Epoch;
    next->platformAtStart = PlatformNowMs(*old, Scale().load());
    Scale().store(scale);
    CurrentEpoch().store(next);
    // The old epoch may still be read by another thread; it is small and scale changes are rare.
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
    const double real = std::ceil(static_cast<double>(platformMs) * Scale().load());
    if (real >= 4294967294.0)
        return INFINITE - 1;
    return real < 1.0 ? 1 : static_cast<DWORD>(real);
}

DWORD GetTickCount()
{
    const double ms = PlatformNowMs(*CurrentEpoch().load(), Scale().load());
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
