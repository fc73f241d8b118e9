// What the bar shows on a real (offscreen) dialog: the two colours split where the position
// says, the percentage text inverted over the filled part, and the message handling around it.
#include "progress_dialog.h"

#include <filesystem>

using namespace progresstest;

namespace {

// The default filled and remaining colours, as the empty and full cases expect.
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct PositionCase {
    const char* what;
    int lower;
    int upper;
    int position;
    double share; // of the width that is filled
    const char* text;
};

TEST_F(ProgressDialogTest, FilledAndRemainingColoursSplitAtThePosition)
{
    // 617 of 1234 is exactly half. 250 and -3 clamp to full and empty, and the text matches the
    // clamped value.
    const PositionCase cases[] = {
        { "empty", 0, 100, 0, 0.0, "0 %" },
        { "partial", 0, 100, 37, 0.37, "37 %" },
        { "full", 0, 100, 100, 1.0, "100 %" },
        { "beyond the range", 0, 100, 250, 1.0, "100 %" },
        { "below the range", 0, 100, -3, 0.0, "0 %" },
        { "record count range", 0, 1234, 617, 0.5, "50 %" },
        { "empty range", 0, 0, 0, 0.0, "0 %" },
    };
    for (const auto& c : cases) {
        dialog.m_progress.SetRange(c.lower, c.upper);
        dialog.m_progress.SetPos(c.position, TRUE);
        // Truncated like the bar's own length: for example, 0.37 of a 250-pixel width is 92.5, so
        // 92 filled columns.
        const int filled = static_cast<int>(c.share * Width());
        // The top row lies above the vertically centred text.
        if (filled > 0) {
            EXPECT_EQ(Pixel(0, 0), kNavy) << c.what;
            EXPECT_EQ(Pixel(filled - 1, 0), kNavy) << c.what;
        }
        if (filled < Width()) {
            EXPECT_EQ(Pixel(filled, 0), kWhite) << c.what;
            // The bottom-right corner lies beyond the centred text, so it must show the plain
            // background.
            EXPECT_EQ(Pixel(Width() - 1, Height() - 1), kWhite) << c.what;
        }
        ASSERT_FALSE(dialog.m_progress.texts.empty()) << c.what;
        EXPECT_EQ(dialog.m_progress.texts.back(), c.text) << c.what;
    }
}

int Distance(COLORREF a, COLORREF b)
{
    // Squared distance in RGB, which is enough to decide which colour is nearer without a square
    // root.
    const int r = GetRValue(a) - GetRValue(b);
    const int g = GetGValue(a) - GetGValue(b);
    const int bl = GetBValue(a) - GetBValue(b);
    return r * r + g * g + bl * bl;
}

// Text pixels inside the columns [from, to) of the bar: nearer the text colour than the colour
// of the part they lie on (glyph edges are smoothed, so few pixels are exactly the text colour).
int CountText(HWND bar, int from, int to, int height, COLORREF text, COLORREF part)
{
    int count = 0;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < height; ++y) {
            const COLORREF pixel = WindowPixel(bar, x, y);
            if (Distance(pixel, text) < Distance(pixel, part))
                ++count;
        }
    return count;
}

TEST_F(ProgressDialogTest, TextIsInvertedWhereItLiesOverTheFilledPart)
{
    struct ColourCase {
        const char* what;
        COLORREF barColour;
        COLORREF background;
    };
    const ColourCase cases[] = {
        { "default colours", kNavy, kWhite },
        { "own colours", RGB(200, 0, 0), RGB(255, 255, 0) },
    };
    dialog.m_progress.SetRange(0, 100);
    dialog.m_progress.SetPos(50, TRUE);
    // At 50% the filled part ends at the centre column.
    const int middle = Width() / 2;
    // Columns around the centre hold the text "50 %", half on each side of the boundary.
    const int reach = 30;
    for (const auto& c : cases) {
        // The pixels are read right after this, so the new colours must already be painted.
        dialog.m_progress.SetColours(c.barColour, c.background);
        // The pixel count of one 30-column half. Text may cover less than half of it; otherwise
        // the part's own colour would be wrong.
        const int filledArea = reach * Height();
        // Over the filled part, the text colour is the background and the part is the bar colour;
        // the second count swaps the two.
        const int textOverBar = CountText(bar, middle - reach, middle, Height(), c.background, c.barColour);
        const int textOverRest = CountText(bar, middle, middle + reach, Height(), c.barColour, c.background);
        EXPECT_GT(textOverBar, 5) << c.what << ": text in the background colour over the filled part";
        EXPECT_GT(textOverRest, 5) << c.what << ": text in the bar colour over the remaining part";
        EXPECT_LT(textOverBar, filledArea / 2) << c.what << ": the filled part itself keeps the bar colour";
        EXPECT_LT(textOverRest, filledArea / 2) << c.what;
    }
}

TEST_F(ProgressDialogTest, TextStaysVisibleAtBothEnds)
{
    struct EndCase {
        const char* what;
        int position;
        COLORREF text;
        COLORREF part;
    };
    const EndCase cases[] = {
        { "empty bar: bar colour on the background", 0, kNavy, kWhite },
        { "full bar: background colour on the bar", 100, kWhite, kNavy },
    };
    for (const auto& c : cases) {
        // At 0 the text lies only on the background, and at 100 only on the filled bar, so each
        // case needs just one pair of colours.
        dialog.m_progress.SetPos(c.position, TRUE);
        EXPECT_GT(CountText(bar, Width() / 2 - 30, Width() / 2 + 30, Height(), c.text, c.part), 5) << c.what;
    }
}

TEST_F(ProgressDialogTest, TextFollowsTheStyleAlignment)
{
    // Left-aligned text leaves the right end untouched and marks the left end, and the reverse.
    dialog.m_progress.SetPos(0, TRUE);
    // At position 0 the bar is empty, so all text is navy on white.
    auto textNear = [&](int from, int to) { return CountText(bar, from, to, Height(), kNavy, kWhite); };
    dialog.m_progress.SetProgressStyle(MPS_PERCENT_TEXT | MPS_TEXT_LEFT);
    EXPECT_GT(textNear(0, 25), 0);
    // SetUp requires a width above 100, so the two 25-column strips at the ends never overlap.
    EXPECT_EQ(textNear(Width() - 25, Width()), 0);
    dialog.m_progress.SetProgressStyle(MPS_PERCENT_TEXT | MPS_TEXT_RIGHT);
    EXPECT_EQ(textNear(0, 25), 0);
    EXPECT_GT(textNear(Width() - 25, Width()), 0);
    dialog.m_progress.SetProgressStyle(0);
    EXPECT_EQ(textNear(0, Width()), 0) << "no text style draws no text";
    // The text is set first. After the switch to MPS_OWN_TEXT, it is drawn and is the last text
    // PrepareText received.
    dialog.m_progress.SetText("Flashing");
    dialog.m_progress.SetProgressStyle(MPS_OWN_TEXT);
    EXPECT_GT(textNear(0, Width()), 0);
    EXPECT_EQ(dialog.m_progress.texts.back(), "Flashing");
}

TEST_F(ProgressDialogTest, ResetEmptiesTheBar)
{
    dialog.m_progress.SetRange(0, 10);
    dialog.m_progress.SetPos(7, TRUE);
    ASSERT_EQ(Pixel(0, 0), kNavy);
    dialog.m_progress.Reset();
    // The lower end of 0..10 is 0, so the filled part is gone.
    EXPECT_EQ(dialog.m_progress.GetPos(), 0);
    EXPECT_EQ(Pixel(0, 0), kWhite);
    EXPECT_EQ(dialog.m_progress.texts.back(), "0 %");
}

TEST_F(ProgressDialogTest, ResizedBarSplitsAtTheNewWidth)
{
    dialog.m_progress.SetPos(50);
    RECT r;
    ::GetWindowRect(bar, &r);
    dialog.ScreenToClient(&r);
    // Keeps the top-left corner and height but makes the bar 120 wide: 50% is 60 columns, so
    // column 59 is the last filled one and column 60 the first remaining one.
    dialog.m_progress.MoveWindow(r.left, r.top, 120, Height());
    EXPECT_EQ(Pixel(59, 0), kNavy);
    EXPECT_EQ(Pixel(60, 0), kWhite);
}

TEST_F(ProgressDialogTest, HiddenBarPaintsNothing)
{
    dialog.m_progress.ShowWindow(SW_HIDE);
    const int before = dialog.m_progress.Paints();
    ::SendMessageA(bar, WM_PAINT, 0, 0);
    EXPECT_EQ(dialog.m_progress.Paints(), before);
    dialog.m_progress.ShowWindow(SW_SHOW);
    ::SendMessageA(bar, WM_PAINT, 0, 0);
    EXPECT_GT(dialog.m_progress.Paints(), before);
}

TEST_F(ProgressDialogTest, RangeAndStepReachTheWindowInFull)
{
    // A record count above 32767 must not turn negative on its way to the control.
    dialog.m_progress.SetRange(0, 40000);
    // With FALSE, PBM_GETRANGE returns the upper limit.
    EXPECT_EQ(::SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 40000);
    dialog.m_progress.SetStep(1);
    // 20000 of 40000 gives 50 %.
    dialog.m_progress.SetPos(20000, TRUE);
    EXPECT_EQ(dialog.m_progress.texts.back(), "50 %");
}

TEST_F(ProgressDialogTest, NativeStyleLeavesPaintingToTheSystem)
{
    dialog.m_progress.SetProgressStyle(MPS_NATIVE);
    dialog.m_progress.SetRange(0, 100);
    const int before = dialog.m_progress.Paints();
    dialog.m_progress.SetPos(40, TRUE);
    // In native style the position reaches the common control itself: 40, then one step of 5 gives
    // 45, both there and in GetPos.
    EXPECT_EQ(::SendMessageA(bar, PBM_GETPOS, 0, 0), 40);
    dialog.m_progress.SetStep(5);
    dialog.m_progress.StepIt(TRUE);
    EXPECT_EQ(::SendMessageA(bar, PBM_GETPOS, 0, 0), 45);
    EXPECT_EQ(dialog.m_progress.GetPos(), 45);
    Pixel(0, 0);
    EXPECT_EQ(dialog.m_progress.Paints(), before) << "our painting stays out of the way";
}

TEST_F(ProgressDialogTest, AttachOnlyOnceAndAgainAfterTheWindowIsGone)
{
    // Attaching an already attached control, or creating a new one over it, is refused.
    EXPECT_FALSE(dialog.m_progress.Attach(kProgress, &dialog)) << "already attached";
    EXPECT_FALSE(dialog.m_progress.Create(WS_CHILD | WS_VISIBLE, RECT{ 0, 0, 100, 10 }, &dialog, 1100));
    dialog.DestroyWindow();
    EXPECT_FALSE(dialog.m_progress.IsAttached());

    ProgressDialog second;
    ASSERT_TRUE(second.Create());
    CMyProgress created;
    // The rectangle is 100 wide, and 30% grows from the right over columns 70..99, so column 99 is
    // navy and column 0 stays white.
    ASSERT_TRUE(created.Create(
        WS_CHILD | WS_VISIBLE, RECT{ 5, 5, 105, 25 }, &second, 1100, MPS_DEFAULT | MPS_FROM_RIGHT));
    created.SetPos(30, TRUE);
    EXPECT_EQ(WindowPixel(created.m_hWnd, 99, 0), kNavy);
    EXPECT_EQ(WindowPixel(created.m_hWnd, 0, 0), kWhite);
    second.DestroyWindow();
}

TEST_F(ProgressDialogTest, PicturesAtSeveralPositions)
{
    const std::string folder = CORVANE_PROGRESS_PICTURES;
    std::filesystem::create_directories(folder);
    dialog.m_progress.SetRange(0, 200);
    // Positions over 0..200, with the second bar at half of each, saved as one picture per
    // position.
    for (int position : { 0, 37, 100, 190, 200 }) {
        dialog.m_progress.SetPos(position, TRUE);
        dialog.m_other.SetPos(position / 2, TRUE);
        const std::string path = folder + "/progress-" + std::to_string(position) + ".png";
        EXPECT_TRUE(SaveWindowPicture(dialog.m_hWnd, path));
        EXPECT_TRUE(std::filesystem::file_size(path) > 0);
    }
}

} // namespace
