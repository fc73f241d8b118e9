// The RQ702 page in-process on the plug-in's own templates: its procedure driven as a user drives
// it, with the host's messages for leaving and applying, and the counter dialog run for real.
#include "page_harness.h"

#include <targetpages/rq702/rq702_page.h>

#include <targetpages/canlink/can_group.h>

#include <platform/base.h>
#include <platform/modules.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs once during static initialisation, so the plug-in's templates are registered for this test
// module before any test opens the page or the counter dialog. The bool exists only to trigger the
// lambda.
const bool registered = [] {
    RegisterModuleResources(CORVANE_THIS_MODULE(), Rq702Resources());
    return true;
}();

// The page reads its event lists from this fixture. SetUp installs it for every test, and a test
// that swaps it (the unreadable-file test) has TearDown clear it.
const std::string EventFile = std::string(RQ702_FIXTURES) + "/RQ-CPU702.XML";

// A current RQ702Dlg table: glide-NET off with ID 1, routing off at node 5.
constexpr std::initializer_list<const char*> CurrentTable{ "WARMSTART", "66537", "131072", "0", "0", "16",
    "0", "0", "250KBaud", "5", "", "2098154", "1", "" };

// Each test starts with a fresh 14-entry host table copied from CurrentTable. The page is opened
// by hand through Open, so a test can reset or shorten the table and pick a variant or language
// first.
class Rq702Page : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The page and its dialogs need a UI thread before any window is created.
        EnsureUiThread();
        SetRq702EventFileForTests(EventFile);
        // Tests that switch to the Lumen variant leave it set. SetUp and TearDown both restore the
        // default variant so no test depends on the order in which tests run.
        UseRq702Variant(Rq702DlgVariant);
    }
    void TearDown() override
    {
        // Closes the sheet before the event file and variant are reset, so the page never runs
        // against a cleared fixture.
        Close();
        SetRq702EventFileForTests("");
        UseRq702Variant(Rq702DlgVariant);
        // Some tests change the language, so TearDown puts it back to English for the next test.
        UseLanguage(LANG_ENGLISH);
    }
    void Open(WORD language = LANG_ENGLISH)
    {
        // The page is built from the real description, so its procedure and template are the ones
        // the host would get.
        page = sheet.Open(table, Rq702PageDescription(), language);
        // ASSERT in a void helper only ends Open, not the test, so later checks on a null page
        // fail on their own.
        ASSERT_NE(page, nullptr);
    }
    void Close()
    {
        // Page creation can fail, so the handle is cleared in Close as well as being compared
        // against null.
        sheet.Close();
        page = nullptr;
    }
    // Sends a sheet notification such as PSN_KILLACTIVE or PSN_APPLY and returns the page's reply.
    LRESULT Notify(UINT code) { return sheet.Notify(code); }
    HWND Item(int id) { return GetDlgItem(page, id); }

    // Each test gets its own copy of CurrentTable, so writes made by the page in one test never
    // reach another.
    TestHostTable table{ CurrentTable };
    PageInStandInSheet sheet;
    HWND page = nullptr;
};

TEST_F(Rq702Page, TheDescriptionNamesTemplate105AndTheTitleOfTheLanguage)
{
    struct Case {
        WORD language;
        const char* title;
    };
    // Italian has no title of its own in this table, so the English "Other Parameters" is
    // expected.
    for (const Case c : { Case{ LANG_GERMAN, "Weitere Parameter" }, Case{ LANG_FRENCH, "Autres paramètres" },
             Case{ LANG_ITALIAN, "Other Parameters" } }) {
        // The description picks its title from the thread locale, not from the language passed to
        // Open.
        SetThreadLocale(MAKELCID(MAKELANGID(c.language, SUBLANG_DEFAULT), SORT_DEFAULT));
        PROPSHEETPAGEA filled{};
        FillPropertySheetPage(&filled, Rq702PageDescription());
        EXPECT_STREQ(filled.pszTitle, c.title);
        HINSTANCE module = CORVANE_THIS_MODULE();
        // The template must be the very resource 105 loaded from this module. Comparing the locked
        // pointers checks that the description points at the registered template, not at a copy.
        EXPECT_EQ(filled.pResource,
            LockResource(LoadResource(module, FindResourceA(module, MAKEINTRESOURCEA(105), RT_DIALOG))));
        EXPECT_EQ(filled.pfnDlgProc, &Rq702PageProcedure);
    }
}

TEST_F(Rq702Page, StoredEventsSelectTheirListEntriesAndAnEmptyEntryGetsItsConstant)
{
    // Entry 1 is empty, entry 2 holds only its constant 131072, and entry 11 holds 2097152 + 1001.
    table.Reset({ "COLDSTART", "", "131072", "0", "0", "0", "0", "0", "125KBaud", "5", "1048576", "2098153",
        "1", "" });
    Open();
    EXPECT_EQ(ControlText(page, 1001), "COLDSTART");
    // An empty event entry gets its bare constant, 65536, as soon as the page opens, before any
    // user action.
    EXPECT_EQ(table[1], "65536") << "written at once";
    EXPECT_EQ(Selection(page, 1008), 0);
    EXPECT_EQ(Selection(page, 1007), 0);
    EXPECT_EQ(table[2], "131072") << "the constant alone stays as it is";
    EXPECT_EQ(Selection(page, 1043), 0);
    // Item 0 is "none", so item 2 is the second event in file order, here event 1001.
    EXPECT_EQ(Selection(page, 1041), 2) << "2097152 + 1001: the second event";
    EXPECT_EQ(ControlText(page, 1041), "Cycle end");
    // "none" and the four events in range, in file order, in all four lists.
    for (int list : { 1008, 1007, 1043, 1041 })
        EXPECT_EQ(SendDlgItemMessageA(page, list, CB_GETCOUNT, 0, 0), 5) << list;

    Close();
    // Each entry is base plus event number: 66536 = 65536 + 1000 (listed), 132272 = 131072 + 1200
    // (not listed) and 1049576 = 1048576 + 1000.
    table.Reset({ "HALT", "66536", "132272", "0", "0", "0", "0", "0", "125KBaud", "5", "1049576", "2097152",
        "1", "" });
    Open();
    EXPECT_EQ(ControlText(page, 1008), "Cycle start") << "65536 + 1000 is the first event";
    EXPECT_EQ(Selection(page, 1007), 0) << "event 1200 is not listed";
    EXPECT_EQ(table[2], "132272") << "an unlisted event is kept until the user chooses";
    EXPECT_EQ(ControlText(page, 1043), "Cycle start");
}

TEST_F(Rq702Page, ChoosingAnEventWritesItsEntryAndTheConfigurationAtOnce)
{
    Open();
    ScriptedUser user;
    // Item 4 of list 1007 is the fourth event, 1003, so entry 2 becomes 131072 + 1003. Entry 5
    // gains 32 next to the 16 already set.
    ASSERT_TRUE(UserChooseComboItem(Item(1007), 4));
    EXPECT_EQ(table[2], std::to_string(131072 + 1003));
    EXPECT_EQ(table[5], std::to_string(16 | 32));
    // Choosing "none" in list 1008 writes only entry 1's constant and drops the 16 from entry 5.
    // Entry 5 therefore tracks which lists have an event.
    ASSERT_TRUE(UserChooseComboItem(Item(1008), 0));
    EXPECT_EQ(table[1], "65536");
    EXPECT_EQ(table[5], "32");
    // Item 1 in list 1043 is event 1000 on entry 10, and it adds 256 to entry 5.
    ASSERT_TRUE(UserChooseComboItem(Item(1043), 1));
    EXPECT_EQ(table[10], std::to_string(1048576 + 1000));
    EXPECT_EQ(table[5], std::to_string(32 | 256));
    // Three distinct events raise no duplicate warning.
    EXPECT_TRUE(user.messageBoxes.empty());
}

TEST_F(Rq702Page, TheSameEventOnTwoInputsWarnsOnceAndKeepsBothChoices)
{
    struct Case {
        WORD language;
        const char* text;
    };
    // French has no text of its own for this warning and shows the German one. The counter
    // dialog's warning later in this file behaves differently.
    for (const Case c : { Case{ LANG_ENGLISH, "Some sources of interrupt are several times occupied!" },
             Case{ LANG_GERMAN, "Einige Interrupt-Quellen sind mehrfach belegt!" },
             Case{ LANG_FRENCH, "Einige Interrupt-Quellen sind mehrfach belegt!" } }) {
        SCOPED_TRACE(c.text);
        // The table is reset on each pass because the previous pass left event 1001 on two
        // entries.
        Close();
        table.Reset(CurrentTable);
        Open(c.language);
        ScriptedUser user;
        // Entry 1 holds event 1001 (I0.4 rising); I0.5 falling takes it too.
        ASSERT_TRUE(UserChooseComboItem(Item(1041), 2));
        ASSERT_EQ(user.messageBoxes.size(), 1u);
        EXPECT_EQ(user.messageBoxes[0].text, c.text);
        EXPECT_EQ(user.messageBoxes[0].caption, "Varnholt Software");
        EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONHAND);
        // After the warning, focus returns to the list that caused the clash.
        EXPECT_EQ(GetFocus(), Item(1041));
        EXPECT_EQ(table[11], std::to_string(2097152 + 1001));
        EXPECT_EQ(table[1], std::to_string(65536 + 1001));
        // The start behaviour list runs the test alone: the conflict is still there.
        ASSERT_TRUE(UserChooseComboItem(Item(1001), 0));
        EXPECT_EQ(user.messageBoxes.size(), 2u);
    }
}

TEST_F(Rq702Page, LeavingRefusesTheFirstBadIdWithTheVariantsCaption)
{
    struct Case {
        const Rq702Variant* variant;
        WORD language;
        const char* nodeId;
        const char* glideNetId;
        int field;
        const char* text;
        const char* caption;
    };
    const char* const varnholt = "Varnholt Software";
    for (const Case c : {
             Case{ &Rq702DlgVariant, LANG_ENGLISH, "0", "1", 1039,
                 "Permissible values for the node-ID are 1...127!", varnholt },
             Case{ &Rq702DlgVariant, LANG_GERMAN, "128", "9", 1039,
                 "Die Knotennummer muss im Bereich von 1...127 liegen!", "CORVANE" },
             Case{ &Rq702DlgVariant, LANG_GERMAN, "127", "9", 1060,
                 "Die Knotennummer muss im Bereich von 1...8 liegen!", varnholt },
             Case{ &Rq702DlgVariant, LANG_FRENCH, "1", "x", 1060,
                 "Permissible values for the node-ID are 1...8!", varnholt },
             Case{ &Rq702LumenDlgVariant, LANG_GERMAN, "abc", "1", 1039,
                 "Die Knotennummer muss im Bereich von 1...127 liegen!", varnholt },
         }) {
        SCOPED_TRACE(std::string(c.nodeId) + " " + c.glideNetId);
        Close();
        UseRq702Variant(*c.variant);
        // A 19-entry table satisfies both variants. Only the two typed IDs can then make leaving
        // fail.
        table.Reset({ "HALT", "65536", "131072", "0", "0", "0", "0", "0", "125KBaud", "5", "1048576",
            "2097152", "1", "", "", "", "", "", "" });
        Open(c.language);
        // The IDs are typed straight into the edits, so no typing handler validates them earlier.
        // Only PSN_KILLACTIVE checks them.
        SetDlgItemTextA(page, 1039, c.nodeId);
        SetDlgItemTextA(page, 1060, c.glideNetId);
        ScriptedUser user;
        // The node ID is checked before the glide-NET ID, so only the first bad field reports. For
        // example, node 128 with glide-NET 9 names only the node range.
        EXPECT_EQ(Notify(PSN_KILLACTIVE), 2) << "the page stays";
        ASSERT_EQ(user.messageBoxes.size(), 1u);
        EXPECT_EQ(user.messageBoxes[0].text, c.text);
        EXPECT_EQ(user.messageBoxes[0].caption, c.caption);
        EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONWARNING);
        // Focus moves to the field whose value was rejected: 1039 for the node ID, 1060 for the
        // glide-NET ID.
        EXPECT_EQ(GetFocus(), Item(c.field));
    }
    // 127 and 8 are the top of the two ranges and are accepted, so both limits are inclusive.
    SetDlgItemTextA(page, 1039, "127");
    SetDlgItemTextA(page, 1060, "8");
    ScriptedUser user;
    EXPECT_EQ(Notify(PSN_KILLACTIVE), 0);
    EXPECT_TRUE(user.messageBoxes.empty());
}

TEST_F(Rq702Page, ApplyWritesStartBehaviourAndTheCanGroup)
{
    Open();
    // Item 2 of the start behaviour list is COLDSTART, the value expected in entry 0.
    ASSERT_TRUE(UserChooseComboItem(Item(1001), 2));
    ASSERT_TRUE(UserClick(Item(1054)));
    ASSERT_TRUE(UserType(Item(1039), "5"));
    ASSERT_TRUE(UserClick(Item(1057)));
    ASSERT_TRUE(UserClick(Item(1058)));
    EXPECT_EQ(Notify(PSN_APPLY), PSNRET_NOERROR);
    EXPECT_EQ(table[0], "COLDSTART");
    EXPECT_EQ(table[8], "125KBaud") << "glide-NET cannot run at 250 kBaud";
    // -32763 is 5 − 32768: the typed node ID 5, with the top bit of a signed 16-bit word set after
    // the click on 1054.
    EXPECT_EQ(table[9], "-32763");
    // 3221225473 is 0xC0000001: the two top bits set by the clicks on 1057 and 1058, over the
    // glide-NET ID 1 from CurrentTable.
    EXPECT_EQ(table[12], "3221225473");
    EXPECT_EQ(table[13], "") << "past the page's entries";
}

TEST_F(Rq702Page, ATableWithoutGlideNetEntryTellsSoAndApplyLeavesEntry12)
{
    table.Reset(CurrentTable);
    // The message box text follows the thread locale, so the locale is set to German as well as
    // passing German to Open.
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT), SORT_DEFAULT));
    // With 13 entries there is no entry 12 for the glide-NET word, so the page reports this on
    // opening and disables the glide-NET controls.
    table.Shorten(13);
    ScriptedUser user;
    Open(LANG_GERMAN);
    ASSERT_EQ(user.messageBoxes.size(), 1u);
    EXPECT_EQ(user.messageBoxes[0].text,
        "Das Projekt wurde mit einer Version erstellt, die glide-NET nicht unterstützt!\n\rUm diese Option "
        "zu "
        "nutzen erstellen Sie bitte die Steuerungskonfiguration\r\nmit \"Extras->Standardkonfiguration\" "
        "neu!");
    EXPECT_EQ(user.messageBoxes[0].caption, "Varnholt Software");
    EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONINFORMATION);
    for (int id : { 1057, 1058, 1059, 1060, 1061 })
        EXPECT_FALSE(ControlEnabled(page, id)) << id;
    EXPECT_TRUE(ControlEnabled(page, 1054));
    // The disabled glide-NET ID edit still shows entry 12's ID, 1.
    EXPECT_EQ(ControlText(page, 1060), "1");
    ASSERT_TRUE(UserChooseComboItem(Item(1001), 0));
    EXPECT_EQ(Notify(PSN_APPLY), PSNRET_NOERROR);
    EXPECT_EQ(table[0], "HALT");
    EXPECT_EQ(table[8], "250KBaud");
    EXPECT_EQ(table[9], "5");
    // Apply skips entry 12 with 13 entries, so the stored glide-NET word stays as it was.
    EXPECT_EQ(table[12], "1") << "not written with 13 entries";
}

TEST_F(Rq702Page, LumenKeepsAGlideNetWordItDidNotRead)
{
    UseRq702Variant(Rq702LumenDlgVariant);
    // The stored glide-NET word 2147483652 is 0x80000004. A Lumen project with 17 entries does not
    // read it.
    table.Reset({ "HALT", "65536", "131072", "0", "0", "0", "0", "0", "125KBaud", "5", "1048576", "2097152",
        "2147483652", "", "", "", "" });
    ScriptedUser user;
    Open();
    ASSERT_EQ(user.messageBoxes.size(), 1u) << "17 entries: no glide-NET in a Lumen project";
    EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONINFORMATION);
    EXPECT_FALSE(IsDlgButtonChecked(page, 1057));
    EXPECT_EQ(Notify(PSN_APPLY), PSNRET_NOERROR);
    // Because the page never read the word, apply writes it back unchanged.
    EXPECT_EQ(table[12], "2147483652");
    EXPECT_EQ(table[0], "HALT");
}

TEST_F(Rq702Page, AnOldProjectWarnsLocksThePageAndApplyWritesNothing)
{
    struct Case {
        const Rq702Variant* variant;
        DWORD count;
    };
    // A project counts as old below a variant-specific entry count: 11 entries for the default
    // variant and 16 for Lumen are both below it.
    for (const Case c : { Case{ &Rq702DlgVariant, 11 }, Case{ &Rq702LumenDlgVariant, 16 } }) {
        SCOPED_TRACE(c.count);
        Close();
        UseRq702Variant(*c.variant);
        table.Reset(
            { "WARMSTART", "", "", "", "", "", "", "", "250KBaud", "5", "", "", "1", "", "", "", "" });
        table.Shorten(c.count);
        ScriptedUser user;
        Open();
        ASSERT_EQ(user.messageBoxes.size(), 1u);
        EXPECT_EQ(user.messageBoxes[0].text,
            "The project was created with an old version!\n\rPlease select "
            "\"Extras->Standardconfiguration\"\r\nto "
            "create a new configuration!");
        EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONWARNING);
        // The locked page shows fixed values (125KBaud, node 127, glide-NET 1), not the stored
        // ones (250KBaud, 5, 1).
        EXPECT_EQ(ControlText(page, 1038), "125KBaud");
        EXPECT_EQ(ControlText(page, 1039), "127");
        EXPECT_EQ(ControlText(page, 1060), "1");
        for (int id : { 1001, 1008, 1007, 1006, 1043, 1041, 1000, 1038, 1039, 1054, 1057, 1060 })
            EXPECT_FALSE(ControlEnabled(page, id)) << id;
        EXPECT_EQ(table[1], "") << "the events of an old project are not touched";
        // A locked page can always be left, since there is nothing to validate.
        EXPECT_EQ(Notify(PSN_KILLACTIVE), 0);
        EXPECT_EQ(Notify(PSN_APPLY), PSNRET_NOERROR);
        // Apply writes nothing, so the stored WARMSTART, 250KBaud and 5 survive even though the
        // controls show other values.
        EXPECT_EQ(table[0], "WARMSTART");
        EXPECT_EQ(table[8], "250KBaud");
        EXPECT_EQ(table[9], "5");
    }
}

TEST_F(Rq702Page, AnUnreadableEventFileShowsOneErrorAndTheFallback)
{
    struct Case {
        std::string file;
        const char* text;
    };
    // The empty document's message text is not checked. The test only requires that exactly one
    // hand-icon box appears.
    for (const Case& c : { Case{ std::string(RQ702_FIXTURES) + "/missing.xml", "Error: Loading XML -File!" },
             Case{ std::string(RQ702_FIXTURES) + "/empty-document.xml", "" } }) {
        SCOPED_TRACE(c.file);
        Close();
        table.Reset(CurrentTable);
        SetRq702EventFileForTests(c.file);
        ScriptedUser user;
        Open();
        ASSERT_EQ(user.messageBoxes.size(), 1u);
        if (c.text[0] != 0) {
            EXPECT_EQ(user.messageBoxes[0].text, c.text);
        }
        EXPECT_EQ(user.messageBoxes[0].caption, "Varnholt Software");
        EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONHAND);
        // Without an event file, the baud rate list holds a single entry and the page shows the
        // same fixed values as an old project.
        EXPECT_EQ(SendDlgItemMessageA(page, 1038, CB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(ControlText(page, 1038), "125KBaud");
        EXPECT_EQ(ControlText(page, 1039), "127");
        EXPECT_EQ(Selection(page, 1001), -1);
        for (int id : { 1001, 1006, 1000, 1054, 1057, 1008 })
            EXPECT_FALSE(ControlEnabled(page, id)) << id;
        EXPECT_EQ(Notify(PSN_APPLY), PSNRET_NOERROR);
        // Apply leaves all 14 entries exactly as CurrentTable gave them.
        for (std::size_t i = 0; i < 14; ++i)
            EXPECT_EQ(table[i], std::string(*(CurrentTable.begin() + i))) << i;
    }
}

// ---- The counter dialog -----------------------------------------------------------------------

TEST_F(Rq702Page, TwoCountersWithEventsAndSetpointsAreStoredOnApply)
{
    Open();
    ScriptedUser user;
    std::string caption;
    bool layoutRight = false;
    // The callback runs inside the counter dialog's modal loop. Its checks are recorded in
    // captured variables and read after the click on 1000 returns.
    user.AnswerNextDialog(DialogAnswer::RunAndAct([&](HWND dialog) {
        char text[128] = {};
        GetWindowTextA(dialog, text, sizeof text);
        caption = text;
        // CurrentTable's entry 5 is 16, with no mode bits in its low part, so the dialog opens in
        // the digital inputs mode.
        EXPECT_EQ(IsDlgButtonChecked(dialog, 1002), BST_CHECKED) << "digital inputs";
        EXPECT_EQ(SendDlgItemMessageA(dialog, 1009, CB_GETCOUNT, 0, 0), 5) << "the page's list copied";
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, 1005)));
        // After the click on 1005, the mode with two counters shows event list 1009 and setpoint
        // 1020 and hides the 32-bit setpoint 1028 and the reference edit 1029.
        layoutRight
            = Shown(dialog, 1009) && Shown(dialog, 1020) && !Shown(dialog, 1028) && !Shown(dialog, 1029);
        ASSERT_TRUE(UserChooseComboItem(GetDlgItem(dialog, 1009), 1));
        ASSERT_TRUE(UserChooseComboItem(GetDlgItem(dialog, 1010), 3));
        ASSERT_TRUE(UserType(GetDlgItem(dialog, 1020), "1234"));
        ASSERT_TRUE(UserType(GetDlgItem(dialog, 1021), "65535"));
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
    }));
    ASSERT_TRUE(UserClick(Item(1000)));
    ASSERT_EQ(user.dialogRequests.size(), 1u);
    EXPECT_EQ(user.dialogRequests[0].templateName, "COUNTER");
    EXPECT_EQ(caption, "Configure Inputs/Counter/Encoder");
    EXPECT_TRUE(layoutRight);
    EXPECT_TRUE(user.messageBoxes.empty());
    // Entry 3 is 262144 + 1000 (item 1 of 1009) and entry 4 is 524288 + 1002 (item 3 of 1010).
    EXPECT_EQ(table[3], std::to_string(262144 + 1000));
    EXPECT_EQ(table[4], std::to_string(524288 + 1002));
    // 16 stays from the page. 3 is the mode from 1005, and 64 and 128 mark events on entries 3 and
    // 4.
    EXPECT_EQ(table[5], std::to_string(16 | 3 | 64 | 128));
    EXPECT_EQ(table[6], "1234");
    EXPECT_EQ(table[7], "65535");
}

TEST_F(Rq702Page, A32BitSetpointIsSplitIntoTheTwoWords)
{
    Open(LANG_GERMAN);
    ScriptedUser user;
    std::string caption;
    user.AnswerNextDialog(DialogAnswer::RunAndAct([&](HWND dialog) {
        char text[128] = {};
        GetWindowTextA(dialog, text, sizeof text);
        caption = text;
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, 1004)));
        // 65536 × 7 + 3 = 458755: the low word 3 goes to entry 6 and the high word 7 to entry 7.
        ASSERT_TRUE(UserType(GetDlgItem(dialog, 1028), std::to_string(65536 * 7 + 3)));
        ASSERT_TRUE(UserChooseComboItem(GetDlgItem(dialog, 1024), 2));
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
    }));
    ASSERT_TRUE(UserClick(Item(1000)));
    EXPECT_EQ(caption, "Eingänge/Zähler/Inkrementalgeber konfigurieren");
    EXPECT_EQ(table[6], "3");
    EXPECT_EQ(table[7], "7");
    EXPECT_EQ(table[3], std::to_string(262144 + 1001));
    EXPECT_EQ(table[4], "0");
    // Mode 2 from 1004 with an event only on entry 3 gives 16 | 2 | 64. Entry 4 stays 0 and 128 is
    // not set.
    EXPECT_EQ(table[5], std::to_string(16 | 2 | 64));
}

TEST_F(Rq702Page, AValueOutOfRangeBlocksApplyUntilEveryFieldIsGood)
{
    // Entry 5 = 3 opens the dialog in the two-counter mode with setpoints 10 and 20, while entries
    // 3 and 4 are still 0.
    table.Reset({ "HALT", "65536", "131072", "0", "0", "3", "10", "20", "125KBaud", "5", "1048576", "2097152",
        "1", "" });
    Open(LANG_GERMAN);
    ScriptedUser user;
    user.AnswerNextDialog(DialogAnswer::RunAndAct(
        [&](HWND dialog) {
            EXPECT_EQ(ControlText(dialog, 1020), "10");
            EXPECT_EQ(ControlText(dialog, 1021), "20");
            // 0 is below the range 1…65535. The error appears at once and disables OK and the mode
            // buttons.
            ASSERT_TRUE(UserType(GetDlgItem(dialog, 1020), "0"));
            ASSERT_EQ(user.messageBoxes.size(), 1u);
            EXPECT_EQ(user.messageBoxes[0].text, "Fehler: Wert muß zwischen 1 und 65535 liegen!");
            EXPECT_EQ(user.messageBoxes[0].caption, "Varnholt Software");
            EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONHAND);
            EXPECT_FALSE(ControlEnabled(dialog, IDOK));
            EXPECT_FALSE(ControlEnabled(dialog, 1002));
            ASSERT_TRUE(UserType(GetDlgItem(dialog, 1021), "30"));
            // OK comes back only when every setpoint field is in range, not when the last field
            // typed is good.
            EXPECT_FALSE(ControlEnabled(dialog, IDOK)) << "1020 is still out of range";
            ASSERT_TRUE(UserType(GetDlgItem(dialog, 1020), "40"));
            EXPECT_TRUE(ControlEnabled(dialog, IDOK));
            EXPECT_TRUE(ControlEnabled(dialog, 1005));
            ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
        },
        2));
    ASSERT_TRUE(UserClick(Item(1000)));
    EXPECT_EQ(table[6], "40");
    // The setpoints go to entries 6 and 7 in the order of the fields 1020 and 1021, not in the
    // order typed.
    EXPECT_EQ(table[7], "30");
    // Mode 3 with entries 3 and 4 at 0: the constants are written when the dialog opens.
    EXPECT_EQ(table[3], "262144");
    EXPECT_EQ(table[4], "524288");
}

TEST_F(Rq702Page, CancelKeepsOnlyTheConstantsWrittenOnOpening)
{
    table.Reset({ "HALT", "65536", "131072", "0", "0", "2", "1", "0", "125KBaud", "5", "1048576", "2097152",
        "1", "" });
    Open();
    ScriptedUser user;
    user.AnswerNextDialog(DialogAnswer::RunAndAct([&](HWND dialog) {
        // In mode 2 the 32-bit setpoint field 1028 shows entry 6's low word, 1, because entry 7 is
        // 0.
        EXPECT_EQ(ControlText(dialog, 1028), "1");
        EXPECT_EQ(IsDlgButtonChecked(dialog, 1004), BST_CHECKED);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, 1003)));
        ASSERT_TRUE(Shown(dialog, 1029));
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, 1034)));
        ASSERT_TRUE(UserType(GetDlgItem(dialog, 1029), "0"));
        // In the 1034 setting, 0 in field 1029 is accepted without the 1…65535 check.
        EXPECT_TRUE(user.messageBoxes.empty()) << "0 is a reference value";
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDCANCEL)));
    }));
    ASSERT_TRUE(UserClick(Item(1000)));
    // Cancel discards the dialog's edits. Only entry 3's constant 262144, written when the dialog
    // opened in mode 2, remains.
    EXPECT_EQ(table[3], "262144");
    EXPECT_EQ(table[4], "0");
    EXPECT_EQ(table[5], "2");
    EXPECT_EQ(table[6], "1");
    EXPECT_EQ(table[7], "0");
}

TEST_F(Rq702Page, TheCounterDialogWarnsWhenBothCountersShareAnEvent)
{
    struct Case {
        WORD language;
        const char* text;
    };
    // Unlike the page's own warning, the dialog's is English for a French user.
    for (const Case c : { Case{ LANG_ENGLISH, "Some sources of interrupt are several times occupied!" },
             Case{ LANG_GERMAN, "Einige Interrupt-Quellen sind mehrfach belegt!" },
             Case{ LANG_FRENCH, "Some sources of interrupt are several times occupied!" } }) {
        SCOPED_TRACE(c.text);
        Close();
        // 263145 = 262144 + 1001, so counter 1 already holds the second event, which shows as item
        // 2 of list 1009.
        table.Reset({ "HALT", "65536", "131072", "263145", "0", "3", "1", "1", "125KBaud", "5", "1048576",
            "2097152", "1", "" });
        Open(c.language);
        ScriptedUser user;
        user.AnswerNextDialog(DialogAnswer::RunAndAct([&](HWND dialog) {
            EXPECT_EQ(Selection(dialog, 1009), 2);
            // Item 2 of list 1010 is the same event 1001, so the two counters clash.
            ASSERT_TRUE(UserChooseComboItem(GetDlgItem(dialog, 1010), 2));
            ASSERT_EQ(user.messageBoxes.size(), 1u);
            EXPECT_EQ(user.messageBoxes[0].text, c.text);
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1010));
            ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
        }));
        ASSERT_TRUE(UserClick(Item(1000)));
        EXPECT_EQ(table[3], "263145");
        // The clash only warns. OK still stores 524288 + 1001 alongside 263145.
        EXPECT_EQ(table[4], std::to_string(524288 + 1001)) << "the choice stays";
    }
}

} // namespace
