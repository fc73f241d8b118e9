// Percentage, text and rectangles of the bar, and its position arithmetic, without a window.
#include "MyProgress.h"

#include <platform/ui.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// A bar with a given client area, as if a window of that size were attached.
class SizedProgress : public CMyProgress {
public:
    // Sets the client rectangle and style fields directly, so CalculateRectangles works on these
    // sizes without any window being created.
    SizedProgress(const RECT& client, DWORD style)
    {
        m_rcClient = client;
        m_dwStyle = style;
    }
};

struct PercentageCase {
    const char* what;
    int lower;
    int upper;
    int position;
    double expected;
};

TEST(ProgressPercentage, PositionIsClampedIntoTheRange)
{
    // Expected shares follow (position - lower) / (upper - lower), clamped to 0..100. So the
    // offset range gives (15-10)/(20-10) = 50, and the reversed range gives (25-100)/(0-100) = 75.
    // The empty range 0..0 must give 0. The INT_MIN..INT_MAX rows need a span of 4294967295, which
    // does not fit in an int.
    const PercentageCase cases[] = {
        { "start", 0, 100, 0, 0.0 },
        { "middle", 0, 100, 50, 50.0 },
        { "end", 0, 100, 100, 100.0 },
        { "above the range", 0, 100, 150, 100.0 },
        { "below a range from zero", 0, 100, -5, 0.0 },
        { "empty range", 0, 0, 0, 0.0 },
        { "offset range", 10, 20, 15, 50.0 },
        { "negative lower end", -100, 100, 0, 50.0 },
        { "full 16-bit record count", 0, 65535, 65535, 100.0 },
        { "largest range, top", INT_MIN, INT_MAX, INT_MAX, 100.0 },
        { "largest range, bottom", INT_MIN, INT_MAX, INT_MIN, 0.0 },
        { "reversed range", 100, 0, 25, 75.0 },
        { "reversed range, outside", 100, 0, 300, 0.0 },
    };
    for (const auto& c : cases) {
        // A fresh bar for each row, so no range or position carries over from the previous row.
        CMyProgress progress;
        progress.SetRange(c.lower, c.upper);
        progress.SetPos(c.position);
        EXPECT_NEAR(progress.GetPercentage(), c.expected, 1e-9) << c.what;
    }
}

struct TextCase {
    const char* what;
    DWORD style;
    double percentage;
    const char* expected;
};

TEST(ProgressText, RoundedPercentageOrOwnText)
{
    // TextFor is static and takes the own text as an argument. 99.9 rounds to 100, and
    // MPS_PERCENT_TEXT must win when both text styles are set.
    const TextCase cases[] = {
        { "zero", MPS_DEFAULT, 0.0, "0 %" },
        { "rounds down below a half", MPS_DEFAULT, 49.49, "49 %" },
        { "rounds up from a half", MPS_DEFAULT, 49.5, "50 %" },
        { "never above 100", MPS_DEFAULT, 99.9, "100 %" },
        { "full", MPS_DEFAULT, 100.0, "100 %" },
        { "own text", MPS_OWN_TEXT, 42.0, "Flashing" },
        { "percentage wins over own text", MPS_OWN_TEXT | MPS_PERCENT_TEXT, 42.0, "42 %" },
        { "no text style", 0, 42.0, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMyProgress::TextFor(c.style, c.percentage, "Flashing"), c.expected) << c.what;
}

struct RectangleCase {
    const char* what;
    DWORD style;
    double percentage;
    RECT bar;
    RECT remaining;
};

// Needed by the rectangle comparisons below; it lives in this anonymous namespace, so only these
// tests use it.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Prints a rectangle as {left,top,right,bottom} for failure messages.
std::string Show(const RECT& r)
{
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom) + "}";
}

TEST(ProgressRectangles, FilledLengthIsTruncatedAndGrowsFromTheChosenEdge)
{
    const RECT wide{ 0, 0, 200, 20 };
    const RECT tall{ 0, 0, 20, 50 };
    // The filled length is the share times the client extent, truncated: 37% of 200 is 74, and
    // 99.9% gives 199.8, so 199. From the right, the bar starts at 200 - 74 = 126. Vertically,
    // 33.3% of 50 is 16.65, truncated to 16, so growing from the bottom puts its top at 50 - 16 =
    // 34. The remaining rectangle covers the rest of the extent.
    const RectangleCase cases[] = {
        { "from left", MPS_DEFAULT, 37.0, { 0, 0, 74, 20 }, { 74, 0, 200, 20 } },
        { "from left, truncated", MPS_DEFAULT, 99.9, { 0, 0, 199, 20 }, { 199, 0, 200, 20 } },
        { "from left, empty", MPS_DEFAULT, 0.0, { 0, 0, 0, 20 }, { 0, 0, 200, 20 } },
        { "from left, full", MPS_DEFAULT, 100.0, { 0, 0, 200, 20 }, { 200, 0, 200, 20 } },
        { "from right", MPS_DEFAULT | MPS_FROM_RIGHT, 37.0, { 126, 0, 200, 20 }, { 0, 0, 126, 20 } },
        { "from bottom", MPS_DEFAULT | MPS_VERTICAL, 33.3, { 0, 34, 20, 50 }, { 0, 0, 20, 34 } },
        { "from top", MPS_DEFAULT | MPS_VERTICAL | MPS_FROM_TOP, 33.3, { 0, 0, 20, 16 }, { 0, 16, 20, 50 } },
        { "from right ignored when vertical", MPS_VERTICAL | MPS_FROM_RIGHT, 50.0, { 0, 25, 20, 50 },
            { 0, 0, 20, 25 } },
        { "from top ignored when horizontal", MPS_FROM_TOP, 50.0, { 0, 0, 100, 20 }, { 100, 0, 200, 20 } },
    };
    for (const auto& c : cases) {
        // Vertical styles get the 20x50 area, so the filled length runs along the 50-pixel height.
        SizedProgress progress((c.style & MPS_VERTICAL) ? tall : wide, c.style);
        RECT bar;
        RECT remaining;
        progress.CalculateRectangles(c.percentage, bar, remaining);
        EXPECT_TRUE(bar == c.bar) << c.what << ": bar " << Show(bar);
        EXPECT_TRUE(remaining == c.remaining) << c.what << ": remaining " << Show(remaining);
    }
}

TEST(ProgressPosition, SetOffsetAndStepReturnThePreviousValue)
{
    EnsureUiThread();
    CMyProgress progress;
    // Each call must return the position held before it: 0 at first, 30 before the offset of -5,
    // and 25 before a step of the default 10.
    EXPECT_EQ(progress.SetPos(30), 0);
    EXPECT_EQ(progress.OffsetPos(-5), 30);
    EXPECT_EQ(progress.GetPos(), 25);
    EXPECT_EQ(progress.StepIt(), 25);
    EXPECT_EQ(progress.GetPos(), 35) << "the default step is 10";
    EXPECT_EQ(progress.SetStep(1), 10);
    // With step 1 the position goes from 35 to 36.
    progress.StepIt(TRUE);
    EXPECT_EQ(progress.GetPos(), 36);
}

TEST(ProgressPosition, StepsPastTheTopStayAboveInsteadOfWrapping)
{
    CMyProgress progress;
    progress.SetRange(0, 20);
    // Three steps of 10 from 0 reach 30, past the top of 20. The position is kept as is, while the
    // percentage is clamped to 100.
    for (int i = 0; i < 3; ++i)
        progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 30);
    EXPECT_DOUBLE_EQ(progress.GetPercentage(), 100.0);

    // INT_MAX - 3 plus the step of 10 would pass the int range, and the expected result is
    // INT_MAX. Likewise INT_MIN + 3 minus 10 stays at INT_MIN.
    progress.SetPos(INT_MAX - 3);
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), INT_MAX) << "an offset at the end of the int range saturates";
    progress.SetPos(INT_MIN + 3);
    progress.OffsetPos(-10);
    EXPECT_EQ(progress.GetPos(), INT_MIN);
}

TEST(ProgressPosition, ResetGoesBackToTheLowerEnd)
{
    EnsureUiThread();
    CMyProgress progress;
    progress.SetRange(5, 50);
    progress.SetPos(40);
    // Reset returns to the range's lower end, 5 here rather than zero, which makes the percentage
    // 0.
    progress.Reset();
    EXPECT_EQ(progress.GetPos(), 5);
    EXPECT_DOUBLE_EQ(progress.GetPercentage(), 0.0);
}

TEST(ProgressAttach, NothingToAttachWithoutParentOrControl)
{
    EnsureUiThread();
    CMyProgress progress;
    // With a null parent there is no dialog to find control 1006 in, so Attach fails and the
    // client rectangle cannot be refreshed.
    EXPECT_FALSE(progress.Attach(1006, nullptr));
    EXPECT_FALSE(progress.IsAttached());
    EXPECT_FALSE(progress.RefreshClientRectangle());
}

} // namespace
