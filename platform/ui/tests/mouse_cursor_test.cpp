// The cursor follows the program's WM_SETCURSOR answers wherever the mouse goes: real mouse
// movement over a window or one of its controls asks the window under the mouse and its parents.
#include "recorder.h"
#include "sample_resources.h"

#include <platform/ui/testing.h>

#include <gtest/gtest.h>

namespace {

class MouseCursor : public ::testing::Test {
protected:
    void SetUp() override
    {
        sample::Register();
        recorder::Reset();
        EnsureUiThread();
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    }
    void TearDown() override
    {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        ProcessPendingEvents();
        recorder::Reset();
    }
};

// A dialog that shows the wait cursor while it is busy, as the programs do.
bool busy = false;
bool AnswerSetCursor(HWND dialog, UINT message, WPARAM, LPARAM, INT_PTR& result)
{
    if (message != WM_SETCURSOR || !busy)
        return false;
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    SetWindowLongPtrA(dialog, DWL_MSGRESULT, TRUE);
    result = TRUE;
    return true;
}

TEST_F(MouseCursor, RealMouseMovesAskTheWindowUnderTheMouse)
{
    recorder::Extra() = AnswerSetCursor;
    HWND dialog = CreateDialogParamA(
        sample::Module(), MAKEINTRESOURCEA(sample::AllControlsDialog), nullptr, recorder::Procedure, 0);
    ShowWindow(dialog, SW_SHOW);
    ProcessPendingEvents();
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    struct Case {
        const char* what;
        int control;
    };
    // Controls made of several Qt widgets (a view's viewport, the address fields) count as one.
    const Case cases[] = { { "button", sample::PushButton }, { "edit", sample::Edit },
        { "list view", sample::ListView }, { "address", sample::IpAddress } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND control = GetDlgItem(dialog, c.control);
        ASSERT_TRUE(IsWindowVisible(control));
        busy = true;
        recorder::Log().clear();
        EXPECT_EQ(UserHover(control), wait);
        ASSERT_FALSE(recorder::Log().empty());
        const recorder::Seen& asked = recorder::Log().front();
        EXPECT_EQ(asked.message, static_cast<UINT>(WM_SETCURSOR));
        EXPECT_EQ(reinterpret_cast<HWND>(asked.wParam), control) << "the window under the mouse";
        EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(asked.lParam)), HTCLIENT);
        // No longer busy: the next movement brings the arrow back.
        busy = false;
        EXPECT_EQ(UserHover(control), arrow);
    }
    DestroyWindow(dialog);
}

TEST_F(MouseCursor, DisabledControlSendsTheQuestionToItsParent)
{
    recorder::Extra() = AnswerSetCursor;
    HWND dialog = CreateDialogParamA(
        sample::Module(), MAKEINTRESOURCEA(sample::AllControlsDialog), nullptr, recorder::Procedure, 0);
    ShowWindow(dialog, SW_SHOW);
    HWND button = GetDlgItem(dialog, sample::PushButton);
    EnableWindow(button, FALSE);
    busy = true;
    recorder::Log().clear();
    UserHover(button);
    int asked = 0;
    for (const recorder::Seen& seen : recorder::Log()) {
        if (seen.message != WM_SETCURSOR)
            continue;
        ++asked;
        EXPECT_EQ(reinterpret_cast<HWND>(seen.wParam), dialog);
    }
    EXPECT_GT(asked, 0);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    busy = false;
    DestroyWindow(dialog);
}

} // namespace
