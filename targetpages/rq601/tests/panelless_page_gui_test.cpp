// The RQ601 page without a panel on real dialogs, driven as a user would: what it shows of the
// host's ten entries, the interrupt-source choices written at once into entries 3 to 7, apply,
// older and odd-sized tables; with the cases both RQ601 pages share (controller_page_cases.h).
#include "controller_page_cases.h"
#include "page_harness.h"

#include <targetpages/rq601/controller_page.h>
#include <targetpages/rq601/panelless_page.h>

#include <platform/base.h>
#include <platform/modules.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Registers the 128K variant's templates and strings into the test module once, before any test
// runs, so that the page can load its texts.
const bool registered = [] {
    RegisterPanelLessPageResources(CORVANE_THIS_MODULE(), PanelLess128Variant);
    return true;
}();

HINSTANCE TestModule()
{
    return CORVANE_THIS_MODULE();
}

// One page object is shared by every test in this binary, so each test sets its event file in
// SetUp and clears it in TearDown.
ControllerPage panelLessPage(PanelLessPageLayout(PanelLess128Variant), nullptr, TestModule);

INT_PTR PageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return panelLessPage.Handle(window, message, wParam, lParam);
}

std::string Fixture(const std::string& name)
{
    return std::string(RQ601_FIXTURES) + "/" + name;
}

constexpr TestHostTable::Buffers Buffers{ 16 }; // past the page's ten entries, to catch a write beyond them

// The ten entries in layout order are: start behaviour, cycle time, serial rate, the four
// interrupt words of I0.0 to I0.3, the mask, CAN rate and node id. Entries 4 ("0") and 5 ("") are
// the unset inputs the page rewrites on opening.
const std::vector<std::string> CurrentProject
    = { "WARMSTART", "100", "19200", "66537", "0", "", "524288", "1", "250KBaud", "12" };

// The old-project warning is string 1 of the page's resources; English is also what French users
// get.
const char* const EnglishOldProject = "The project was created with Corvane V.2.2!\n\rPlease select "
                                      "\"Extras->Standardconfiguration\"\r\nto create a new configuration!";
const char* const GermanOldProject = "Das Projekt wurde mit Corvane V.2.2 erstellt!\n\rBitte erstellen Sie "
                                     "die Steuerungskonfiguration\r\nmit "
                                     "\"Extras->Standardkonfiguration\" neu!";

// The shared cases read everything they need from this kind: the page, its template and event
// file, a current table, buffer count, node id edit, CAN list, interrupt lists, lightning frames
// and the ten controls an old project locks.
const ControllerPageKind PanelLessKind{ "PanelLess128", &panelLessPage, PanelLessPageTemplate,
    "RQ-CPU601_128K.XML", CurrentProject, Buffers, PanelLessNodeIdEdit, PanelLessCanBaudRateList, 8,
    PanelLessInterruptLists, PanelLessLightningFrames,
    { 1000, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1014, 1015 } };
// Runs every shared controller-page case against the page without a panel, with test names taken
// from KindName.
INSTANTIATE_TEST_SUITE_P(Rq601, ControllerPageCases, ::testing::Values(&PanelLessKind), KindName);

class PanelLessPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiThread();
        panelLessPage.UseEventFile(Fixture("RQ-CPU601_128K.XML"));
    }
    // Closing before clearing the event file means no window of this test is alive when the shared
    // page is reset for the next one.
    void TearDown() override
    {
        harness.Close();
        panelLessPage.UseEventFile({});
    }
    // Language 9 is English. The harness switches the thread locale to it, and the template is
    // chosen for the same language.
    HWND Open(TestHostTable& table, WORD language = 9)
    {
        page = harness.Open(table, PanelLessPageTemplate(MAKELANGID(language, 1)), PageProcedure, language);
        return page;
    }
    std::vector<ScriptedUser::RecordedMessageBox>& Boxes() { return user.messageBoxes; }

    ScriptedUser user;
    PageInStandInSheet harness;
    HWND page = nullptr;
};

// Opens a current ten-entry project and checks it shows without any box.
TEST_F(PanelLessPage, ShowsTheProjectsSettingsAndRewritesUnsetInputs)
{
    TestHostTable table(CurrentProject, 10, Buffers);
    Open(table);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(ListTexts(page, 1000), (std::vector<std::string>{ "4800", "9600", "19200", "38400", "57600" }));
    EXPECT_EQ(ListTexts(page, 1001), (std::vector<std::string>{ "HALT", "WARMSTART", "COLDSTART" }));
    EXPECT_EQ(ListTexts(page, 1014),
        (std::vector<std::string>{ "50KBaud", "100KBaud", "125KBaud", "250KBaud", "500KBaud", "1000KBaud" }));
    EXPECT_EQ(ControlText(page, 1000), "19200");
    EXPECT_EQ(ControlText(page, 1001), "WARMSTART");
    EXPECT_EQ(ControlText(page, 1002), "100");
    EXPECT_EQ(ControlText(page, 1014), "250KBaud");
    EXPECT_EQ(ControlText(page, 1015), "12");
    const std::vector<std::string> events
        = { "none", "Timer tick", "Counter overflow", "Encoder index", "Übertemperatur" };
    // All four interrupt lists are filled from the same event file, in file order, after "none".
    for (int list : PanelLessInterruptLists)
        EXPECT_EQ(ListTexts(page, list), events) << list;
    EXPECT_EQ(ControlText(page, 1005), "Counter overflow") << "66537 is event 1001 on I0.0";
    for (int list : { 1006, 1007, 1008 })
        EXPECT_EQ(Selection(page, list), 0) << list;
    EXPECT_EQ(table[3], "66537");
    // An input with no event holds only its bit: 131072 for I0.1, 262144 for I0.2 and 524288 for
    // I0.3. Opening writes these back into entries 4 and 5.
    EXPECT_EQ(table[4], "131072") << "0 becomes the input's bit at once";
    EXPECT_EQ(table[5], "262144") << "an empty text too";
    EXPECT_EQ(table[6], "524288");
    EXPECT_EQ(table[7], "1");
    // Only I0.0 carries an event, so the mask is 1.
    EXPECT_EQ(panelLessPage.Interrupts().Mask(), 1);
    for (int id : { 1000, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1014, 1015 })
        EXPECT_TRUE(ControlEnabled(page, id)) << id;
    // Entries 10 to 15 exist only in the buffers, so any write there would replace "untouched".
    for (std::size_t entry = 10; entry < Buffers.total; ++entry)
        EXPECT_EQ(table[entry], "untouched") << entry;
}

TEST_F(PanelLessPage, ChoosingEventsWritesEntriesThreeToSevenAtOnce)
{
    TestHostTable table(CurrentProject, 10, Buffers);
    Open(table);
    // Item 4 on I0.2 gives 262144 + 1003 = 263147, and the mask becomes 1 | 4 = 5.
    ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1007), 4)); // I0.2: event 1003
    EXPECT_EQ(table[5], "263147");
    EXPECT_EQ(table[7], "5");
    EXPECT_TRUE(Boxes().empty());

    // Back to "none" leaves only the input's bit, and the mask drops back to I0.0's bit.
    ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1007), 0)); // "none" on I0.2
    EXPECT_EQ(table[5], "262144");
    EXPECT_EQ(table[7], "1") << "bit 2 cleared";
    for (std::size_t entry = 10; entry < Buffers.total; ++entry)
        EXPECT_EQ(table[entry], "untouched") << entry << ": the Lumen page's entries are not this page's";
}

TEST_F(PanelLessPage, TheSameEventOnTwoInputsIsReportedInTheUsersLanguageAndStaysWritten)
{
    struct Row {
        WORD language;
        const char* message;
    };
    // A French user is warned in English, and only German gets a translation.
    const Row rows[] = {
        { 9, "Some sources of interrupt are several times occupied!" },
        { 7, "Einige Interrupt-Quellen sind mehrfach belegt!" },
        { 12, "Some sources of interrupt are several times occupied!" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        TestHostTable table(CurrentProject, 10, Buffers);
        Open(table, row.language);
        // Counter overflow on I0.3 repeats I0.0's event 1001: the entry becomes 524288 + 1001 =
        // 525289 and the mask 1 | 8 = 9.
        ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1008), 2)); // the event of I0.0
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, row.message);
        EXPECT_EQ(Boxes()[0].caption, "CORVANE");
        EXPECT_EQ(Boxes()[0].icon, static_cast<UINT>(MB_ICONHAND));
        // After the box, focus returns to the list that caused the clash.
        EXPECT_EQ(GetFocus(), GetDlgItem(page, 1008));
        EXPECT_EQ(table[3], "66537");
        EXPECT_EQ(table[6], "525289") << "the clashing choice stays written";
        EXPECT_EQ(table[7], "9");

        ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1008), 0));
        ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1005), 0));
        ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1006), 0));
        EXPECT_EQ(Boxes().size(), 1u) << "\"none\" on several inputs is no conflict";
        // With every input at "none", no mask bit is left.
        EXPECT_EQ(table[7], "0");
        // Timer tick on both I0.1 and I0.2 is a real clash, so it raises a second box.
        ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1006), 1));
        ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1007), 1));
        EXPECT_EQ(Boxes().size(), 2u);
        // A conflict does not stop the page from losing activation: PSN_KILLACTIVE still leaves
        // DWL_MSGRESULT at 0.
        EXPECT_EQ(harness.Notify(PSN_KILLACTIVE), 0) << "a conflict does not keep the page";
        Boxes().clear();
        harness.Close();
    }
}

TEST_F(PanelLessPage, AShorterTableIsAnOlderProjectShownLockedAndWrittenOnlyBelowItsCount)
{
    struct Row {
        DWORD count;
        WORD language;
        const char* message;
    };
    // Every count other than ten locks the page, three being the older layout. With a count of 2,
    // even the serial rate lies beyond the table and is not shown.
    const Row rows[] = {
        { 3, 9, EnglishOldProject }, { 3, 7, GermanOldProject }, { 3, 12, EnglishOldProject },
        { 4, 9, EnglishOldProject }, // neither old nor current: locked like an old one
        { 9, 9, EnglishOldProject }, { 2, 9, EnglishOldProject }, // not even the baud rate
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.count << " entries, language " << row.language);
        TestHostTable table(
            { "COLDSTART", "200", "9600", "66537", "131072", "262144", "524288", "1", "50KBaud", "5" },
            row.count, Buffers);
        Open(table, row.language);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, row.message);
        // The old-project box uses the caption Corvane and a warning icon, unlike the conflict
        // box's CORVANE and hand icon.
        EXPECT_EQ(Boxes()[0].caption, "Corvane");
        EXPECT_EQ(Boxes()[0].icon, static_cast<UINT>(MB_ICONWARNING));
        Boxes().clear();
        for (int id : { 1000, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1014, 1015 })
            EXPECT_FALSE(ControlEnabled(page, id)) << id;
        EXPECT_EQ(ControlText(page, 1001), "COLDSTART");
        EXPECT_EQ(ControlText(page, 1002), "200");
        EXPECT_EQ(ControlText(page, 1000), row.count > 2 ? "9600" : "");
        // CAN rate and node id show 125KBaud and 127, not the stored 50KBaud and 5.
        EXPECT_EQ(ControlText(page, 1014), "125KBaud");
        EXPECT_EQ(ControlText(page, 1015), "127");
        EXPECT_EQ(Selection(page, 1005), -1) << "stored events are not shown";
        EXPECT_EQ(harness.Notify(PSN_KILLACTIVE), 0);
        // Apply on a locked page must leave every buffer as it was, inside the count or past it.
        harness.Notify(PSN_APPLY);
        EXPECT_EQ(table[0], "COLDSTART");
        EXPECT_EQ(table[1], "200");
        EXPECT_EQ(table[2], "9600") << "an entry past the count is never written";
        EXPECT_EQ(table[3], "66537");
        EXPECT_EQ(table[4], "131072");
        EXPECT_EQ(table[8], "50KBaud");
        EXPECT_EQ(table[9], "5");
        harness.Close();
    }
}

TEST_F(PanelLessPage, GatewayNotificationsAreNotThisPagesBusiness)
{
    TestHostTable table(CurrentProject, 10, Buffers);
    Open(table);
    // The page returns 0 for this message, which it does not handle.
    EXPECT_EQ(SendMessageA(page, 0x3733, 2, 16), 0);
}

} // namespace
