// The notice's animation: which clip plays, the control's size from the clip's frames, and
// that the frames advance and loop for as long as the window is up (on the platform time
// scale, so the test runs fast).
#include "NoticeTestSupport.h"

#include "ResourceIds.h"
#include "Resources.h"

#include <platform/base.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace noticetest;

namespace {

class NoticeClip : public ::testing::Test {
protected:
    // 20 ms of real time per 100 ms frame: fast, yet slow enough to see every frame.
    void SetUp() override { SetTimeScale(0.2); }
    void TearDown() override { SetTimeScale(1.0); }
};

struct ClipRow {
    std::vector<std::string> arguments;
    ClipLayout layout;
};

// Distinct pictures the control shows while it is sampled for `realMs`, in order of first
// appearance, and the sequence of changes.
struct Observed {
    std::set<std::size_t> distinct;
    std::vector<std::size_t> sequence; // each picture once per run of equal samples
};

// Each new picture is also kept as <keepPrefix><n>.png for review.
Observed Watch(HWND animate, int realMs, const std::string& png, const std::string& keepPrefix)
{
    Observed seen;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    while (std::chrono::steady_clock::now() < end) {
        ProcessPendingEvents();
        if (!SaveWindowPicture(animate, png))
            break;
        const std::size_t hash = PictureHash(png);
        if (seen.distinct.insert(hash).second) {
            std::error_code ignored;
            std::filesystem::copy_file(png, keepPrefix + std::to_string(seen.distinct.size()) + ".png",
                std::filesystem::copy_options::overwrite_existing, ignored);
        }
        if (seen.sequence.empty() || seen.sequence.back() != hash)
            seen.sequence.push_back(hash);
    }
    return seen;
}

TEST_F(NoticeClip, EachClipPlaysEveryFrameInALoop)
{
    const ClipRow rows[] = {
        { { "GERMAN" }, kTurningSignClip },
        { {}, kTurningSignClip },
        { { "CHINESE" }, kChineseClip },
    };
    for (const ClipRow& row : rows) {
        SCOPED_TRACE(row.arguments.empty() ? std::string("(no arguments)") : row.arguments[0]);
        RunNotice(row.arguments, [&](HWND dialog) {
            HWND animate = GetDlgItem(dialog, IDC_ANIMATE);
            ASSERT_NE(animate, nullptr);
            EXPECT_EQ(SendMessageA(animate, ACM_ISPLAYING, 0, 0), TRUE);
            const RECT r = ControlRect(dialog, IDC_ANIMATE);
            EXPECT_EQ(r.right - r.left, row.layout.frameWidth);
            EXPECT_EQ(r.bottom - r.top, row.layout.frameHeight);

            const std::string png = (PictureFolder() / "clip-sample.png").string();
            // Three loops' worth of platform time.
            const int loopRealMs
                = static_cast<int>(ScaledMilliseconds(row.layout.frameMs) * row.layout.frameCount);
            const bool chinese = row.layout.frameCount == kChineseClip.frameCount;
            const std::string keep
                = (PictureFolder() / (chinese ? "frame-chinese-" : "frame-sign-")).string();
            const Observed seen = Watch(animate, 3 * loopRealMs + 200, png, keep);
            EXPECT_EQ(seen.distinct.size(), static_cast<std::size_t>(row.layout.frameCount))
                << "every frame of the clip is shown, and nothing else";
            // It loops: more changes than one pass through the clip has.
            EXPECT_GT(seen.sequence.size(), static_cast<std::size_t>(row.layout.frameCount) + 2);
            EXPECT_EQ(SendMessageA(animate, ACM_ISPLAYING, 0, 0), TRUE)
                << "still playing after several loops";
        });
    }
}

} // namespace
