// The RQ601Lumen page procedure on real dialogs, driven as a user would: what it shows of the
// host's table, the interrupt-source choices written at once, apply, an older project and the
// Visualisation group's rows; with the cases both RQ601 pages share (controller_page_cases.h).
#include "controller_page_cases.h"
#include "page_harness.h"

#include <targetpages/rq601/controller_page.h>
#include <targetpages/rq601/lumen_page.h>
#include <targetpages/rq601/visualisation_group.h>

#include <platform/base.h>
#include <platform/modules.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Registers the 128K Lumen resources with this test module during static initialisation, before
// any test opens a page.
const bool registered = [] {
    RegisterLumenPageResources(CORVANE_THIS_MODULE(), Lumen128Variant);
    return true;
}();

// Passed to the page as a function, so the page asks for its resource module when it needs it.
HINSTANCE TestModule()
{
    return CORVANE_THIS_MODULE();
}

// One page object serves the whole program, so its event file and interrupt state carry from test
// to test. That is why SetUp sets the event file and TearDown clears it.
VisualisationGroup visualisation;
ControllerPage lumenPage(LumenPageLayout(Lumen128Variant), &visualisation, TestModule);

// The dialog procedure the harness installs; it forwards every message to the shared page.
INT_PTR PageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return lumenPage.Handle(window, message, wParam, lParam);
}

std::string Fixture(const std::string& name)
{
    return std::string(RQ601_FIXTURES) + "/" + name;
}

constexpr TestHostTable::Buffers LumenBuffers{ 15 };

// Entry 8 holds 66537 = 65536 + 1001, event 1001 on I0.0. Entries 9 and 10 hold "0" and "", so the
// page must rewrite them. Entry 11 is I0.3's bare bit, entry 12 the mask and entry 13 the CAN baud
// rate.
const std::vector<std::string> CurrentProject
    = { "WARMSTART", "100", "19200", "C:\\Fonts\\Big.xft", "Default", "Default", "Default",
          "C:\\Texts\\Panel.xtd", "66537", "0", "", "524288", "1", "250KBaud", "12" };

// Reads a font row's text with LVM_GETITEMTEXTA into a zeroed 300-byte buffer; the row index goes
// in wParam.
std::string RowText(HWND page, int row)
{
    char text[300] = {};
    LVITEMA item;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(sizeof text);
    SendDlgItemMessageA(
        page, FontList, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// Describes this page for the shared cases: its control ids, the CAN baud rate in entry 13, and
// the controls expected to be disabled when the event file cannot be used.
const ControllerPageKind LumenKind{ "Lumen128", &lumenPage,
    [](LANGID language) -> const DialogTemplate& { return LumenPageTemplate(Lumen128Variant, language); },
    "RQ-CPU601_128K_LUMEN.XML", CurrentProject, LumenBuffers, LumenNodeIdEdit, LumenCanBaudRateList, 13,
    LumenInterruptLists, LumenLightningFrames, { 1000, 1002, 1022, 1004, 1003, 1007, 1015, 1032, 1033 } };
// KindName gives the instantiated tests their names.
INSTANTIATE_TEST_SUITE_P(Rq601, ControllerPageCases, ::testing::Values(&LumenKind), KindName);

class LumenPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiThread();
        lumenPage.UseEventFile(Fixture("RQ-CPU601_128K_LUMEN.XML"));
    }
    void TearDown() override
    {
        // Closes the dialog before clearing the event file, since the shared page outlives the
        // test.
        Close();
        lumenPage.UseEventFile({});
    }

    // MAKELANGID(language, 1) picks the default sublanguage, so 9, 7 and 12 give the English,
    // German and French templates; the harness gets the bare primary id.
    HWND Open(TestHostTable& table, WORD language = 9)
    {
        page = harness.Open(
            table, LumenPageTemplate(Lumen128Variant, MAKELANGID(language, 1)), PageProcedure, language);
        return page;
    }
    void Close()
    {
        harness.Close();
        page = nullptr;
    }
    LONG_PTR Notify(UINT code) { return harness.Notify(code); }

    ScriptedUser user;
    PageInStandInSheet harness;
    HWND page = nullptr;
};

// Opening shows every entry and rewrites the unset interrupt inputs in the table at once, without
// any message.
TEST_F(LumenPage, ShowsTheProjectsSettingsAndRewritesUnsetInputs)
{
    TestHostTable table(CurrentProject, 15, LumenBuffers);
    Open(table);
    EXPECT_TRUE(user.messageBoxes.empty());
    EXPECT_EQ(ListTexts(page, 1000), (std::vector<std::string>{ "4800", "9600", "19200", "38400", "57600" }));
    EXPECT_EQ(ListTexts(page, 1001), (std::vector<std::string>{ "HALT", "WARMSTART", "COLDSTART" }));
    EXPECT_EQ(ControlText(page, 1000), "19200");
    EXPECT_EQ(ControlText(page, 1001), "WARMSTART");
    EXPECT_EQ(ControlText(page, 1002), "100");
    EXPECT_EQ(ControlText(page, 1032), "250KBaud");
    EXPECT_EQ(ControlText(page, 1033), "12");
    const std::vector<std::string> events
        = { "none", "Timer tick", "Counter overflow", "Panel key", "Übertemperatur" };
    // All four interrupt lists offer the same events from the fixture, with "none" first.
    for (int list : LumenInterruptLists)
        EXPECT_EQ(ListTexts(page, list), events) << list;
    EXPECT_EQ(Selection(page, 1022), 2) << "66537 is event 1001 on I0.0";
    EXPECT_EQ(Selection(page, 1023), 0);
    EXPECT_EQ(Selection(page, 1024), 0);
    EXPECT_EQ(Selection(page, 1025), 0);
    EXPECT_EQ(table[9], "131072") << "0 becomes the input's bit at once";
    EXPECT_EQ(table[10], "262144") << "an empty text too";
    EXPECT_EQ(table[11], "524288");
    EXPECT_EQ(table[8], "66537");
    // Only I0.0 holds an event, so only bit 0 of the mask is set.
    EXPECT_EQ(lumenPage.Interrupts().Mask(), 1);
    for (int id : { 1000, 1001, 1002, 1022, 1032, 1033, 1003, 1004, 1015, 1021, 1012 })
        EXPECT_TRUE(ControlEnabled(page, id)) << id;
    // At opening both font buttons are off until a row is clicked.
    EXPECT_FALSE(ControlEnabled(page, ChangeFontButton));
    EXPECT_FALSE(ControlEnabled(page, DeleteFontButton));
    EXPECT_EQ(ControlText(page, TextDatabaseField), "C:\\Texts\\Panel.xtd");
    EXPECT_EQ(RowText(page, 0), "Default");
    EXPECT_EQ(RowText(page, 1), "C:\\Fonts\\Big.xft");
    EXPECT_EQ(RowText(page, 4), "Default");
}

TEST_F(LumenPage, ChoosingEventsWritesAtOnceAndWarnsOfAnEventUsedTwice)
{
    TestHostTable table(CurrentProject, 15, LumenBuffers);
    Open(table);
    // Item 4 is event 1003, so entry 10 becomes 262144 + 1003 = 263147 and the mask becomes 1 | 4
    // = 5, written before any apply.
    ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1024), 4));
    EXPECT_EQ(table[10], "263147");
    EXPECT_EQ(table[12], "5");
    EXPECT_TRUE(user.messageBoxes.empty());

    ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1025), 2)); // the event of I0.0
    // The clash is reported once, with a stop icon, and focus goes to the list that caused it.
    ASSERT_EQ(user.messageBoxes.size(), 1u);
    EXPECT_EQ(user.messageBoxes[0].text, "Some sources of interrupt are several times occupied!");
    EXPECT_EQ(user.messageBoxes[0].caption, "CORVANE");
    EXPECT_EQ(user.messageBoxes[0].icon, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(GetFocus(), GetDlgItem(page, 1025));
    EXPECT_EQ(table[11], "525289") << "the clashing choice stays written";
    // The mask is now 13, for bits 0, 2 and 3.
    EXPECT_EQ(table[12], "13");

    // Setting I0.3, I0.0 and I0.1 back to none leaves entry 8 at 65536, entry 11 at 524288 and the
    // mask at 4, for I0.2 alone.
    ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1025), 0));
    ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1022), 0));
    ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1023), 0));
    EXPECT_EQ(user.messageBoxes.size(), 1u) << "\"none\" twice is no conflict";
    EXPECT_EQ(table[8], "65536");
    EXPECT_EQ(table[11], "524288");
    EXPECT_EQ(table[12], "4");
    EXPECT_EQ(Notify(PSN_KILLACTIVE), 0) << "a conflict does not keep the page";
}

TEST_F(LumenPage, AnOlderProjectIsShownLockedAndOnlyItsFirstEntriesAreWritten)
{
    struct Row {
        WORD language;
        const char* message;
    };
    // The old-project warning in English and German, with the \n\r and \r\n breaks as the page
    // builds them.
    const Row rows[] = {
        { 9,
            "The project was created with Corvane V.2.2!\n\rPlease select "
            "\"Extras->Standardconfiguration\"\r\nto "
            "create a new configuration!" },
        { 7,
            "Das Projekt wurde mit Corvane V.2.2 erstellt!\n\rBitte erstellen Sie die "
            "Steuerungskonfiguration\r\nmit \"Extras->Standardkonfiguration\" neu!" },
    };
    for (const Row& row : rows) {
        // Tables of 8, 9 and 14 entries all count as older here and lock the page.
        for (DWORD count : { 8u, 9u, 14u }) {
            SCOPED_TRACE(testing::Message() << "language " << row.language << ", " << count << " entries");
            TestHostTable table(
                { "COLDSTART", "200", "9600", "Default", "Default", "Default", "Default", "None" }, count,
                LumenBuffers);
            Open(table, row.language);
            ASSERT_EQ(user.messageBoxes.size(), 1u);
            EXPECT_EQ(user.messageBoxes[0].text, row.message);
            // This warning has the caption "Corvane" rather than "CORVANE", and a warning icon
            // rather than a stop.
            EXPECT_EQ(user.messageBoxes[0].caption, "Corvane");
            EXPECT_EQ(user.messageBoxes[0].icon, static_cast<UINT>(MB_ICONWARNING));
            user.messageBoxes.clear();
            for (int id : { 1000, 1001, 1002, 1022, 1023, 1024, 1025, 1004, 1007, 1008, 1009, 1014, 1012,
                     1021, 1003, 1015, 1032, 1033 })
                EXPECT_FALSE(ControlEnabled(page, id)) << id;
            EXPECT_EQ(ControlText(page, 1001), "COLDSTART");
            EXPECT_EQ(ControlText(page, 1002), "200");
            // The page shows 125KBaud and node-ID 127 for entries the older table lacks.
            EXPECT_EQ(ControlText(page, 1032), "125KBaud");
            EXPECT_EQ(ControlText(page, 1033), "127");
            // A locked page may be left, and apply writes only the first entries. Entries 0 and 2
            // keep their texts, and entries 8 to 14 stay as the test table filled them.
            EXPECT_EQ(Notify(PSN_KILLACTIVE), 0);
            Notify(PSN_APPLY);
            EXPECT_EQ(table[0], "COLDSTART");
            EXPECT_EQ(table[2], "9600");
            for (std::size_t entry = 8; entry < 15; ++entry)
                EXPECT_EQ(table[entry], "untouched") << entry;
            // Closing ends each pass, so the next pass opens a fresh dialog.
            Close();
        }
    }
}

TEST_F(LumenPage, AGappedEventFileShowsStoredEventsUnderTheirOwnNames)
{
    // The gapped fixture replaces the one SetUp chose. Entry 9 stores 1001, which this file does
    // not hold, so I0.1 shows none.
    lumenPage.UseEventFile(Fixture("gapped-events.xml"));
    std::vector<std::string> values = CurrentProject;
    values[8] = std::to_string(65536 + 1010);
    values[9] = std::to_string(131072 + 1001);
    TestHostTable table(values, 15, LumenBuffers);
    Open(table);
    EXPECT_EQ(ControlText(page, 1022), "Tenth");
    EXPECT_EQ(ControlText(page, 1023), "none");
    // Item 2 maps to the file's second event, 1010, not to 1000 + 1.
    ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1024), 2));
    EXPECT_EQ(table[10], std::to_string(262144 + 1010));
}

TEST_F(LumenPage, FontRowsAndTheTextDatabaseAreRemovedAtOnce)
{
    TestHostTable table(CurrentProject, 15, LumenBuffers);
    Open(table);
    HWND list = GetDlgItem(page, FontList);
    // Row 1 holds Big.xft, a file, so both buttons come on. Row 2 comes from entry 4, "Default".
    ASSERT_TRUE(UserClickListViewRow(list, 1));
    EXPECT_TRUE(ControlEnabled(page, ChangeFontButton));
    EXPECT_TRUE(ControlEnabled(page, DeleteFontButton));
    ASSERT_TRUE(UserClickListViewRow(list, 2));
    EXPECT_TRUE(ControlEnabled(page, ChangeFontButton));
    EXPECT_FALSE(ControlEnabled(page, DeleteFontButton)) << "row 2 holds no file";
    ASSERT_TRUE(UserClickListViewRow(list, 0));
    EXPECT_FALSE(ControlEnabled(page, ChangeFontButton)) << "the built-in font cannot be changed";
    EXPECT_FALSE(ControlEnabled(page, DeleteFontButton));

    ASSERT_TRUE(UserClickListViewRow(list, 1));
    // Deleting writes "Default" into entry 3 at once, without apply.
    ASSERT_TRUE(UserClick(GetDlgItem(page, DeleteFontButton)));
    EXPECT_EQ(table[3], "Default");
    EXPECT_EQ(RowText(page, 1), "Default");
    EXPECT_FALSE(ControlEnabled(page, DeleteFontButton));
    EXPECT_TRUE(ControlEnabled(page, DownloadFilesButton)) << "the text database is still there";

    // Removing the text database writes "None" into entry 7. With no font file left either,
    // download goes off.
    ASSERT_TRUE(UserClick(GetDlgItem(page, RemoveTextDatabaseButton)));
    EXPECT_EQ(table[7], "None");
    EXPECT_EQ(ControlText(page, TextDatabaseField), "None");
    EXPECT_FALSE(ControlEnabled(page, RemoveTextDatabaseButton));
    EXPECT_FALSE(ControlEnabled(page, DownloadFilesButton)) << "nothing left to download";

    ASSERT_TRUE(UserClick(GetDlgItem(page, ChangeFontButton)));
    ASSERT_TRUE(UserClick(GetDlgItem(page, ChooseTextDatabaseButton)));
    EXPECT_TRUE(user.messageBoxes.empty());
    EXPECT_TRUE(user.fileRequests.empty()) << "choosing files is not offered yet";
    EXPECT_EQ(table[4], "Default");
}

TEST(LumenTemplates, VariantsDifferOnlyInTheirInterruptGroupTextsAndTheFrenchHeight)
{
    // Finds the first item whose text starts with "Interrupt" or "Sources"; rfind at position 0
    // tests only the prefix, and no match gives "".
    auto groupText = [](const LumenVariant& variant, LANGID language) {
        for (const DialogItemTemplate& item : LumenPageTemplate(variant, language).items)
            if (std::string(item.text).rfind("Interrupt", 0) == 0
                || std::string(item.text).rfind("Sources", 0) == 0)
                return std::string(item.text);
        return std::string();
    };
    // 0x0407, 0x040C and 0x0409 are German, French and US English. The 128K texts differ from the
    // 64K ones by a space before or after the "!".
    EXPECT_EQ(groupText(Lumen128Variant, 0x0407), "Interruptquellen  Erfordert Betriebssystem >= V2.00 !");
    EXPECT_EQ(groupText(Lumen64Variant, 0x0407), "Interruptquellen  Erfordert Betriebssystem >= V2.00!");
    EXPECT_EQ(groupText(Lumen128Variant, 0x040C), "Sources d'interruption  Requires OS-Version >= V2.00! ");
    EXPECT_EQ(groupText(Lumen64Variant, 0x040C), "Sources d'interruption  Requires OS-Version >= V2.00!");
    EXPECT_EQ(groupText(Lumen64Variant, 0x0409), "Interrupt Sources Requires Operation-System >= V2.00!");
    // The French height differs between the variants: 279 for the 64K page, 281 for the 128K page.
    EXPECT_EQ(LumenPageTemplate(Lumen64Variant, 0x040C).cy, 279);
    EXPECT_EQ(LumenPageTemplate(Lumen128Variant, 0x040C).cy, 281);
    EXPECT_EQ(LumenPageTemplate(Lumen64Variant, 0x0409).cx, 400);
    // The German and English templates hold the same number of items.
    EXPECT_EQ(LumenPageTemplate(Lumen64Variant, 0x0407).items.size(),
        LumenPageTemplate(Lumen64Variant, 0x0409).items.size());
}

} // namespace
