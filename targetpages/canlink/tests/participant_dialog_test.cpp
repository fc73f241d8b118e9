// The participant dialog run for real over a page: the rows it shows for the stored word, the
// user's choices, "Apply" writing the entry at once and "Cancel" leaving it.
#include "page_harness.h"

#include <targetpages/canlink/participant_dialog.h>

#include <platform/modules.h>
#include <platform/ui.h>
#include <platform/ui/resource_script.h>
#include <platform/ui/testing.h>

#include "targetpages_canlink_gui_tests_embedded.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A captioned popup with no controls, 100 by 60 dialog units, created in SetUp as the page window
// the participant dialog opens over.
const DialogTemplate owner{ WS_POPUP | WS_CAPTION, 0, 0, 0, 100, 60, "page", "MS Sans Serif", 8, {} };

// Runs once at static initialization and registers the resources of the embedded netconf.rc under
// this module, the module that Run passes to OpenParticipantDialog.
const bool registered = [] {
    RegisterModuleResources(
        CORVANE_THIS_MODULE(), EmbeddedResourceScript(embedded_netconf_rc, "netconf.rc", {}).Resources());
    return true;
}();

// Returns TRUE on WM_INITDIALOG so the system sets the default focus, and FALSE for every other
// message, so the page handles nothing itself.
INT_PTR QuietProcedure(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Finds the index of the exact text in the row's combo box, searching from the start of the list
// because wParam is -1. The result is CB_ERR when the row does not offer the text.
int ChoiceIndex(HWND dialog, int row, const char* text)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, FirstParticipantList + row, CB_FINDSTRINGEXACT,
        static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
}

class ParticipantDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiThread();
        page = CreateDialogIndirectParamA(CORVANE_THIS_MODULE(), &owner, nullptr, QuietProcedure, 0);
        ASSERT_NE(page, nullptr);
        ShowWindow(page, SW_SHOW);
    }
    // Pending events are processed after the page is destroyed, so its queued messages are handled
    // before the next test's SetUp.
    void TearDown() override
    {
        DestroyWindow(page);
        ProcessPendingEvents();
    }
    // Opens the dialog on entry 4, the participant word, and lets the scripted user act inside it.
    // A run counts only if no other dialog and no message box came up.
    INT_PTR Run(std::function<void(HWND)> act, DWORD entry = 4)
    {
        ScriptedUser user;
        user.AnswerNextDialog(DialogAnswer::RunAndAct(std::move(act), ParticipantDialogCancelled));
        const INT_PTR result = OpenParticipantDialog(page, CORVANE_THIS_MODULE(), &table.record, entry);
        EXPECT_TRUE(user.unexpected.empty());
        EXPECT_TRUE(user.messageBoxes.empty());
        return result;
    }

    // Entry 4 is 1074, which is 0x432: participants 2, 3 and 4 in the first three rows.
    TestHostTable table{ "HALT", "125KBaud", "5", "1", "1074" };
    HWND page = nullptr;
};

TEST_F(ParticipantDialog, ShowsTheStoredParticipantsAndAppliesANewOne)
{
    ParticipantRowViews shown{};
    const INT_PTR result = Run([&](HWND dialog) {
        shown = ReadParticipantRows(dialog);
        // "User 5" is the open row: choose 6 there.
        ASSERT_TRUE(UserChooseComboItem(GetDlgItem(dialog, 1014), ChoiceIndex(dialog, 3, "6")));
        const ParticipantRowViews after = ReadParticipantRows(dialog);
        EXPECT_TRUE(after[4].enabled) << "the next row opens";
        EXPECT_EQ(std::count(after[0].choices.begin(), after[0].choices.end(), "6"), 0);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
    });
    EXPECT_EQ(result, ParticipantDialogApplied);
    // Row 3 now holds 6, so the word becomes 0x6432, with 6 in bits 12 to 15.
    EXPECT_EQ(table[4], std::to_string(0x6432));
    ASSERT_EQ(shown[3].selection, 0);
    // Row 3 offers only 0 and the IDs no other row holds, because rows 0 to 2 already hold 2, 3
    // and 4.
    EXPECT_EQ(shown[3].choices, (std::vector<std::string>{ "0", "5", "6", "7", "8" }));
    EXPECT_EQ(shown[0].choices[static_cast<std::size_t>(shown[0].selection)], "2");
    EXPECT_TRUE(shown[3].enabled);
    EXPECT_FALSE(shown[4].enabled);
    EXPECT_FALSE(shown[6].enabled);
}

TEST_F(ParticipantDialog, SettingARowToZeroClearsTheRowsBelow)
{
    const INT_PTR result = Run([&](HWND dialog) {
        ASSERT_TRUE(UserChooseComboItem(GetDlgItem(dialog, 1012), ChoiceIndex(dialog, 1, "0")));
        const ParticipantRowViews after = ReadParticipantRows(dialog);
        EXPECT_TRUE(after[1].enabled);
        EXPECT_FALSE(after[2].enabled);
        EXPECT_EQ(after[2].choices[static_cast<std::size_t>(after[2].selection)], "0");
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
    });
    EXPECT_EQ(result, ParticipantDialogApplied);
    // With row 1 set to 0, only row 0 keeps its 2, so the word is 0x2 and is written as "2".
    EXPECT_EQ(table[4], "2");
}

TEST_F(ParticipantDialog, CancelAndClosingWriteNothing)
{
    EXPECT_EQ(Run([&](HWND dialog) {
        ASSERT_TRUE(UserChooseComboItem(GetDlgItem(dialog, 1014), ChoiceIndex(dialog, 3, "8")));
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDCANCEL)));
    }),
        ParticipantDialogCancelled);
    EXPECT_EQ(Run([&](HWND dialog) { ASSERT_TRUE(UserClose(dialog)); }), ParticipantDialogCancelled);
    EXPECT_EQ(table[4], "1074");
}

TEST_F(ParticipantDialog, AnEntryPastTheTableReadsEmptyAndIsNotWritten)
{
    // Entry 4 is now past parameterCount, so it reads as empty and the word as 0, and only row 0
    // opens. The write on apply is refused, so the buffer keeps 1074.
    table.Shorten(4);
    ParticipantRowViews shown{};
    EXPECT_EQ(Run([&](HWND dialog) {
        shown = ReadParticipantRows(dialog);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
    }),
        ParticipantDialogApplied);
    EXPECT_TRUE(shown[0].enabled);
    EXPECT_FALSE(shown[1].enabled);
    EXPECT_EQ(table[4], "1074");
}

} // namespace
