#include <platform/base.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

double RealMsOf(auto&& action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct ScaleGuard {
    double saved = GetTimeScale();
    ~ScaleGuard() { SetTimeScale(saved); }
};

}  // namespace

TEST(TimeScale, ShortensSleepsButNotThePlatformDuration)
{
    ScaleGuard guard;
    SetTimeScale(0.01);
    const DWORD ticksBefore = GetTickCount();
    const double real = RealMsOf([] { Sleep(2000); });
    const DWORD platformElapsed = GetTickCount() - ticksBefore;
    EXPECT_LT(real, 500.0);               // 2000 ms at 1/100 is 20 ms of real time
    EXPECT_GE(platformElapsed, 2000u);    // but the caller's clock saw its full 2000 ms
    EXPECT_LT(platformElapsed, 50000u);
}

TEST(TimeScale, ClockNeverRunsBackwardsWhenTheScaleChanges)
{
    ScaleGuard guard;
    SetTimeScale(0.001);
    Sleep(1000);
    const DWORD fast = GetTickCount();
    SetTimeScale(1.0);
    EXPECT_GE(GetTickCount() - fast, 0u);
    EXPECT_LT(GetTickCount() - fast, 1000u);  // no jump: unsigned difference stays small
}

TEST(TimeScale, ScaledMillisecondsKeepsSpecialValues)
{
    ScaleGuard guard;
    SetTimeScale(0.01);
    EXPECT_EQ(ScaledMilliseconds(0), 0u);
    EXPECT_EQ(ScaledMilliseconds(1), 1u);        // never rounds a real wait down to nothing
    EXPECT_EQ(ScaledMilliseconds(1000), 10u);
    EXPECT_EQ(ScaledMilliseconds(INFINITE), INFINITE);
    SetTimeScale(-1.0);                          // ignored
    EXPECT_DOUBLE_EQ(GetTimeScale(), 0.01);
}
