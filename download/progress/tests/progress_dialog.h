// A small dialog whose progress bar (control 1006, as in the Download dialog) is taken over by
// a CMyProgress that records what it paints, and a second bar to watch other windows' paints.
#pragma once

#include "MyProgress.h"

#include <platform/base.h>
#include <platform/modules.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace progresstest {

// Resource ID under which the template below is registered.
inline constexpr int kDialog = 140;
inline constexpr int kProgress = 1006;
inline constexpr int kOtherProgress = 1007;
inline constexpr UINT kBusyCommand = 2001;
inline constexpr UINT kPrivateMessage = WM_USER + 77;

inline const DialogTemplate& Template()
{
    // Built once on first use. Its address goes into the registered resources, so it needs static
    // storage.
    static const DialogTemplate dialog = [] {
        DialogTemplate t;
        t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
        t.cx = 200;
        t.cy = 60;
        t.caption = "Progress";
        t.items = {
            { PROGRESS_CLASSA, "", kProgress, WS_VISIBLE, 0, 10, 10, 177, 14 },
            { PROGRESS_CLASSA, "", kOtherProgress, WS_VISIBLE, 0, 10, 35, 177, 14 },
        };
        return t;
    }();
    return dialog;
}

inline void Register()
{
    // The static initialiser registers only on the first call, so each fixture's SetUp may call
    // Register.
    static const bool done = [] {
        ModuleResources resources;
        resources.dialogs.push_back({ kDialog, 0, &Template() });
        RegisterModuleResources(MainModule(), resources);
        return true;
    }();
    (void)done;
}

// Remembers the position of every paint and every text handed to the drawing.
class TracingProgress : public CMyProgress {
public:
    std::vector<int> paintedPositions;
    std::vector<std::string> texts;

    // Records the text without changing it.
    void PrepareText(std::string& text) override { texts.push_back(text); }
    void Paint(HDC dc) override
    {
        // Recorded before delegating, so paintedPositions.back() is the position of the latest
        // paint.
        paintedPositions.push_back(m_nPos);
        CMyProgress::Paint(dc);
    }
    int Paints() const { return static_cast<int>(paintedPositions.size()); }
};

class ProgressDialog : public CDialog {
public:
    ProgressDialog()
        : CDialog(kDialog)
    {
    }

    TracingProgress m_progress;
    TracingProgress m_other;
    std::function<void()> busyWork;
    int postedSeen = 0;
    int timerTicks = 0;

    // The private message is counted and answered here, before CDialog sees it, so the pump tests
    // can tell whether it was dispatched.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kPrivateMessage) {
            ++postedSeen;
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Both bars are taken over once the base has initialised the dialog; SetUp checks that the
        // first one is attached.
        m_progress.Attach(kProgress, this);
        m_other.Attach(kOtherProgress, this);
        return TRUE;
    }
    // The command handler stands for the blocking serial transfer: it runs to its end before
    // the dialog's loop gets control back.
    BOOL OnCommand(UINT id, UINT code) override
    {
        // busyWork runs to its end inside the handler. With no busyWork set, the command falls
        // through to CDialog.
        if (id == kBusyCommand && busyWork) {
            busyWork();
            return TRUE;
        }
        return CDialog::OnCommand(id, code);
    }
    // Counts ticks of any timer; the pump tests use timer 7.
    void OnTimer(UINT_PTR) override { ++timerTicks; }
};

class ProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiThread();
        Register();
        ASSERT_TRUE(dialog.Create());
        // Lets creation and the first paints finish before the tests look at the bar.
        ProcessPendingEvents();
        ASSERT_TRUE(dialog.m_progress.IsAttached());
        bar = dialog.m_progress.m_hWnd;
        ::GetClientRect(bar, &client);
        // Tests read pixels up to 30 columns either side of the centre and 25 columns at each end,
        // so the bar must be at least this wide.
        ASSERT_GT(client.right, 100);
        ASSERT_GT(client.bottom, 8);
    }
    void TearDown() override
    {
        // Some tests destroy the dialog themselves.
        if (dialog.m_hWnd != nullptr)
            dialog.DestroyWindow();
    }

    int Width() const { return client.right - client.left; }
    int Height() const { return client.bottom - client.top; }
    COLORREF Pixel(int x, int y) const { return WindowPixel(bar, x, y); }

    ProgressDialog dialog;
    HWND bar = nullptr;
    RECT client{};
};

} // namespace progresstest
