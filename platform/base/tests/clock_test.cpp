/*
 * Tests the platform clock. SetTimeScale shortens real sleeps while PlatformTickCount still counts
 * the full platform time, and changing the scale never sends that clock backwards.
 * ScaledMilliseconds keeps 0 and INFINITE as they are, and GetTickCount follows the boot-time
 * clock whatever the scale. Each test restores the scale it found through ScaleGuard.
 */
#include <platform/base.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <time.h>

namespace {

double RealMsOf(auto&& action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Restores the scale on every way out of a test, including a failed ASSERT, so that one test's
// scale does not leak into the next.
struct ScaleGuard {
    double saved = GetTimeScale();
    ~ScaleGuard() { SetTimeScale(saved); }
};

} // namespace

TEST(TimeScale, ShortensSleepsButNotThePlatformDuration)
{
    ScaleGuard guard;
    SetTimeScale(0.01);
    const DWORD ticksBefore = PlatformTickCount();
    const double real = RealMsOf([] { Sleep(2000); });
    const DWORD platformElapsed = PlatformTickCount() - ticksBefore;
    EXPECT_LT(real, 500.0); // 2000 ms at 1/100 is 20 ms of real time
    EXPECT_GE(platformElapsed, 2000u); // but the caller's clock saw its full 2000 ms
    EXPECT_LT(platformElapsed, 50000u);
}

TEST(TimeScale, ClockNeverRunsBackwardsWhenTheScaleChanges)
{
    ScaleGuard guard;
    SetTimeScale(0.001);
    Sleep(1000);
    const DWORD fast = PlatformTickCount();
    SetTimeScale(1.0);
    EXPECT_GE(PlatformTickCount() - fast, 0u);
    // A backwards step would wrap the unsigned difference to nearly 2^32, so the bound of 1000
    // catches it.
    EXPECT_LT(PlatformTickCount() - fast, 1000u); // no jump: unsigned difference stays small
}

TEST(TimeScale, ScaledMillisecondsKeepsSpecialValues)
{
    ScaleGuard guard;
    SetTimeScale(0.01);
    EXPECT_EQ(ScaledMilliseconds(0), 0u);
    // At scale 0.01, 1 ms becomes 0.01 ms, which is rounded up to 1 so the wait still sleeps.
    EXPECT_EQ(ScaledMilliseconds(1), 1u); // never rounds a real wait down to nothing
    EXPECT_EQ(ScaledMilliseconds(1000), 10u);
    EXPECT_EQ(ScaledMilliseconds(INFINITE), INFINITE);
    SetTimeScale(-1.0); // ignored
    EXPECT_DOUBLE_EQ(GetTimeScale(), 0.01);
}

TEST(TickCount, CountsMillisecondsSinceTheSystemStartedWhateverTheScale)
{
    ScaleGuard guard;
    const auto bootMs = [] {
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        return static_cast<DWORD>(
            (static_cast<std::uint64_t>(now.tv_sec) * 1000u + now.tv_nsec / 1000000u) & 0xFFFFFFFFu);
    };
    for (const double scale : { 1.0, 0.01, 100.0 }) {
        SCOPED_TRACE(scale);
        SetTimeScale(scale);
        const DWORD before = bootMs();
        const DWORD ticks = GetTickCount();
        const DWORD after = bootMs();
        // If GetTickCount read behind the boot clock, ticks - before would wrap to a huge value,
        // so this checks that it lies between the two readings.
        EXPECT_LE(ticks - before, after - before) << "the system's own count, not one from the process start";
        const DWORD start = GetTickCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const DWORD elapsed = GetTickCount() - start;
        EXPECT_GE(elapsed, 30u);
        EXPECT_LT(elapsed, 1000u) << "the time scale does not stretch the tick count";
    }
}
