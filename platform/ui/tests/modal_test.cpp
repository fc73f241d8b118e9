// The modal seam: a scripted user answers message boxes, dialog boxes, file dialogs and named
// modal windows, and records every message box.
#include "recorder.h"
#include "sample_resources.h"

#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each test starts with the sample resources registered, an empty recorder log and the UI thread
// running. Teardown drains pending events before the second reset, so anything a test left queued
// is handled before the log is cleared rather than during the next test.
class Modal : public ::testing::Test {
protected:
    void SetUp() override
    {
        sample::Register();
        recorder::Reset();
        EnsureUiThread();
    }
    void TearDown() override
    {
        ProcessPendingEvents();
        recorder::Reset();
    }
};

TEST_F(Modal, MessageBoxesAreAnsweredAndRecorded)
{
    ScriptedUser user;
    // One scripted answer covers only the next box; the two boxes after it get IDOK, the answer
    // their MB_OK and icon-only styles allow.
    user.AnswerNextMessageBox(IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Overwrite?", "CORVANE", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Status Bar not created!", nullptr, MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "Error: open channel", "CORVANE", MB_ICONWARNING), IDOK);
    ASSERT_EQ(user.messageBoxes.size(), 3u);
    EXPECT_EQ(user.messageBoxes[0].text, "Overwrite?");
    EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONQUESTION);
    EXPECT_EQ(user.messageBoxes[0].buttons, MB_YESNO);
    EXPECT_EQ(user.messageBoxes[1].caption, "Error") << "a null caption reads Error";
    // The style bits are split into icon and buttons. MB_ICONWARNING has the same value as
    // MB_ICONEXCLAMATION, so it reads back under that name.
    EXPECT_EQ(user.messageBoxes[2].icon, MB_ICONEXCLAMATION);
    EXPECT_EQ(user.messageBoxes[2].caption, "CORVANE");
}

TEST_F(Modal, DialogAnsweredWithoutShowingIt)
{
    ScriptedUser user;
    // With(1) answers the dialog without creating it. The call returns 1, the procedure is never
    // entered, and the request keeps the template id and the init parameter for checking.
    user.AnswerNextDialog(DialogAnswer::With(1));
    EXPECT_EQ(DialogBoxParamA(
                  sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr, recorder::Procedure, 5),
        1);
    EXPECT_TRUE(recorder::Log().empty()) << "the procedure never ran";
    ASSERT_EQ(user.dialogRequests.size(), 1u);
    EXPECT_EQ(user.dialogRequests[0].templateId, sample::SmallDialog);
    EXPECT_EQ(user.dialogRequests[0].initParam, 5);
}

TEST_F(Modal, DialogRunForRealAndDrivenFromInside)
{
    ScriptedUser user;
    HWND seen = nullptr;
    // RunAndAct creates the dialog for real and runs the action inside its modal loop with the
    // live window. The click on OK reaches the procedure as WM_COMMAND, and the hook below ends
    // the dialog with 77.
    user.AnswerDialog(sample::SmallDialog, DialogAnswer::RunAndAct([&](HWND dialog) {
        seen = dialog;
        char text[32];
        GetDlgItemTextA(dialog, 100, text, sizeof text);
        EXPECT_STREQ(text, "English text");
        UserClick(GetDlgItem(dialog, IDOK));
    }));
    recorder::Extra() = [](HWND dialog, UINT message, WPARAM wParam, LPARAM, INT_PTR&) {
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
            EndDialog(dialog, 77);
        return false;
    };
    EXPECT_EQ(DialogBoxParamA(sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr,
                  recorder::Procedure, 1234),
        77);
    ASSERT_FALSE(recorder::Log().empty());
    EXPECT_EQ(recorder::Log().front().message, WM_INITDIALOG);
    EXPECT_EQ(recorder::Log().front().lParam, 1234);
    // By the time DialogBoxParamA returns, the window is destroyed and WM_DESTROY was sent exactly
    // once.
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(recorder::Count(WM_DESTROY, 0, 0), 1);
}

TEST_F(Modal, OwnerIsDisabledWhileTheDialogRuns)
{
    HWND owner = CreateDialogParamA(
        sample::Module(), MAKEINTRESOURCEA(sample::AllControlsDialog), nullptr, nullptr, 0);
    ShowWindow(owner, SW_SHOW);
    HWND page = GetDlgItem(owner, sample::Edit);
    ScriptedUser user;
    BOOL ownerEnabledInside = TRUE;
    // The dialog has no procedure to end it, so the answer's second argument, IDCANCEL, is what
    // DialogBoxParamA returns.
    user.AnswerNextDialog(
        DialogAnswer::RunAndAct([&](HWND) { ownerEnabledInside = IsWindowEnabled(owner); }, IDCANCEL));
    EXPECT_EQ(
        DialogBoxParamA(sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), page, nullptr, 0), IDCANCEL);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST_F(Modal, IdleKicksComeWhenTheLoopHasNothingToDo)
{
    int kicks = 0;
    // WM_KICKIDLE comes only when the loop's queue is empty. Trace: kick 1 posts WM_APP+3, that
    // message sets a 1 ms timer, and the loop goes idle again for kick 2. Only a timer tick after
    // at least two kicks ends the dialog with 3.
    recorder::Extra() = [&](HWND dialog, UINT message, WPARAM, LPARAM, INT_PTR&) {
        if (message == WM_KICKIDLE && ++kicks == 1)
            PostMessageA(dialog, WM_APP + 3, 0, 0); // activity: another idle pass follows
        if (message == WM_APP + 3)
            SetTimer(dialog, 9, 1, nullptr);
        if (message == WM_TIMER && kicks >= 2)
            EndDialog(dialog, 3);
        return false;
    };
    EXPECT_EQ(DialogBoxParamA(
                  sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr, recorder::Procedure, 0),
        3);
    EXPECT_GE(kicks, 2);
}

TEST_F(Modal, IdleCountGrowsWhileTheDialogAsksForMoreAndRestartsAfterAMessage)
{
    std::vector<LPARAM> counts;
    bool messageSeen = false;
    // lParam counts the kicks in one idle stretch. Answering TRUE, through both DWL_MSGRESULT and
    // result, asks for another pass, so 0, 1 and 2 each lead straight to the next kick. At 3 the
    // hook declines and the loop waits. The first such stop posts WM_APP+4, which restarts the
    // count at 0. The second stop ends the dialog with 8, giving the two runs of 0 to 3 checked
    // below.
    recorder::Extra() = [&](HWND dialog, UINT message, WPARAM, LPARAM lParam, INT_PTR& result) {
        if (message == WM_APP + 4)
            messageSeen = true;
        if (message != WM_KICKIDLE)
            return false;
        counts.push_back(lParam);
        if (lParam < 3) {
            // More idle work to do: ask for another pass.
            SetWindowLongPtrA(dialog, DWL_MSGRESULT, TRUE);
            result = TRUE;
            return true;
        }
        if (!messageSeen)
            PostMessageA(dialog, WM_APP + 4, 0, 0);
        else
            EndDialog(dialog, 8);
        return false;
    };
    EXPECT_EQ(DialogBoxParamA(
                  sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr, recorder::Procedure, 0),
        8);
    EXPECT_EQ(counts, (std::vector<LPARAM>{ 0, 1, 2, 3, 0, 1, 2, 3 }));
}

TEST_F(Modal, EndedDialogIsHiddenAtOnceAndKeepsItsFirstResult)
{
    ScriptedUser user;
    // These start true so that only the handler's reads can make them false.
    bool visibleAfterEnter = true;
    bool closeReached = true;
    bool escapeReached = true;
    user.AnswerNextDialog(DialogAnswer::RunAndAct([&](HWND dialog) {
        // Enter becomes an IDOK command, which the hook ends with IDOK. The window is hidden at
        // once, so Close and Escape no longer reach the procedure: both report false and no
        // IDCANCEL command is logged. The later EndDialog(99) does not replace the first result.
        UserPressEnter(dialog);
        visibleAfterEnter = IsWindowVisible(dialog);
        closeReached = UserClose(dialog);
        escapeReached = UserPressEscape(dialog);
        EndDialog(dialog, 99); // a second ending from the same handler
    }));
    recorder::Extra() = [](HWND dialog, UINT message, WPARAM wParam, LPARAM, INT_PTR&) {
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
            EndDialog(dialog, IDOK);
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        if (message == WM_SYSCOMMAND && wParam == SC_CLOSE)
            EndDialog(dialog, IDCANCEL);
        return false;
    };
    EXPECT_EQ(DialogBoxParamA(
                  sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr, recorder::Procedure, 0),
        IDOK);
    EXPECT_FALSE(visibleAfterEnter);
    EXPECT_FALSE(closeReached);
    EXPECT_FALSE(escapeReached);
    EXPECT_EQ(recorder::Count(WM_COMMAND, IDCANCEL, BN_CLICKED), 0);
}

TEST_F(Modal, EscapeAndCloseBoxBecomeCancel)
{
    ScriptedUser user;
    // The queued answers are used in order, one for each DialogBoxParamA call below.
    user.AnswerNextDialog(DialogAnswer::RunAndAct([](HWND dialog) { UserPressEscape(dialog); }));
    user.AnswerNextDialog(DialogAnswer::RunAndAct([](HWND dialog) { UserClose(dialog); }));
    // There is no SC_CLOSE case here. Both Escape and the close box arrive as WM_COMMAND IDCANCEL
    // with BN_CLICKED, which the count of 2 below confirms.
    recorder::Extra() = [](HWND dialog, UINT message, WPARAM wParam, LPARAM, INT_PTR&) {
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return false;
    };
    EXPECT_EQ(DialogBoxParamA(
                  sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr, recorder::Procedure, 0),
        IDCANCEL);
    EXPECT_EQ(DialogBoxParamA(
                  sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr, recorder::Procedure, 0),
        IDCANCEL);
    EXPECT_EQ(recorder::Count(WM_COMMAND, IDCANCEL, BN_CLICKED), 2);
}

TEST_F(Modal, MissingTemplateGivesMinusOne)
{
    // The sample module holds no template with this id, so the call fails with -1 before the
    // procedure is ever entered.
    EXPECT_EQ(DialogBoxParamA(sample::Module(), MAKEINTRESOURCEA(4711), nullptr, recorder::Procedure, 0), -1);
    EXPECT_TRUE(recorder::Log().empty());
}

TEST(FileFilters, WindowsFilterTextsBecomePairs)
{
    // Texts alternate name and pattern, each ending in NUL, and the list ends with an extra NUL. A
    // null text gives no pairs, and so does a name with no pattern after it.
    const auto filters = ParseFileFilter("Font-Files (*.xft)\0*.xft\0All (*.*)\0*.*;*.x\0\0");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].name, "Font-Files (*.xft)");
    EXPECT_EQ(filters[0].patterns, "*.xft");
    EXPECT_EQ(filters[1].patterns, "*.*;*.x");
    EXPECT_TRUE(ParseFileFilter(nullptr).empty());
    EXPECT_TRUE(ParseFileFilter("Name only\0\0").empty());
}

TEST(FileFilters, ShownTextNamesEachPatternOnce)
{
    struct Row {
        const char* what;
        FileFilter filter;
        std::string shown;
    };
    // Patterns are shown separated by blanks. When the name's last parentheses already hold
    // exactly those patterns, they are rewritten in place; otherwise the list is appended in new
    // parentheses. A trailing blank in the name is dropped first.
    const Row rows[] = {
        { "name lists its patterns", { "Marlow Image File (*.nb0;*.nbk)", "*.nb0;*.nbk" },
            "Marlow Image File (*.nb0 *.nbk)" },
        { "name without patterns", { "OS files", "*.hex;*.h86" }, "OS files (*.hex *.h86)" },
        { "blank after the name", { "Fonts (*.xft) ", "*.xft" }, "Fonts (*.xft)" },
        { "parentheses inside the name", { "Text (old) files", "*.txt" }, "Text (old) files (*.txt)" },
    };
    for (const Row& row : rows) {
        const auto shown = FileFilterTexts({ row.filter });
        ASSERT_EQ(shown.size(), 1u) << row.what;
        EXPECT_EQ(shown[0], row.shown) << row.what;
    }
}

TEST_F(Modal, FileOpenFillsTheBuffersOrReportsTooSmall)
{
    // Three answers queued for the three calls below: a chosen file, the same file again for the
    // small buffer, then a cancel.
    ScriptedUser user;
    user.ChooseFile("/data/fonts/Big Font.xft");
    user.ChooseFile("/data/fonts/Big Font.xft");
    user.CancelFileDialog();
    char path[256] = "";
    char name[256] = "";
    OPENFILENAMEA ofn;
    ofn.lStructSize = 76;
    ofn.lpstrFilter = "Font-Files (*.xft)\0*.xft\0\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrFileTitle = name;
    ofn.nMaxFileTitle = sizeof name;
    ofn.lpstrTitle = "Select a Corvane-Fontfile!";
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_STREQ(path, "/data/fonts/Big Font.xft");
    EXPECT_STREQ(name, "Big Font.xft");
    // nFileOffset is the index where the file name starts: "/data/fonts/" is 12 characters, so
    // "Big Font.xft" begins at 12.
    EXPECT_EQ(ofn.nFileOffset, 12);
    ASSERT_EQ(user.fileRequests.size(), 1u);
    EXPECT_EQ(user.fileRequests[0].title, "Select a Corvane-Fontfile!");
    ASSERT_EQ(user.fileRequests[0].filters.size(), 1u);
    EXPECT_EQ(user.fileRequests[0].filters[0].patterns, "*.xft");

    char small[10] = "";
    ofn.lpstrFile = small;
    ofn.nMaxFile = sizeof small;
    // The 24-character path does not fit in 10 bytes. The call fails, and the extended error tells
    // this apart from a cancel.
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);

    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "cancel is not an error";
    // Every queued answer was used by a matching call, so nothing was recorded as unexpected.
    EXPECT_TRUE(user.unexpected.empty());
}

TEST_F(Modal, SaveDialogAddsTheDefaultExtensionOnlyToABareName)
{
    struct Case {
        const char* chosen;
        const char* expected;
    };
    // The extension is added only when the last path component has no dot. "nk" becomes "nk.nbk",
    // "nk.bin" stays, and the dot in "my.images" does not count.
    const Case cases[] = {
        { "/data/images/nk", "/data/images/nk.nbk" }, { "/data/images/nk.bin", "/data/images/nk.bin" },
        { "/data/my.images/nk", "/data/my.images/nk.nbk" }, // a dot in a folder is no extension
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        ScriptedUser user;
        user.ChooseFile(c.chosen);
        char path[260] = "nk";
        OPENFILENAMEA ofn;
        ofn.lpstrFilter = "Compressed images (*.nbk)\0*.nbk\0\0";
        ofn.lpstrFile = path;
        ofn.nMaxFile = sizeof path;
        ofn.lpstrDefExt = "nbk";
        ofn.Flags = OFN_OVERWRITEPROMPT;
        ASSERT_TRUE(GetSaveFileNameA(&ofn));
        EXPECT_STREQ(path, c.expected);
        ASSERT_EQ(user.fileRequests.size(), 1u);
        EXPECT_TRUE(user.fileRequests[0].save);
        // The name already in the buffer reaches the scripted user as the initial file.
        EXPECT_EQ(user.fileRequests[0].initialFile, "nk");
    }
}

TEST_F(Modal, NamedModalWindowsGoThroughTheSeam)
{
    ScriptedUser user;
    int record = 0;
    // A function answer stands in for the window: it writes through request.data and returns the
    // result itself, so the real window below never opens.
    user.AnswerNamed("GClientParameterDialog", [](const NamedModalRequest& request) {
        *static_cast<int*>(request.data) = 9;
        return INT_PTR{ 1 };
    });
    bool shownForReal = false;
    EXPECT_EQ(RunNamedModal(NamedModalRequest{ "GClientParameterDialog", nullptr, &record },
                  [&] {
                      shownForReal = true;
                      return INT_PTR{ 2 };
                  }),
        1);
    EXPECT_EQ(record, 9);
    EXPECT_FALSE(shownForReal);
    // A named window with no scripted answer returns IDCANCEL without running, and one entry is
    // recorded in unexpected.
    EXPECT_EQ(
        RunNamedModal(NamedModalRequest{ "Other", nullptr, nullptr }, [] { return INT_PTR{ 2 }; }), IDCANCEL);
    ASSERT_EQ(user.unexpected.size(), 1u);
}

TEST_F(Modal, NamedModalWindowRunForRealIsActedIn)
{
    ScriptedUser user;
    HWND actedIn = nullptr;
    // RunReal lets the real function run and calls the act on the dialog box it opens. The act is
    // applied on every run, not used up by the first one, so the IDOK count grows by one each
    // time.
    user.AnswerNamed("GClientParameterDialog", RunReal{ [&](HWND dialog) {
        actedIn = dialog;
        UserPressEnter(dialog);
    } });
    recorder::Extra() = [](HWND dialog, UINT message, WPARAM wParam, LPARAM, INT_PTR&) {
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
            EndDialog(dialog, 1);
        return false;
    };
    // The library's real window is its own dialog box; it opens twice, acted in each time.
    for (int run = 0; run < 2; ++run) {
        actedIn = nullptr;
        EXPECT_EQ(RunNamedModal(NamedModalRequest{ "GClientParameterDialog", nullptr, nullptr },
                      [] {
                          return DialogBoxParamA(sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog),
                              nullptr, recorder::Procedure, 0);
                      }),
            1);
        EXPECT_NE(actedIn, nullptr);
        EXPECT_EQ(recorder::Count(WM_COMMAND, IDOK, BN_CLICKED), run + 1);
    }
    EXPECT_TRUE(user.unexpected.empty());

    // A window that opens no dialog box leaves nothing to act in: said, and its result stands.
    user.AnswerNamed("Other", RunReal{ [](HWND) {} });
    // The act has no dialog box to run in. The call is recorded as unexpected, and the function's
    // own 5 is returned.
    EXPECT_EQ(RunNamedModal(NamedModalRequest{ "Other", nullptr, nullptr }, [] { return INT_PTR{ 5 }; }), 5);
    ASSERT_EQ(user.unexpected.size(), 1u);
    // ... and its act does not end up in the next dialog box.
    user.AnswerNextDialog(DialogAnswer::With(3));
    // The stale act is not applied here: the next dialog gets its own queued answer, 3.
    EXPECT_EQ(DialogBoxParamA(
                  sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr, recorder::Procedure, 0),
        3);
}

TEST_F(Modal, SystemMenuEntriesArriveAsSystemCommands)
{
    HWND dialog = CreateDialogParamA(
        sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr, recorder::Procedure, 0);
    HMENU menu = GetSystemMenu(dialog, FALSE);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 0x10, "Inf&o about Download");
    // The dialog's system menu starts empty here, so the two appended items are all it holds, and
    // the string sits at position 1.
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    char text[32];
    GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Inf&o about Download");
    // Choosing the entry delivers exactly one WM_SYSCOMMAND carrying the item id 0x10 to the
    // procedure.
    EXPECT_TRUE(UserChooseSystemMenu(dialog, 0x10));
    int commands = 0;
    for (const auto& seen : recorder::Log())
        if (seen.message == WM_SYSCOMMAND && seen.wParam == 0x10)
            ++commands;
    EXPECT_EQ(commands, 1);
    DestroyWindow(dialog);
}

TEST_F(Modal, SetCursorAnswerShowsTheWaitCursor)
{
    HWND dialog = CreateDialogParamA(
        sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr, recorder::Procedure, 0);
    // Returning true with result TRUE answers WM_SETCURSOR, so the cursor the hook sets is kept.
    recorder::Extra() = [](HWND d, UINT message, WPARAM, LPARAM, INT_PTR& result) {
        if (message != WM_SETCURSOR)
            return false;
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        SetWindowLongPtrA(d, DWL_MSGRESULT, TRUE);
        result = TRUE;
        return true;
    };
    // UserHover returns the cursor in effect after the hover, here the wait cursor the hook chose.
    EXPECT_EQ(UserHover(GetDlgItem(dialog, 100)), LoadCursorA(nullptr, IDC_WAIT));
    // The arrow is set back so later tests do not start from the wait cursor.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    DestroyWindow(dialog);
}

} // namespace
