// The VDP38 page in-process: its procedure on the plug-in's own template, driven as a user
// drives it, with the host's messages for leaving and applying.
#include "page_harness.h"

#include <targetpages/canlink/can_group.h>
#include <targetpages/canlink/participant_dialog.h>
#include <targetpages/vdp38/vdp38_page.h>

#include <platform/base.h>
#include <platform/modules.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Registers the plug-in's resources during static initialisation, as the plug-in's own file does,
// so that the template and strings exist before the first Open.
const bool registered = [] {
    RegisterModuleResources(CORVANE_THIS_MODULE(), Vdp38Resources());
    return true;
}();

// Fixture: a test sheet opens the page over a table of five entries, which the tests index as
// start behaviour, baud rate, routing word, glide-NET word and entry 4.
class Vdp38Page : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiThread(); }
    // Closes any open page and sets the language back to English, so no test inherits another's
    // language.
    void TearDown() override
    {
        Close();
        UseLanguage(LANG_ENGLISH);
    }
    // The page reads the table when it opens, so tests Reset or Shorten the table before Open and
    // Close before resetting again.
    void Open(WORD language = LANG_ENGLISH)
    {
        page = sheet.Open(table, Vdp38PageDescription(), language);
        ASSERT_NE(page, nullptr);
    }
    // Does what the plug-in's exported GetPropertySheet does, without loading the plug-in.
    static void GetPropertySheetLike(PROPSHEETPAGEA* description)
    {
        FillPropertySheetPage(description, Vdp38PageDescription());
    }
    void Close()
    {
        sheet.Close();
        page = nullptr;
    }
    // The dialog's answer, its DWL_MSGRESULT, as the sheet reads it.
    LRESULT Notify(UINT code) { return sheet.Notify(code); }
    HWND Item(int id) { return GetDlgItem(page, id); }

    // Defaults: WARMSTART, 250KBaud, routing word 5 (routing off, node 5), glide-NET word 1 (off,
    // ID 1) and entry 4 zero.
    TestHostTable table{ "WARMSTART", "250KBaud", "5", "1", "0" };
    PageInStandInSheet sheet;
    HWND page = nullptr;
};

// The title follows the thread locale; Spanish has no translation of its own and gets the English
// title.
TEST_F(Vdp38Page, TheDescriptionNamesTemplate101AndTheTitleOfTheLanguage)
{
    struct Case {
        WORD language;
        const char* title;
    };
    for (const Case c : { Case{ LANG_GERMAN, "Weitere Parameter" }, Case{ LANG_FRENCH, "Autres paramètres" },
             Case{ LANG_SPANISH, "Other Parameters" } }) {
        SetThreadLocale(MAKELCID(MAKELANGID(c.language, SUBLANG_DEFAULT), SORT_DEFAULT));
        PROPSHEETPAGEA filled;
        GetPropertySheetLike(&filled);
        EXPECT_STREQ(filled.pszTitle, c.title);
        ASSERT_NE(filled.pResource, nullptr);
        EXPECT_EQ(filled.pfnDlgProc, &Vdp38PageProcedure);
    }
}

// One row per stored combination; each reopens the page over fresh entries and checks which
// controls show and what the rate entry holds right after opening.
TEST_F(Vdp38Page, TheGroupShowsWhatTheStoredWordsSay)
{
    struct Case {
        const char* name;
        const char* baud;
        const char* routing;
        const char* glideNet;
        const char* baudAfter; // the entry after the page opened
        int listItems;
        const char* nodeId;
        bool routingOn, glideNetOn, nodeShown, baudShown, detailsShown, configureShown;
    };
    // -32763 is 5 - 32768 and -32641 is 127 - 32768, the routing-on forms of nodes 5 and 127;
    // 2147483649 and 2147483651 are 2^31 + 1 and 2^31 + 3, glide-NET on with IDs 1 and 3.
    const Case cases[] = {
        { "both off", "250KBaud", "5", "1", "250KBaud", 6, "5", false, false, false, false, false, false },
        { "routing on, node 5", "250KBaud", "-32763", "1", "250KBaud", 6, "5", true, false, true, true, false,
            false },
        { "glide-NET on forces 125 kBaud into the entry at once", "1000KBaud", "5", "2147483649", "125KBaud",
            2, "5", false, true, false, true, true, true },
        { "glide-NET on with ID 3 hides the configure button", "50KBaud", "-32641", "2147483651", "50KBaud",
            2, "127", true, true, true, true, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Close();
        table.Reset({ "HALT", c.baud, c.routing, c.glideNet, "0" });
        Open();
        // A forced rate reaches the table at open, not at apply: 1000KBaud becomes 125KBaud, while
        // 50KBaud with glide-NET on stays.
        EXPECT_EQ(table[1], c.baudAfter);
        EXPECT_EQ(SendDlgItemMessageA(page, 1038, CB_GETCOUNT, 0, 0), c.listItems);
        EXPECT_EQ(ControlText(page, 1038), c.baudAfter);
        EXPECT_EQ(ControlText(page, 1039), c.nodeId);
        EXPECT_EQ(IsDlgButtonChecked(page, 1054) == BST_CHECKED, c.routingOn);
        EXPECT_EQ(IsDlgButtonChecked(page, 1000) == BST_CHECKED, c.glideNetOn);
        EXPECT_EQ(Shown(page, 1056), c.nodeShown);
        EXPECT_EQ(Shown(page, 1039), c.nodeShown);
        EXPECT_EQ(Shown(page, 1055), c.baudShown);
        EXPECT_EQ(Shown(page, 1038), c.baudShown);
        for (int id : { 1002, 1003, 1004, 1005 })
            EXPECT_EQ(Shown(page, id), c.detailsShown) << id;
        EXPECT_EQ(Shown(page, 1009), c.configureShown);
        EXPECT_EQ(table[2], c.routing) << "the routing word is written on apply only";
    }
}

TEST_F(Vdp38Page, StartBehaviourIsSelectedByItsWholeText)
{
    Open();
    // The stored WARMSTART selects item 1; only an exact whole-text match selects, so a prefix, an
    // empty text or an unknown word leaves no selection (-1).
    EXPECT_EQ(SendDlgItemMessageA(page, 1001, CB_GETCURSEL, 0, 0), 1);
    Close();
    for (const char* stored : { "WARM", "", "RUN" }) {
        SCOPED_TRACE(stored);
        table.Reset({ stored, "125KBaud", "5", "1", "0" });
        Open();
        EXPECT_EQ(SendDlgItemMessageA(page, 1001, CB_GETCURSEL, 0, 0), -1);
        EXPECT_EQ(Notify(PSN_APPLY), PSNRET_NOERROR);
        EXPECT_EQ(table[0], "") << "apply stores the empty selection";
        Close();
    }
}

TEST_F(Vdp38Page, ApplyWritesTheFourEntriesAndLeavesTheParticipantsAlone)
{
    Open();
    // Item 2 is COLDSTART; then routing, glide-NET and control 1004 are switched on.
    ASSERT_TRUE(UserChooseComboItem(Item(1001), 2));
    ASSERT_TRUE(UserClick(Item(1054)));
    ASSERT_TRUE(UserClick(Item(1000)));
    ASSERT_TRUE(UserClick(Item(1004)));
    // The glide-NET click showed 125KBaud in the control, but the table keeps 250KBaud until
    // apply.
    EXPECT_EQ(table[1], "250KBaud") << "the rate the click changed is written on apply";
    EXPECT_EQ(Notify(PSN_KILLACTIVE), 0) << "the page may be left";
    EXPECT_EQ(Notify(PSN_APPLY), PSNRET_NOERROR);
    EXPECT_EQ(table[0], "COLDSTART");
    EXPECT_EQ(table[1], "125KBaud");
    // -32763 is routing on with the default node 5; 3221225473 is 0xC0000001, the stored 1 with
    // bits 31 and 30 added after the clicks on 1000 and 1004, while entry 4 stays 0.
    EXPECT_EQ(table[2], "-32763");
    EXPECT_EQ(table[3], "3221225473");
    EXPECT_EQ(table[4], "0");
}

TEST_F(Vdp38Page, ApplyAfterNoChangeRewritesInPlainDecimal)
{
    // Words in an unusual form: 0032773 parses as 32773, which apply writes back as the signed
    // 16-bit value 32773 - 65536 = -32763, and +1 becomes 1.
    table.Reset({ "HALT", "125KBaud", "0032773", "+1", "0" });
    Open();
    EXPECT_EQ(Notify(PSN_APPLY), PSNRET_NOERROR);
    EXPECT_EQ(table[2], "-32763");
    EXPECT_EQ(table[3], "1");
}

TEST_F(Vdp38Page, GlideNetOnAndOffAgainRestoresTheSixRates)
{
    table.Reset({ "HALT", "500KBaud", "-32763", "1", "0" });
    Open();
    // Switching glide-NET on replaces the six rates by two and forces 125KBaud; switching it off
    // brings back all six, with 100KBaud second, and hides the configure button and the ID field.
    ASSERT_TRUE(UserClick(Item(1000)));
    EXPECT_EQ(ControlText(page, 1038), "125KBaud");
    EXPECT_EQ(SendDlgItemMessageA(page, 1038, CB_GETCOUNT, 0, 0), 2);
    EXPECT_TRUE(Shown(page, 1009));
    ASSERT_TRUE(UserClick(Item(1000)));
    EXPECT_EQ(SendDlgItemMessageA(page, 1038, CB_GETCOUNT, 0, 0), 6);
    char second[32] = {};
    SendDlgItemMessageA(page, 1038, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(second));
    EXPECT_STREQ(second, "100KBaud");
    EXPECT_FALSE(Shown(page, 1009));
    EXPECT_FALSE(Shown(page, 1003));
}

TEST_F(Vdp38Page, LeavingIsRefusedForANodeIdOutOfRangeEvenWithRoutingOff)
{
    struct Case {
        WORD language;
        const char* nodeId;
        const char* glideNetId;
        int field;
        const char* text;
    };
    // With the default routing word 5, routing is off, yet the node id is still checked; the last
    // two rows have a good node and a bad glide-NET ID in 1003. Italian and French get the English
    // text.
    const Case cases[] = {
        { LANG_ENGLISH, "0", "1", 1039, "Permissible values for the node-ID are 1...127!" },
        { LANG_ITALIAN, "128", "1", 1039, "Permissible values for the node-ID are 1...127!" },
        { LANG_GERMAN, "128", "1", 1039, "Die Knotennummer muss im Bereich von 1...127 liegen!" },
        { LANG_GERMAN, "5", "9", 1003, "Die Knotennummer muss im Bereich von 1...8 liegen!" },
        { LANG_FRENCH, "5", "x", 1003, "Permissible values for the node-ID are 1...8!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nodeId) + " " + c.glideNetId);
        Close();
        Open(c.language);
        // Texts go straight into the fields, without the notifications a user's typing sends.
        SetDlgItemTextA(page, 1039, c.nodeId);
        SetDlgItemTextA(page, 1003, c.glideNetId);
        ScriptedUser user;
        // 2 is the page's answer that refuses leaving, as the sheet reads it; the focus then moves
        // to the field at fault.
        EXPECT_EQ(Notify(PSN_KILLACTIVE), 2) << "the page stays";
        ASSERT_EQ(user.messageBoxes.size(), 1u);
        EXPECT_EQ(user.messageBoxes[0].text, c.text);
        EXPECT_EQ(user.messageBoxes[0].caption, "CORVANE");
        EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONWARNING);
        EXPECT_EQ(GetFocus(), Item(c.field));
    }
}

TEST_F(Vdp38Page, ConfigureOpensTheParticipantDialogWhichWritesEntry4AtOnce)
{
    // Glide-NET on with ID 1 (2^31 + 1) makes button 1009 visible; entry 4 starts at 1074.
    table.Reset({ "HALT", "125KBaud", "5", "2147483649", "1074" });
    Open(LANG_GERMAN);
    ScriptedUser user;
    std::string caption;
    // The action runs once the page opens the participant dialog: it reads the caption, picks "6"
    // in combo 1014 by exact text and presses OK.
    user.AnswerNextDialog(DialogAnswer::RunAndAct(
        [&](HWND dialog) {
            char text[64] = {};
            GetWindowTextA(dialog, text, sizeof text);
            caption = text;
            const auto six = static_cast<int>(SendDlgItemMessageA(
                dialog, 1014, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("6")));
            ASSERT_TRUE(UserChooseComboItem(GetDlgItem(dialog, 1014), six));
            ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
        },
        ParticipantDialogCancelled));
    ASSERT_TRUE(UserClick(Item(1009)));
    ASSERT_EQ(user.dialogRequests.size(), 1u);
    EXPECT_EQ(user.dialogRequests[0].templateName, ParticipantDialogName);
    EXPECT_EQ(caption, "glide-NET konfigurieren");
    // 0x6432 is 25650; the page writes it into entry 4 as soon as the dialog closes with OK,
    // without PSN_APPLY.
    EXPECT_EQ(table[4], std::to_string(0x6432)) << "written without the sheet's apply";
}

TEST_F(Vdp38Page, TypingTheGlideNetIdShowsTheConfigureButtonOnlyForOne)
{
    // 2147483650 is 2^31 + 2, glide-NET on with ID 2, so the configure button starts hidden;
    // typing 1 shows it and typing 12 afterwards hides it again.
    table.Reset({ "HALT", "125KBaud", "5", "2147483650", "0" });
    Open();
    EXPECT_FALSE(Shown(page, 1009));
    ASSERT_TRUE(UserType(Item(1003), "1"));
    EXPECT_TRUE(Shown(page, 1009));
    ASSERT_TRUE(UserType(Item(1003), "12"));
    EXPECT_FALSE(Shown(page, 1009));
}

TEST_F(Vdp38Page, AShortTableIsReadAndWrittenOnlyBelowItsCount)
{
    // Shorten(2) lowers the table's count to 2: entries 2 and 3 keep their text but lie past the
    // count, so the node field stays empty.
    table.Shorten(2);
    Open();
    EXPECT_EQ(ControlText(page, 1039), "");
    EXPECT_EQ(ControlText(page, 1003), "1") << "no glide-NET entry: off with ID 1";
    SetDlgItemTextA(page, 1039, "9");
    // Apply writes only entries 0 and 1; the node 9 typed into the field does not reach entry 2,
    // which still reads 5.
    EXPECT_EQ(Notify(PSN_APPLY), PSNRET_NOERROR);
    EXPECT_EQ(table[0], "WARMSTART");
    EXPECT_EQ(table[1], "250KBaud");
    EXPECT_EQ(table[2], "5");
    EXPECT_EQ(table[3], "1");
}

} // namespace
