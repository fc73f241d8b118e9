// The page side of the shared code on real dialogs: the page description a plug-in hands back,
// the event lists filled from the XML file, values between controls and the host table, and the
// report of an input error when the page is left.
#include "page_harness.h"

#include <targetpages/event_list_page.h>
#include <targetpages/host_record.h>
#include <targetpages/page_export.h>
#include <targetpages/page_fields.h>

#include <platform/base.h>
#include <platform/modules.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr int ValueEdit = 1039;
constexpr int StartList = 1001;
// The four combo boxes that the event list loader fills; each must end up with the same texts.
constexpr std::array<int, 4> EventLists = { 1008, 1007, 1043, 1041 };

// Shown as a window of its own here; a sheet would hold it as a child.
const DialogTemplate englishPage{ WS_POPUP | WS_CAPTION, 0, 0, 0, 200, 120, "", "MS Sans Serif", 8,
    { { WC_EDITA, "", ValueEdit, WS_VISIBLE | WS_BORDER, 0, 8, 8, 60, 12 },
        { WC_COMBOBOXA, "", StartList, WS_VISIBLE | CBS_DROPDOWNLIST, 0, 8, 24, 80, 60 },
        { WC_COMBOBOXA, "", 1008, WS_VISIBLE | CBS_DROPDOWNLIST, 0, 8, 40, 80, 60 },
        { WC_COMBOBOXA, "", 1007, WS_VISIBLE | CBS_DROPDOWNLIST, 0, 8, 56, 80, 60 },
        { WC_COMBOBOXA, "", 1043, WS_VISIBLE | CBS_DROPDOWNLIST, 0, 100, 40, 80, 60 },
        { WC_COMBOBOXA, "", 1041, WS_VISIBLE | CBS_DROPDOWNLIST, 0, 100, 56, 80, 60 } } };
// A separate object with the same content, so the description test can tell by address which
// language's template was chosen.
const DialogTemplate germanPage = englishPage;

// Registers both templates as dialog 105 for US English (0x0409) and German (0x0407) in this
// program's module before any test runs. French and Russian have no template and so get the
// English one.
const bool registered = [] {
    ModuleResources resources;
    resources.dialogs = { { 105, 0x0409, &englishPage }, { 105, 0x0407, &germanPage } };
    RegisterModuleResources(CORVANE_THIS_MODULE(), resources);
    return true;
}();

// Returns TRUE only for WM_INITDIALOG and handles nothing else, so the dialog's only behaviour is
// that of its controls.
INT_PTR QuietProcedure(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// TARGET_XML_FIXTURES is supplied from outside this file and gives the folder that holds the XML
// event files.
std::string Fixture(const std::string& name)
{
    return std::string(TARGET_XML_FIXTURES) + "/" + name;
}

class PageHelpers : public ::testing::Test {
protected:
    // Saves the thread locale because tests change it, then creates the page straight from
    // englishPage as a modeless window.
    void SetUp() override
    {
        EnsureUiThread();
        locale = GetThreadLocale();
        page = CreateDialogIndirectParamA(CORVANE_THIS_MODULE(), &englishPage, nullptr, QuietProcedure, 0);
        ASSERT_NE(page, nullptr);
        ShowWindow(page, SW_SHOW);
    }
    void TearDown() override
    {
        // Pending events are processed after DestroyWindow so the page is fully gone before the
        // next test builds its own, and then the locale is restored.
        DestroyWindow(page);
        ProcessPendingEvents();
        SetThreadLocale(locale);
    }
    HWND page = nullptr;
    LCID locale = 0;
};

TEST_F(PageHelpers, ThePageDescriptionFollowsTheThreadLanguage)
{
    struct Case {
        WORD language;
        const DialogTemplate* dialog;
        const char* title;
    };
    // German gets the German template and title. French gets the English template with the French
    // title. Russian falls back to English for both.
    const Case cases[] = { { LANG_GERMAN, &germanPage, "Weitere Parameter" },
        { LANG_FRENCH, &englishPage, "Autres paramètres" },
        { LANG_RUSSIAN, &englishPage, "Other Parameters" } };
    int record = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetThreadLocale(MAKELCID(MAKELANGID(c.language, SUBLANG_DEFAULT), SORT_DEFAULT));
        // The host fills dwSize, dwFlags and lParam before the call, and the checks below require
        // that these stay unchanged.
        PROPSHEETPAGEA description;
        description.dwSize = PROPSHEETPAGEA_V2_SIZE;
        description.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
        description.lParam = reinterpret_cast<LPARAM>(&record);
        // The file name is not this program's: the procedure's module is found instead.
        FillPropertySheetPage(&description,
            { "RQ702Dlg.dll", 105, { "Weitere Parameter", "Autres paramètres", "Other Parameters" },
                QuietProcedure });
        EXPECT_EQ(description.pResource, c.dialog);
        EXPECT_STREQ(description.pszTitle, c.title);
        EXPECT_EQ(description.pfnDlgProc, &QuietProcedure);
        // These checks require FillPropertySheetPage to set only pResource, pszTitle and
        // pfnDlgProc and to leave hInstance null.
        EXPECT_EQ(description.dwSize, PROPSHEETPAGEA_V2_SIZE) << "the host's fields stay as they were";
        EXPECT_EQ(description.dwFlags, PSP_DLGINDIRECT | PSP_USETITLE);
        EXPECT_EQ(description.lParam, reinterpret_cast<LPARAM>(&record));
        EXPECT_EQ(description.hInstance, nullptr);
    }
    // The test only requires that a null description returns without failing.
    FillPropertySheetPage(nullptr, { "RQ702Dlg.dll", 105, {}, QuietProcedure });
}

TEST_F(PageHelpers, LeavingWithABadFieldShowsOneWarningAndSelectsTheWholeField)
{
    ScriptedUser user;
    ASSERT_TRUE(UserType(GetDlgItem(page, ValueEdit), "128"));
    EXPECT_FALSE(FieldInRange(page, ValueEdit, 1, 127));
    // Focus is moved away first, so the later focus check shows that RefuseLeavingPage itself put
    // focus back in the bad field.
    SetFocus(GetDlgItem(page, StartList));
    EXPECT_EQ(RefuseLeavingPage(
                  page, ValueEdit, "Permissible values for the node-ID are 1...127!", "Varnholt Software"),
        TRUE);
    ASSERT_EQ(user.messageBoxes.size(), 1u);
    EXPECT_EQ(user.messageBoxes[0].text, "Permissible values for the node-ID are 1...127!");
    EXPECT_EQ(user.messageBoxes[0].caption, "Varnholt Software");
    EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONWARNING);
    EXPECT_EQ(GetWindowLongPtrA(page, DWL_MSGRESULT), 2);
    EXPECT_EQ(GetFocus(), GetDlgItem(page, ValueEdit));
    // start begins at 9 so an EM_GETSEL that wrote nothing would fail the check.
    DWORD start = 9, end = 0;
    SendDlgItemMessageA(
        page, ValueEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // The selection spans all three typed characters, so the user's next keystroke replaces the
    // bad value.
    EXPECT_EQ(end, 3u);

    EXPECT_EQ(AllowLeavingPage(page), TRUE);
    EXPECT_EQ(GetWindowLongPtrA(page, DWL_MSGRESULT), 0);
}

TEST_F(PageHelpers, NumericFieldsReadAsTheDialogReadsThem)
{
    struct Case {
        const char* text;
        bool inRange;
    };
    // Stricter than ParameterNumber: "12x" is rejected here although the host reading takes
    // "1001x" as 1001, while blanks around the digits are still accepted.
    const Case cases[] = { { "1", true }, { "127", true }, { " 64 ", true }, { "0", false }, { "128", false },
        { "-5", false }, { "abc", false }, { "", false }, { "12x", false } };
    for (const Case& c : cases) {
        SetDlgItemTextA(page, ValueEdit, c.text);
        EXPECT_EQ(FieldInRange(page, ValueEdit, 1, 127), c.inRange) << '"' << c.text << '"';
    }
}

TEST_F(PageHelpers, EventListsGetNoneAndTheNamesOfTheNamedEventsInFileOrder)
{
    ScriptedUser user;
    // The capacity is 14 entries. Entry 0 is "none", with number 0.
    EventTable table(14);
    const EventListSource source{ "unused", EventLists, Rq700EventListMessages };
    ASSERT_TRUE(LoadEventListFileIntoPage(page, Fixture("events-utf8.xml"), source, table));
    // The event 1003 without a name takes table entry 3 but no list entry.
    const std::vector<std::string> expected
        = { "none", "Zyklus überschritten", "Name before id", "Last in range" };
    for (int id : EventLists)
        EXPECT_EQ(ListTexts(page, id), expected) << id;
    EXPECT_TRUE(user.messageBoxes.empty());
    EXPECT_FALSE(table.loadFailed);
    EXPECT_EQ(table.Count(), 4);
    const std::vector<std::pair<int, WORD>> indexToNumber
        = { { 0, 0 }, { 1, 1000 }, { 2, 1001 }, { 3, 1003 }, { 4, 1249 }, { 5, 0 }, { -1, 0 } };
    for (const auto& [index, number] : indexToNumber)
        EXPECT_EQ(table.NumberAt(index), number) << index;
    EXPECT_EQ(table.IndexOf(1249), 4);
    // IndexOf answers 0 for both an unlisted number and 0 itself, so both show as "none".
    EXPECT_EQ(table.IndexOf(1002), 0) << "a number the file does not list reads as none";
    EXPECT_EQ(table.IndexOf(0), 0);
}

TEST_F(PageHelpers, EventListsStopAtTheTableCapacity)
{
    EventTable table(14);
    ASSERT_TRUE(LoadEventListFileIntoPage(
        page, Fixture("many-events.xml"), { "unused", EventLists, Rq601EventListMessages }, table));
    EXPECT_EQ(table.Count(), 14);
    // The list holds "none" plus the 14 entries the table could take, so entries past the capacity
    // are dropped from both.
    EXPECT_EQ(ListTexts(page, 1008).size(), 15u);
    EXPECT_EQ(ListTexts(page, 1008).back(), "Event 13");
}

TEST_F(PageHelpers, AnUnusableFileGivesOneMessageInTheFamilysStyleAndEmptyLists)
{
    struct Case {
        const char* file;
        EventListMessageStyle style;
        const char* text;
    };
    const Case cases[] = { { "does-not-exist.xml", Rq700EventListMessages, "Error: Loading XML -File!" },
        { "malformed.xml", Rq601EventListMessages, "Error: Loading XML -File!" },
        { "empty.xml", Rq700EventListMessages, "Error: Empty XML-Document!" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScriptedUser user;
        EventTable table(15);
        // Pre-filling the table shows that a failed load leaves it empty and does not keep old
        // entries.
        table.Take({ { 1000, "old", true } });
        EXPECT_FALSE(
            LoadEventListFileIntoPage(page, Fixture(c.file), { "unused", EventLists, c.style }, table));
        // Each case must produce exactly one message, whatever the reason the file is unusable.
        ASSERT_EQ(user.messageBoxes.size(), 1u);
        EXPECT_EQ(user.messageBoxes[0].text, c.text);
        EXPECT_EQ(user.messageBoxes[0].caption, c.style.caption);
        EXPECT_EQ(user.messageBoxes[0].icon, c.style.icon);
        EXPECT_TRUE(table.loadFailed);
        EXPECT_EQ(table.Count(), 0) << "the table is cleared first";
        for (int id : EventLists)
            EXPECT_TRUE(ListTexts(page, id).empty());
    }
    EXPECT_EQ(Rq700EventListMessages.icon, MB_ICONERROR);
    EXPECT_STREQ(Rq601EventListMessages.caption, "Corvane");
}

TEST_F(PageHelpers, ValuesMoveBetweenControlsAndTheTable)
{
    // Buffers are exactly TargetValueBufferBytes long, with no guard, as a host would give them.
    std::array<std::array<char, TargetValueBufferBytes>, 2> buffers{};
    std::array<TargetParameter, 2> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].value = buffers[i].data();
    TargetPageHostData host;
    host.parameterCount = 2;
    host.parameters = entries.data();
    WriteParameterText(&host, 0, "WARMSTART");
    WriteParameterText(&host, 1, "42");

    const char* const starts[] = { "HALT", "WARMSTART", "COLDSTART" };
    FillComboBox(page, StartList, starts, 3);
    // WARMSTART is the second item, so the entry's text selects index 1.
    EXPECT_EQ(SelectParameterInComboBox(&host, 0, page, StartList), 1);
    ShowParameterInControl(&host, 1, page, ValueEdit);
    char shown[16] = {};
    GetDlgItemTextA(page, ValueEdit, shown, sizeof shown);
    EXPECT_STREQ(shown, "42");

    SendDlgItemMessageA(page, StartList, CB_SETCURSEL, 2, 0);
    // 300 characters in the edit are cut to 254 when written, as in the host record tests.
    SetDlgItemTextA(page, ValueEdit, std::string(300, '7').c_str());
    EXPECT_TRUE(WriteParameterFromControl(&host, 0, page, StartList));
    EXPECT_TRUE(WriteParameterFromControl(&host, 1, page, ValueEdit));
    EXPECT_FALSE(WriteParameterFromControl(&host, 2, page, ValueEdit)) << "past parameterCount";
    EXPECT_EQ(ParameterText(&host, 0), "COLDSTART");
    EXPECT_EQ(ParameterText(&host, 1), std::string(254, '7'));
}

} // namespace
