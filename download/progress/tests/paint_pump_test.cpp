// The bar stays current while a handler blocks the dialog's thread: a position change with the
// pump repaints at once, and nothing but paints is dispatched meanwhile.
#include "progress_dialog.h"

using namespace progresstest;

namespace {

class PaintPumpTest : public ProgressDialogTest {
protected:
    void SetUp() override
    {
        ProgressDialogTest::SetUp();
        // TearDown sets the scale back to 1.0, so it does not carry into later tests.
        SetTimeScale(0.05);
    }
    void TearDown() override
    {
        SetTimeScale(1.0);
        ProgressDialogTest::TearDown();
    }

    // Queues a posted message and lets a timer fall due, both waiting for a loop.
    void QueueOtherWork()
    {
        dialog.PostMessage(kPrivateMessage);
        // The 400 ms sleep lets the 100 ms timer fall due while the handler still holds the
        // thread.
        dialog.SetTimer(7, 100);
        Sleep(400);
    }
};

TEST_F(PaintPumpTest, BlockedHandlerRepaintsWithoutDispatchingAnythingElse)
{
    struct Seen {
        int paintsBefore = 0;
        int paintsAfter = 0;
        int lastPainted = -1;
        COLORREF firstColumn = 0;
    };
    std::vector<Seen> steps;
    int postedDuring = -1;
    int ticksDuring = -1;
    // Runs inside the WM_COMMAND handler, so the dialog's message loop cannot run until it
    // returns.
    dialog.busyWork = [&] {
        QueueOtherWork();
        dialog.m_progress.SetRange(0, 4);
        dialog.m_progress.SetStep(1);
        // Starting at 0 with step 1 over 0..4, step i leaves the position at i + 1, which the last
        // recorded paint must show.
        dialog.m_progress.SetPos(0, TRUE);
        for (int record = 0; record < 4; ++record) {
            Seen seen;
            seen.paintsBefore = dialog.m_progress.Paints();
            dialog.m_progress.StepIt(TRUE);
            seen.paintsAfter = dialog.m_progress.Paints();
            seen.lastPainted
                = dialog.m_progress.paintedPositions.empty() ? -1 : dialog.m_progress.paintedPositions.back();
            // After the first step, 1 of 4 is filled, so column 0 is already navy.
            seen.firstColumn = WindowPixel(bar, 0, 0);
            steps.push_back(seen);
        }
        postedDuring = dialog.postedSeen;
        ticksDuring = dialog.timerTicks;
    };
    // SendMessage calls the handler directly and returns only after busyWork has finished.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(kBusyCommand, BN_CLICKED));

    ASSERT_EQ(steps.size(), 4u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_GT(steps[i].paintsAfter, steps[i].paintsBefore) << "step " << i << " painted before returning";
        EXPECT_EQ(steps[i].lastPainted, static_cast<int>(i) + 1) << "step " << i;
        EXPECT_EQ(steps[i].firstColumn, RGB(0, 0, 128)) << "step " << i;
    }
    EXPECT_EQ(postedDuring, 0) << "the pump dispatched a posted message";
    EXPECT_EQ(ticksDuring, 0) << "the pump dispatched a timer";

    // Once the loop runs again, both were waiting all along.
    ProcessPendingEvents(200);
    EXPECT_EQ(dialog.postedSeen, 1);
    EXPECT_GT(dialog.timerTicks, 0);
    // Stops timer 7 before TearDown destroys the dialog.
    dialog.KillTimer(7);
}

TEST_F(PaintPumpTest, WithoutThePumpNothingIsPaintedUntilTheLoopRuns)
{
    int paintsDuring = -1;
    int paintsBefore = 0;
    dialog.busyWork = [&] {
        paintsBefore = dialog.m_progress.Paints();
        // FALSE asks for no pumping, so the paint count read right after must be unchanged.
        dialog.m_progress.SetPos(60, FALSE);
        paintsDuring = dialog.m_progress.Paints();
    };
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(kBusyCommand, BN_CLICKED));
    EXPECT_EQ(paintsDuring, paintsBefore);
    // The pending paint only happens once the loop runs, and it shows position 60.
    ProcessPendingEvents();
    ASSERT_GT(dialog.m_progress.Paints(), paintsBefore);
    EXPECT_EQ(dialog.m_progress.paintedPositions.back(), 60);
}

TEST_F(PaintPumpTest, PumpRepaintsOtherWindowsToo)
{
    int otherPaintsBefore = 0;
    int otherPaintsAfter = 0;
    dialog.busyWork = [&] {
        dialog.m_other.SetPos(80); // pending, not pumped
        otherPaintsBefore = dialog.m_other.Paints();
        dialog.m_progress.SetPos(10, TRUE);
        otherPaintsAfter = dialog.m_other.Paints();
    };
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(kBusyCommand, BN_CLICKED));
    // The pump inside m_progress's SetPos must also paint m_other, whose position 80 was waiting.
    EXPECT_GT(otherPaintsAfter, otherPaintsBefore);
    EXPECT_EQ(dialog.m_other.paintedPositions.back(), 80);
}

} // namespace
