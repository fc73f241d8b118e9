// The group on a real page with the LM5R layout (no routing check box, the node id always
// stored alone): set-up from the entries, the user's clicks and typing, leaving, apply.
#include "page_harness.h"

#include <targetpages/canlink/can_group.h>

#include <platform/base.h>
#include <platform/modules.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

namespace {

// The ids used by the tests below are: node id edit 1039, glide-NET Enable 1057, Remote Run 1058,
// Send I/O 1059, glide-NET ID edit 1060, Configure 1000 and the baud drop-down 1038. There is no
// routing check box.
const DialogTemplate lm5rPage{ WS_POPUP | WS_CAPTION, 0, 0, 0, 220, 140, "CAN/glide-NET", "MS Sans Serif", 8,
    { { WC_STATICA, "Node-Id (1..127)", 1056, WS_VISIBLE, 0, 8, 10, 70, 8 },
        { WC_EDITA, "", 1039, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 84, 8, 40, 12 },
        { WC_BUTTONA, "Enable", 1057, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 8, 30, 60, 10 },
        { WC_BUTTONA, "Remote Run", 1058, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 8, 44, 60, 10 },
        { WC_BUTTONA, "Send I/O", 1059, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 8, 58, 60, 10 },
        { WC_STATICA, "glide-NET-ID", 1061, WS_VISIBLE, 0, 84, 32, 50, 8 },
        { WC_EDITA, "", 1060, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 140, 30, 30, 12 },
        { WC_BUTTONA, "Configure glide-NET...", 1000, WS_VISIBLE | WS_TABSTOP, 0, 84, 56, 100, 14 },
        { WC_STATICA, "CAN/glide-NET- Baudrate", 1055, WS_VISIBLE, 0, 8, 90, 90, 8 },
        { WC_COMBOBOXA, "", 1038, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 100, 88, 80, 80 } } };

// The page is created with a zero parameter, so the host reaches WM_INITDIALOG through this
// variable, which Open sets beforehand.
TargetPageHostData* pageHost = nullptr;

// Set-up and commands go to the group code. The command result decides whether the message counts
// as handled.
INT_PTR Lm5rGroupProcedure(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        InitialiseCanGroup(page, Lm5rCanGroup, pageHost);
        return TRUE;
    }
    if (message == WM_COMMAND)
        return HandleCanGroupCommand(page, Lm5rCanGroup, wParam) ? TRUE : FALSE;
    return FALSE;
}

// This does nothing, so the RQ702 test can call InitialiseCanGroup itself and pass an explicit
// glide-NET word.
INT_PTR QuietGroupProcedure(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class Lm5rGroup : public ::testing::Test {
protected:
    void Open()
    {
        // Tests call Open after adjusting the table, because WM_INITDIALOG reads the entries
        // inside CreateDialogIndirectParamA.
        EnsureUiThread();
        pageHost = &table.record;
        page = CreateDialogIndirectParamA(CORVANE_THIS_MODULE(), &lm5rPage, nullptr, Lm5rGroupProcedure, 0);
        ASSERT_NE(page, nullptr);
        ShowWindow(page, SW_SHOW);
    }
    void TearDown() override
    {
        if (page != nullptr)
            DestroyWindow(page);
        // Pending messages are handled before the next test, and the thread locale changed by the
        // leaving test is put back to English.
        ProcessPendingEvents();
        SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), SORT_DEFAULT));
    }
    HWND Item(int id) { return GetDlgItem(page, id); }

    // Entries 0..2 belong to the page's neighbours; 3 baud, 4 node id, 5 glide-NET, 6 participants.
    TestHostTable table{ "HALT", "100", "19200", "250KBaud", "12", "2147483649", "0" };
    HWND page = nullptr;
};

TEST_F(Lm5rGroup, SetsUpFromTheEntriesAndWritesThemBackOnApply)
{
    Open();
    // Entry 5, 2147483649, has the top bit set, so it reads as glide-NET on with ID 1, which is
    // why Configure shows.
    const CanGroupView view = ReadCanGroupView(page, Lm5rCanGroup);
    EXPECT_EQ(view.baudItems.size(), 7u);
    EXPECT_EQ(view.SelectedBaud(), "250KBaud");
    EXPECT_EQ(view.nodeIdText, "12");
    EXPECT_TRUE(view.glideNetChecked);
    EXPECT_EQ(view.glideNetIdText, "1");
    EXPECT_TRUE(view.configureShown);

    // Before applying, Remote Run is checked, node id 100 is typed and the first rate, 10 kBaud,
    // is chosen.
    ASSERT_TRUE(UserClick(Item(1058)));
    ASSERT_TRUE(UserType(Item(1039), "100"));
    ASSERT_TRUE(UserChooseComboItem(Item(1038), 0));
    ApplyCanGroup(page, Lm5rCanGroup, &table.record);
    EXPECT_EQ(table[3], "10KBaud");
    EXPECT_EQ(table[4], "100") << "the node id alone, no routing flag";
    // This is the stored 2147483649 plus 1073741824 from checking Remote Run.
    EXPECT_EQ(table[5], "3221225473");
    EXPECT_EQ(table[6], "0") << "the participants are the dialog's";
    // A neighbour's entry must come through unchanged.
    EXPECT_EQ(table[2], "19200");
}

TEST_F(Lm5rGroup, TypingTheIdShowsTheConfigureButtonOnlyForOne)
{
    Open();
    // Typing goes through the page's command handling, so Configure follows each number typed.
    ASSERT_TRUE(UserType(Item(1060), "2"));
    EXPECT_FALSE(ReadCanGroupView(page, Lm5rCanGroup).configureShown);
    ASSERT_TRUE(UserType(Item(1060), "1"));
    EXPECT_TRUE(ReadCanGroupView(page, Lm5rCanGroup).configureShown);
    // Clicking Enable turns glide-NET off; the LM5R page still shows the node id and the rates.
    ASSERT_TRUE(UserClick(Item(1057)));
    const CanGroupView off = ReadCanGroupView(page, Lm5rCanGroup);
    EXPECT_FALSE(off.glideNetChecked);
    EXPECT_FALSE(off.configureShown);
    EXPECT_FALSE(off.glideNetDetailsShown);
    EXPECT_TRUE(off.nodeIdShown);
    EXPECT_TRUE(off.baudShown);
}

TEST_F(Lm5rGroup, LeavingChecksTheNodeIdFirstThenTheGlideNetIdInTheUsersLanguage)
{
    struct Case {
        const char* nodeId;
        const char* glideNetId;
        WORD language;
        int refusedField; // 0: page may be left
        const char* text;
    };
    // The node id is checked first, so with both out of range only its message shows. The French
    // case expects the English text.
    const Case cases[] = {
        { "0", "1", LANG_ENGLISH, 1039, "Permissible values for the node-ID are 1...127!" },
        { "128", "9", LANG_GERMAN, 1039, "Die Knotennummer muss im Bereich von 1...127 liegen!" },
        { "127", "9", LANG_FRENCH, 1060, "Permissible values for the node-ID are 1...8!" },
        { "1", "0", LANG_GERMAN, 1060, "Die Knotennummer muss im Bereich von 1...8 liegen!" },
        { "abc", "1", LANG_ENGLISH, 1039, "Permissible values for the node-ID are 1...127!" },
        { "1", "8", LANG_ENGLISH, 0, "" },
    };
    Open();
    // Hidden fields are checked as well.
    ASSERT_TRUE(UserClick(Item(1057)));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nodeId) + " / " + c.glideNetId);
        SetThreadLocale(MAKELCID(MAKELANGID(c.language, SUBLANG_DEFAULT), SORT_DEFAULT));
        SetDlgItemTextA(page, 1039, c.nodeId);
        SetDlgItemTextA(page, 1060, c.glideNetId);
        // Each case gets a new ScriptedUser, so the recorded message boxes belong to that case
        // alone.
        ScriptedUser user;
        // The notification counts as handled in every case; a refusal shows through a non-zero
        // DWL_MSGRESULT.
        EXPECT_EQ(LeaveCanGroupPage(page, Lm5rCanGroup, "CORVANE"), TRUE);
        if (c.refusedField == 0) {
            EXPECT_TRUE(user.messageBoxes.empty());
            EXPECT_EQ(GetWindowLongPtrA(page, DWL_MSGRESULT), 0);
            continue;
        }
        ASSERT_EQ(user.messageBoxes.size(), 1u);
        EXPECT_EQ(user.messageBoxes[0].text, c.text);
        EXPECT_EQ(user.messageBoxes[0].caption, "CORVANE");
        EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONWARNING);
        EXPECT_NE(GetWindowLongPtrA(page, DWL_MSGRESULT), 0);
        // The refused field receives the focus.
        EXPECT_EQ(GetFocus(), Item(c.refusedField));
    }
}

TEST_F(Lm5rGroup, ATableWithoutTheGroupsEntriesIsNeitherReadNorWritten)
{
    // Only entries 0 to 3 remain, so the baud text is present but the node id, glide-NET and
    // participant entries are not.
    table.Shorten(4);
    Open();
    const CanGroupView view = ReadCanGroupView(page, Lm5rCanGroup);
    EXPECT_EQ(view.glideNetIdText, "1") << "no glide-NET entry: off with ID 1";
    EXPECT_FALSE(view.glideNetChecked);
    EXPECT_EQ(view.nodeIdText, "");
    ApplyCanGroup(page, Lm5rCanGroup, &table.record);
    // After apply, entries 3 to 5 still hold the texts the table was built with.
    EXPECT_EQ(table[3], "250KBaud");
    EXPECT_EQ(table[4], "12");
    EXPECT_EQ(table[5], "2147483649");
}

// The RQ702 copy of the group: its own ids, a table that may lack the glide-NET entry, and an
// apply that leaves the glide-NET entry alone when the page says so.
const DialogTemplate rq702Page{ WS_POPUP | WS_CAPTION, 0, 0, 0, 220, 140, "RQ702", "MS Sans Serif", 8,
    { { WC_BUTTONA, "Enable", 1054, WS_VISIBLE | BS_AUTOCHECKBOX, 0, 8, 8, 60, 10 },
        { WC_STATICA, "Node-Id (1..127)", 1056, WS_VISIBLE, 0, 8, 22, 70, 8 },
        { WC_EDITA, "", 1039, WS_VISIBLE | WS_BORDER, 0, 84, 20, 40, 12 },
        { WC_STATICA, "CAN/glide-NET- Baudrate", 1055, WS_VISIBLE, 0, 8, 38, 90, 8 },
        { WC_COMBOBOXA, "", 1038, WS_VISIBLE | CBS_DROPDOWNLIST, 0, 100, 36, 80, 80 },
        { WC_BUTTONA, "Enable", 1057, WS_VISIBLE | BS_AUTOCHECKBOX, 0, 8, 60, 60, 10 },
        { WC_BUTTONA, "Remote Run", 1058, WS_VISIBLE | BS_AUTOCHECKBOX, 0, 8, 74, 60, 10 },
        { WC_BUTTONA, "Send I/O", 1059, WS_VISIBLE | BS_AUTOCHECKBOX, 0, 8, 88, 60, 10 },
        { WC_STATICA, "glide-NET-ID", 1061, WS_VISIBLE, 0, 84, 62, 50, 8 },
        { WC_EDITA, "", 1060, WS_VISIBLE | WS_BORDER, 0, 140, 60, 30, 12 } } };

TEST(Rq702Group, WithoutAGlideNetEntryTheGroupStartsOffWithIdOneAndApplyCanSkipIt)
{
    EnsureUiThread();
    // Fourteen entries: 8 is the baud, 9 the routing word (-32763, routing on with node 5), and 12
    // the glide-NET word (2147483650, on with ID 2).
    TestHostTable table{ "HALT", "65536", "131072", "0", "0", "0", "0", "0", "500KBaud", "-32763", "1048576",
        "2097152", "2147483650", "x" };
    HWND page
        = CreateDialogIndirectParamA(CORVANE_THIS_MODULE(), &rq702Page, nullptr, QuietGroupProcedure, 0);
    ASSERT_NE(page, nullptr);
    ShowWindow(page, SW_SHOW);
    // A table of 13 entries has no glide-NET word: the page passes "off, ID 1".
    InitialiseCanGroup(page, Rq702CanGroup, &table.record, static_cast<LONG>(GlideNetWordWithoutEntry));
    CanGroupView view = ReadCanGroupView(page, Rq702CanGroup);
    EXPECT_TRUE(view.routingChecked);
    EXPECT_EQ(view.nodeIdText, "5");
    EXPECT_FALSE(view.glideNetChecked);
    EXPECT_EQ(view.glideNetIdText, "1");
    EXPECT_EQ(view.SelectedBaud(), "500KBaud");
    EXPECT_EQ(view.baudItems.size(), 6u);

    SetDlgItemTextA(page, 1060, "0");
    // This names the refused control and its message; ID 0 lies outside the glide-NET range.
    const auto refusal = FirstCanGroupRefusal(page, Rq702CanGroup);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->controlId, 1060);
    EXPECT_EQ(refusal->message, &GlideNetIdRangeMessage);
    SetDlgItemTextA(page, 1060, "4");
    EXPECT_FALSE(FirstCanGroupRefusal(page, Rq702CanGroup).has_value());

    ASSERT_TRUE(UserType(GetDlgItem(page, 1039), "6"));
    // With false the glide-NET entry is left alone. Node 6 with routing is written as -32762,
    // which is 0x8006.
    ApplyCanGroup(page, Rq702CanGroup, &table.record, false);
    EXPECT_EQ(table[8], "500KBaud");
    EXPECT_EQ(table[9], "-32762");
    EXPECT_EQ(table[12], "2147483650") << "left alone";
    ApplyCanGroup(page, Rq702CanGroup, &table.record, true);
    // With true the word is written as off, with no flags and ID 4.
    EXPECT_EQ(table[12], "4");
    // This test has no fixture, so it destroys its own page.
    DestroyWindow(page);
    ProcessPendingEvents();
}

} // namespace
