// Sends from worker threads, posted messages, the message loop and the paint-only pump.
#include "recorder.h"
#include "sample_resources.h"

#include <platform/base.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Each test starts with the all-controls dialog shown as a modeless window whose procedure is
// recorder::Procedure. Pending events are processed and the log is cleared, so tests see only
// their own messages. TearDown processes events again so that destruction messages are handled
// before the recorder is reset.
class Threads : public ::testing::Test {
protected:
    void SetUp() override
    {
        sample::Register();
        recorder::Reset();
        EnsureUiThread();
        dialog = CreateDialogParamA(
            sample::Module(), MAKEINTRESOURCEA(sample::AllControlsDialog), nullptr, recorder::Procedure, 0);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        ProcessPendingEvents();
        recorder::Log().clear();
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        ProcessPendingEvents();
        recorder::Reset();
    }
    HWND dialog = nullptr;
};

// Obtained at static initialization; a later registration of this name, in any case, returns the
// same number.
const UINT WM_PRIVATE_STATE = RegisterWindowMessageA("WM_PRIVATE_STATE_CHANGE");

// Numbers start at 0xC000, names compare without regard to case, and an empty name fails with 0.
TEST(RegisteredMessages, SameNameSameNumberFromC000)
{
    const UINT a = RegisterWindowMessageA("WM_PRIVATE_LOG");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("wm_private_log"), a);
    EXPECT_NE(RegisterWindowMessageA("WM_PRIVATE_STATE_CHANGE"), a);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

// The image loader's abort wait: one message at a time, re-reading the state, while a worker
// announces states with blocking sends. Nothing may deadlock.
TEST_F(Threads, WorkerSendsAreServedWhileTheUserInterfaceWaitsInItsLoop)
{
    std::atomic<int> state{ 11 };
    std::thread::id handledOn;
    // Returning true marks the message handled with the given result; the stored thread id proves
    // the handler ran on this thread, not on the worker's.
    recorder::Extra() = [&](HWND, UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
        if (message != WM_PRIVATE_STATE)
            return false;
        handledOn = std::this_thread::get_id();
        state = static_cast<int>(wParam);
        result = TRUE;
        return true;
    };
    std::atomic<int> replies{ 0 };
    // Each SendMessageA blocks the worker until this thread serves it from inside GetMessageA
    // below, so replies is counted only after the handler has finished.
    std::thread worker([&] {
        for (int s : { 12, 13 }) {
            SendMessageA(dialog, WM_PRIVATE_STATE, static_cast<WPARAM>(s), 0);
            ++replies;
        }
        // The worker also sets controls directly; those calls run on the user-interface thread.
        SendDlgItemMessageA(dialog, sample::Progress, PBM_SETPOS, 77, 0);
        SetDlgItemTextA(dialog, sample::Label, "100 %");
        SendMessageA(dialog, WM_PRIVATE_STATE, 8, 0);
        ++replies;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    MSG msg;
    // Runs until the last announced state, 8, arrives or 20 seconds pass. A WM_QUIT taken here is
    // posted again so that an outer loop still sees it.
    while ((state == 11 || state == 12 || state == 13) && std::chrono::steady_clock::now() < deadline) {
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    worker.join();
    EXPECT_EQ(state, 8);
    EXPECT_EQ(replies, 3);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
    EXPECT_EQ(SendDlgItemMessageA(dialog, sample::Progress, PBM_GETPOS, 0, 0), 77);
    char text[16];
    GetDlgItemTextA(dialog, sample::Label, text, sizeof text);
    EXPECT_STREQ(text, "100 %");
}

TEST_F(Threads, WorkerSendsAreServedInsideAModalDialog)
{
    // These are statics because the procedure must be a captureless lambda to convert to a dialog
    // procedure. The worker's send is served by the modal loop, and EndDialog makes
    // DialogBoxParamA return 42.
    static HWND modal = nullptr;
    static std::thread worker;
    auto proc = [](HWND d, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            modal = d;
            worker = std::thread([d] { SendMessageA(d, WM_APP + 1, 42, 0); });
            return TRUE;
        }
        if (message == WM_APP + 1) {
            EndDialog(d, static_cast<INT_PTR>(wParam));
            return TRUE;
        }
        return FALSE;
    };
    const INT_PTR result
        = DialogBoxParamA(sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), dialog, proc, 0);
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(IsWindow(modal));
}

TEST_F(Threads, PostedMessagesWaitForTheLoopAndKeepTheirOrder)
{
    const UINT first = WM_APP + 10;
    PostMessageA(dialog, first, 1, 0);
    PostMessageA(dialog, first, 2, 0);
    // The worker is joined before the check, so its post is queued after 1 and 2 and the order 1,
    // 2, 3 is fixed.
    std::thread([&] { PostMessageA(dialog, first, 3, 0); }).join();
    EXPECT_EQ(recorder::Count(first, 0, 0), 0) << "posting does not call the procedure";
    ProcessPendingEvents();
    std::vector<WPARAM> order;
    for (const auto& seen : recorder::Log())
        if (seen.message == first)
            order.push_back(seen.wParam);
    EXPECT_EQ(order, (std::vector<WPARAM>{ 1, 2, 3 }));
    // Posting to a handle that is no window fails.
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x12345), first, 0, 0));
}

TEST_F(Threads, GetMessageReturnsPostedMessagesAndZeroForQuit)
{
    PostMessageA(dialog, WM_APP + 20, 5, 6);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_APP + 20);
    EXPECT_EQ(msg.hwnd, dialog);
    EXPECT_EQ(msg.wParam, 5u);
    PostQuitMessage(3);
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

// The download program's pump: paints go on, nothing else is dispatched.
LRESULT CountPaints(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Subclass procedure for the progress bar: it counts paints and forwards every message to the
// saved built-in procedure. These are globals because a window procedure cannot carry captures.
WNDPROC builtinProgress = nullptr;
int paints = 0;
LRESULT CountPaints(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
        ++paints;
    return CallWindowProcA(builtinProgress, hwnd, message, wParam, lParam);
}

TEST_F(Threads, PaintPumpRepaintsAndDispatchesNothingElse)
{
    HWND progress = GetDlgItem(dialog, sample::Progress);
    builtinProgress = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(progress, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountPaints)));
    int timerTicks = 0;
    // Static so that the captureless timer callback can reach the local counter.
    static int* ticks = nullptr;
    ticks = &timerTicks;
    SetTimer(dialog, 7, 1, [](HWND, UINT, UINT_PTR, DWORD) { ++*ticks; });
    PostMessageA(dialog, WM_APP + 30, 0, 0);
    // Lets the 1 ms timer fall due before pumping, so the counts below show that the pump held it
    // back rather than that it was not yet due.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    paints = 0;
    for (int position = 10; position <= 50; position += 10) {
        SendMessageA(progress, PBM_SETPOS, static_cast<WPARAM>(position), 0);
        PumpPaintMessages();
    }
    EXPECT_GE(paints, 5) << "every position change was painted";
    EXPECT_EQ(recorder::Count(WM_APP + 30, 0, 0), 0) << "posted message held back";
    EXPECT_EQ(timerTicks, 0) << "timer held back";
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) << "nothing left to paint";
    ProcessPendingEvents(20);
    EXPECT_EQ(recorder::Count(WM_APP + 30, 0, 0), 1);
    EXPECT_GT(timerTicks, 0);
    KillTimer(dialog, 7);
    SetWindowLongPtrA(progress, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(builtinProgress));
}

// SetTimeScale shortens platform timer periods, so two ticks of a 2000 ms timer must arrive well
// within 2 s of wall time. The scale is reset at the end so that later tests run at normal speed.
TEST_F(Threads, TimersRunOnThePlatformTimeScale)
{
    SetTimeScale(0.01);
    int ticks = 0;
    recorder::Extra() = [&](HWND, UINT message, WPARAM wParam, LPARAM, INT_PTR&) {
        if (message == WM_TIMER && wParam == 1)
            ++ticks;
        return false;
    };
    EXPECT_EQ(SetTimer(dialog, 1, 2000, nullptr), 1u);
    const auto start = std::chrono::steady_clock::now();
    while (ticks < 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        ProcessPendingEvents(10);
    EXPECT_GE(ticks, 2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
        << "2000 ms at scale 0.01 is 20 ms";
    EXPECT_TRUE(KillTimer(dialog, 1));
    // A timer that has already been killed cannot be killed again.
    EXPECT_FALSE(KillTimer(dialog, 1));
    SetTimeScale(1.0);
}

} // namespace
