// Property sheets as a host shows them: pages made when first shown, leaving a page asks it
// first, OK and Apply apply every page made, Cancel resets them, pages that add pages.
#include "sample_resources.h"

#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// What a page edits: one value buffer, as the host's parameter table gives it.
struct Record {
    // "7" lies inside the accepted range 1 to 9, so untouched pages pass validation, and a test
    // detects a write by any value other than "7".
    char value[256] = "7";
};

// How a page behaves; its PROPSHEETPAGEA lParam points here, as a host record would.
struct PageScript {
    // The record is not owned; it must outlive the sheet, and several scripts may share one
    // record.
    PageScript(std::string pageName, Record* pageRecord)
        : name(std::move(pageName))
        , record(pageRecord)
    {
    }
    std::string name;
    Record* record = nullptr;
    // Sent back to the sheet as the PSN_APPLY result. Only PSNRET_NOERROR copies the edit's text
    // into the record.
    LONG_PTR applyResult = PSNRET_NOERROR;
    // Pages to add to the sheet from WM_INITDIALOG.
    std::vector<PageScript*> adds;
    // When set, the page presses OK from its own PSN_SETACTIVE.
    bool pressOkOnSetActive = false;
};

// One logged page event. Equality compares all three fields, so whole sequences can be checked
// with EXPECT_EQ.
struct Event {
    std::string page;
    UINT code = 0; // PSN_* or WM_INITDIALOG / WM_DESTROY
    // The notification's lParam. For PSN_APPLY the tests expect TRUE after OK and FALSE after
    // Apply; for PSN_RESET, TRUE only after the close box.
    LPARAM lParam = 0;
    bool operator==(const Event& other) const
    {
        return page == other.page && code == other.code && lParam == other.lParam;
    }
};

// A single log shared by every page. The fixture clears it in both SetUp and TearDown.
std::vector<Event>& Events()
{
    static std::vector<Event> events;
    return events;
}

// Copies the entries with the given code, keeping their order.
std::vector<Event> EventsOf(UINT code)
{
    std::vector<Event> found;
    for (const Event& e : Events())
        if (e.code == code)
            found.push_back(e);
    return found;
}

// All three templates give their edit this id, so PageProcedure reads the value in the same way on
// any page.
constexpr int ValueEdit = 101;

const DialogTemplate childPage{ WS_CHILD | DS_CONTROL, 0, 0, 0, 160, 70, "", "MS Sans Serif", 8,
    { { WC_STATICA, "Cycle time (1..9)", -1, WS_VISIBLE, 0, 8, 10, 70, 8 },
        { WC_EDITA, "", ValueEdit, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 80, 8, 40, 12 } } };
// Plug-ins may hand in a template drawn as a window of its own; the sheet still holds it inside.
const DialogTemplate popupPage{ WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 160, 70,
    "Popup caption", "MS Sans Serif", 8,
    { { WC_STATICA, "Node-Id", -1, WS_VISIBLE, 0, 8, 10, 70, 8 },
        { WC_EDITA, "", ValueEdit, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 80, 8, 40, 12 } } };
// Larger than the other templates (260 by 150 against 160 by 70); the page that uses it checks
// that the sheet grows to hold it.
const DialogTemplate largePage{ WS_CHILD | DS_CONTROL, 0, 0, 0, 260, 150, "", "MS Sans Serif", 8,
    { { WC_BUTTONA, "Communication", -1, WS_VISIBLE | BS_GROUPBOX, 0, 6, 4, 248, 60 },
        { WC_STATICA, "Baud rate", -1, WS_VISIBLE, 0, 14, 20, 60, 8 },
        { WC_EDITA, "", ValueEdit, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 80, 18, 60, 12 } } };

// Returns the script stored on WM_INITDIALOG, or null before that message.
PageScript* ScriptOf(HWND page)
{
    return reinterpret_cast<PageScript*>(GetWindowLongPtrA(page, DWL_USER));
}

// Declared ahead because PageProcedure builds the pages that a script adds.
HPROPSHEETPAGE MakePage(PageScript& script, const DialogTemplate& tmpl, const char* title);

// A page written as the plug-ins write theirs: the record from the page description on
// WM_INITDIALOG, validation on PSN_KILLACTIVE, the value written on PSN_APPLY.
INT_PTR PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // The WM_INITDIALOG lParam is the page's PROPSHEETPAGEA, and that structure's own lParam
        // holds the script pointer set in MakePage.
        auto* script = reinterpret_cast<PageScript*>(reinterpret_cast<const PROPSHEETPAGEA*>(lParam)->lParam);
        SetWindowLongPtrA(page, DWL_USER, reinterpret_cast<LONG_PTR>(script));
        Events().push_back({ script->name, WM_INITDIALOG, 0 });
        // Added pages are made while this page initialises; only the one named "Communication"
        // gets the large template.
        for (PageScript* added : script->adds) {
            const DialogTemplate& tmpl = added->name == "Communication" ? largePage : childPage;
            SendMessageA(GetParent(page), PSM_ADDPAGE, 0,
                reinterpret_cast<LPARAM>(MakePage(*added, tmpl, added->name.c_str())));
        }
        // Filling the edit raises EN_CHANGE. The page is not visible yet, so the guard below skips
        // PropSheet_Changed and Apply starts disabled.
        SetDlgItemTextA(page, ValueEdit, script->record->value);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == ValueEdit && HIWORD(wParam) == EN_CHANGE && IsWindowVisible(page))
            PropSheet_Changed(GetParent(page), page);
        return FALSE;
    case WM_NOTIFY: {
        const auto* note = reinterpret_cast<const PSHNOTIFY*>(lParam);
        PageScript* script = ScriptOf(page);
        // Notifications that arrive before WM_INITDIALOG has stored the script are neither logged
        // nor answered.
        if (script == nullptr)
            return FALSE;
        Events().push_back({ script->name, note->hdr.code, note->lParam });
        switch (note->hdr.code) {
        case PSN_SETACTIVE:
            if (script->pressOkOnSetActive)
                PropSheet_PressButton(GetParent(page), PSBTN_OK);
            return FALSE;
        case PSN_KILLACTIVE: {
            BOOL read = FALSE;
            // Text that is not a number reads as 0 and is refused. Typing "12" gives 12 > 9, so
            // the page stays active; "5" passes.
            const int value = static_cast<int>(GetDlgItemInt(page, ValueEdit, &read, TRUE));
            if (value < 1 || value > 9) {
                MessageBoxA(page, "Permissible values are 1...9!", "CORVANE", MB_ICONWARNING);
                HWND edit = GetDlgItem(page, ValueEdit);
                SetFocus(edit);
                // Start 0 and end -1 select all the text; with "12" the check expects a selection
                // from 0 to 2.
                SendMessageA(edit, EM_SETSEL, 0, -1);
                // A nonzero result together with a TRUE return keeps the page from losing
                // activation.
                SetWindowLongPtrA(page, DWL_MSGRESULT, 2);
                return TRUE;
            }
            return FALSE;
        }
        case PSN_APPLY:
            if (script->applyResult == PSNRET_NOERROR)
                GetDlgItemTextA(page, ValueEdit, script->record->value, 255);
            SetWindowLongPtrA(page, DWL_MSGRESULT, script->applyResult);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY:
        // A page whose script was never stored leaves no WM_DESTROY entry.
        if (PageScript* script = ScriptOf(page))
            Events().push_back({ script->name, WM_DESTROY, 0 });
        return FALSE;
    default:
        return FALSE;
    }
}

// Builds an indirect-template page with a title. Its lParam points at script, which therefore has
// to outlive the page.
HPROPSHEETPAGE MakePage(PageScript& script, const DialogTemplate& tmpl, const char* title)
{
    PROPSHEETPAGEA description;
    description.dwSize = PROPSHEETPAGEA_V2_SIZE;
    description.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    description.hInstance = sample::Module();
    description.pResource = &tmpl;
    description.pszTitle = title;
    description.pfnDlgProc = PageProcedure;
    description.lParam = reinterpret_cast<LPARAM>(&script);
    return CreatePropertySheetPageA(&description);
}

// Reads one tab's caption into a 64-byte buffer that starts zeroed.
std::string TabText(HWND tabs, int index)
{
    char text[64] = {};
    TCITEMA item;
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

// Returns every tab caption in tab order.
std::vector<std::string> TabTexts(HWND sheet)
{
    HWND tabs = PropSheet_GetTabControl(sheet);
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        texts.push_back(TabText(tabs, i));
    return texts;
}

HWND CurrentPage(HWND sheet)
{
    return PropSheet_GetCurrentPageHwnd(sheet);
}

// Uses no recorder: page events go to Events(), and modal answers come from a ScriptedUser.
class PropertySheets : public ::testing::Test {
protected:
    void SetUp() override
    {
        sample::Register();
        EnsureUiThread();
        Events().clear();
    }
    void TearDown() override
    {
        ProcessPendingEvents();
        Events().clear();
    }

    // A two-page sheet: "First" (popup-drawn template) and "Second"; `act` drives it.
    INT_PTR RunTwoPages(ScriptedUser& user, std::function<void(HWND)> act, DWORD flags = PSH_DEFAULT)
    {
        // The answer is registered before PropertySheetA because the sheet is modal. act runs with
        // the sheet's handle and must close it itself.
        user.AnswerNextPropertySheet(DialogAnswer::RunAndAct(std::move(act)));
        HPROPSHEETPAGE pages[]
            = { MakePage(first, popupPage, "First"), MakePage(second, childPage, "Second") };
        PROPSHEETHEADERA header;
        header.dwFlags = flags;
        header.hInstance = sample::Module();
        header.pszCaption = "Target Settings";
        header.nPages = 2;
        header.phpage = pages;
        return PropertySheetA(&header);
    }

    // Fresh records and scripts for each test, all starting at "7".
    Record firstRecord;
    Record secondRecord;
    PageScript first{ "First", &firstRecord };
    PageScript second{ "Second", &secondRecord };
};

// "12" is refused: the tab, the visible page and the page count stay put, a warning box appears,
// and the text is selected. After "5" the move succeeds, which is why PSN_KILLACTIVE appears twice
// for First.
TEST_F(PropertySheets, LeavingAPageAsksItAndARefusingPageStaysActive)
{
    ScriptedUser user;
    bool checked = false;
    const INT_PTR result = RunTwoPages(user, [&](HWND sheet) {
        HWND firstPage = CurrentPage(sheet);
        ASSERT_NE(firstPage, nullptr);
        EXPECT_EQ(GetParent(firstPage), sheet) << "a page's parent is its sheet";
        EXPECT_EQ(EventsOf(WM_INITDIALOG).size(), 1u) << "the second page is made only when shown";
        HWND edit = GetDlgItem(firstPage, ValueEdit);
        ASSERT_TRUE(UserType(edit, "12"));

        ASSERT_TRUE(UserChooseTab(PropSheet_GetTabControl(sheet), 1));
        EXPECT_EQ(CurrentPage(sheet), firstPage);
        EXPECT_EQ(SendMessageA(PropSheet_GetTabControl(sheet), TCM_GETCURSEL, 0, 0), 0);
        EXPECT_TRUE(IsWindowVisible(firstPage));
        EXPECT_EQ(EventsOf(WM_INITDIALOG).size(), 1u);
        ASSERT_EQ(user.messageBoxes.size(), 1u);
        EXPECT_EQ(user.messageBoxes[0].text, "Permissible values are 1...9!");
        EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONWARNING);
        DWORD start = 1, end = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 2u) << "the whole offending text is selected";

        ASSERT_TRUE(UserType(edit, "5"));
        ASSERT_TRUE(UserChooseTab(PropSheet_GetTabControl(sheet), 1));
        HWND secondPage = CurrentPage(sheet);
        EXPECT_NE(secondPage, firstPage);
        EXPECT_TRUE(IsWindowVisible(secondPage));
        EXPECT_FALSE(IsWindowVisible(firstPage));
        EXPECT_EQ(user.messageBoxes.size(), 1u);
        const std::vector<Event> expected = { { "First", WM_INITDIALOG, 0 }, { "First", PSN_SETACTIVE, 0 },
            { "First", PSN_KILLACTIVE, 0 }, { "First", PSN_KILLACTIVE, 0 }, { "Second", WM_INITDIALOG, 0 },
            { "Second", PSN_SETACTIVE, 0 } };
        EXPECT_EQ(Events(), expected);
        checked = true;
        // Cancel ends the run: the result is 0 and First's record keeps "7".
        UserClick(GetDlgItem(sheet, IDCANCEL));
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(firstRecord.value, "7") << "a cancelled sheet writes nothing";
}

// Three pages, of which Third is never shown. The log is cleared before OK, so the expected list
// starts with the active page being left.
TEST_F(PropertySheets, OkLeavesThePageThenAppliesEveryCreatedPageAndCloses)
{
    ScriptedUser user;
    Record thirdRecord;
    PageScript third{ "Third", &thirdRecord };
    user.AnswerNextPropertySheet(DialogAnswer::RunAndAct([&](HWND sheet) {
        UserType(GetDlgItem(CurrentPage(sheet), ValueEdit), "3");
        UserChooseTab(PropSheet_GetTabControl(sheet), 1);
        UserType(GetDlgItem(CurrentPage(sheet), ValueEdit), "4");
        Events().clear();
        UserClick(GetDlgItem(sheet, IDOK));
    }));
    HPROPSHEETPAGE pages[] = { MakePage(first, childPage, "First"), MakePage(second, childPage, "Second"),
        MakePage(third, childPage, "Third") };
    PROPSHEETHEADERA header;
    header.pszCaption = "Target Settings";
    header.nPages = 3;
    header.phpage = pages;
    EXPECT_EQ(PropertySheetA(&header), 1);
    // Both applies carry TRUE because OK closes the sheet; Third appears nowhere.
    const std::vector<Event> expected = { { "Second", PSN_KILLACTIVE, 0 }, { "First", PSN_APPLY, TRUE },
        { "Second", PSN_APPLY, TRUE }, { "First", WM_DESTROY, 0 }, { "Second", WM_DESTROY, 0 } };
    EXPECT_EQ(Events(), expected) << "the page never shown is neither applied nor destroyed";
    EXPECT_STREQ(firstRecord.value, "3");
    EXPECT_STREQ(secondRecord.value, "4");
    EXPECT_STREQ(thirdRecord.value, "7");
}

// "0" fails validation, so OK neither closes the sheet nor applies anything. After "9", Enter in
// the page closes it with result 1.
TEST_F(PropertySheets, OkWithAnInvalidFieldKeepsTheSheetOpenAndAppliesNothing)
{
    ScriptedUser user;
    const INT_PTR result = RunTwoPages(user, [&](HWND sheet) {
        UserType(GetDlgItem(CurrentPage(sheet), ValueEdit), "0");
        UserClick(GetDlgItem(sheet, IDOK));
        EXPECT_TRUE(IsWindowVisible(sheet));
        EXPECT_TRUE(EventsOf(PSN_APPLY).empty());
        EXPECT_EQ(user.messageBoxes.size(), 1u);
        UserType(GetDlgItem(CurrentPage(sheet), ValueEdit), "9");
        UserPressEnter(CurrentPage(sheet)); // Enter in a page presses the sheet's OK
    });
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(firstRecord.value, "9");
}

// First refuses its apply. OK pressed on Second brings First back as the current page on tab 0,
// and Second is never applied.
TEST_F(PropertySheets, AnInvalidApplyKeepsTheSheetOpenOnThatPage)
{
    ScriptedUser user;
    first.applyResult = PSNRET_INVALID;
    const INT_PTR result = RunTwoPages(user, [&](HWND sheet) {
        HWND firstPage = CurrentPage(sheet);
        UserChooseTab(PropSheet_GetTabControl(sheet), 1);
        UserClick(GetDlgItem(sheet, IDOK));
        EXPECT_TRUE(IsWindowVisible(sheet));
        EXPECT_EQ(CurrentPage(sheet), firstPage) << "the refusing page is shown";
        EXPECT_EQ(SendMessageA(PropSheet_GetTabControl(sheet), TCM_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(EventsOf(PSN_APPLY).size(), 1u) << "pages after the refusing one are not applied";
        UserClick(GetDlgItem(sheet, IDCANCEL));
    });
    EXPECT_EQ(result, 0);
}

// Apply starts disabled and is enabled by typing. Pressing it runs kill-active, an apply with
// lParam FALSE, and set-active again, then disables itself and keeps the sheet open.
TEST_F(PropertySheets, ApplyKeepsTheSheetOpenAndDisablesItself)
{
    ScriptedUser user;
    const INT_PTR result = RunTwoPages(user, [&](HWND sheet) {
        HWND apply = GetDlgItem(sheet, IDC_PROPSHEET_APPLY);
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(IsWindowEnabled(apply)) << "nothing changed yet";
        UserType(GetDlgItem(CurrentPage(sheet), ValueEdit), "6");
        EXPECT_TRUE(IsWindowEnabled(apply)) << "PSM_CHANGED enables Apply";
        Events().clear();
        ASSERT_TRUE(UserClick(apply));
        const std::vector<Event> expected = { { "First", PSN_KILLACTIVE, 0 }, { "First", PSN_APPLY, FALSE },
            { "First", PSN_SETACTIVE, 0 } };
        EXPECT_EQ(Events(), expected);
        EXPECT_TRUE(IsWindowVisible(sheet));
        EXPECT_FALSE(IsWindowEnabled(apply));
        EXPECT_STREQ(firstRecord.value, "6");
        UserClick(GetDlgItem(sheet, IDCANCEL));
    });
    // Cancel after a successful Apply still returns 1.
    EXPECT_EQ(result, 1) << "values applied before Cancel stay applied";
}

TEST_F(PropertySheets, NoApplyButtonWhenTheHeaderSaysSo)
{
    ScriptedUser user;
    RunTwoPages(
        user,
        [&](HWND sheet) {
            EXPECT_EQ(GetDlgItem(sheet, IDC_PROPSHEET_APPLY), nullptr);
            EXPECT_NE(GetDlgItem(sheet, IDOK), nullptr);
            UserClick(GetDlgItem(sheet, IDCANCEL));
        },
        PSH_NOAPPLYNOW);
}

// Each way of cancelling must send PSN_RESET to both created pages, with lParam TRUE only for the
// close box. Neither page is applied, and Second's typed "2" is never stored.
TEST_F(PropertySheets, CancelResetsEveryCreatedPage)
{
    struct Way {
        const char* name;
        std::function<void(HWND)> cancel;
        LPARAM closeBox;
    };
    const Way ways[] = {
        { "Cancel button", [](HWND sheet) { UserClick(GetDlgItem(sheet, IDCANCEL)); }, FALSE },
        { "Escape in a page", [](HWND sheet) { UserPressEscape(CurrentPage(sheet)); }, FALSE },
        { "close box", [](HWND sheet) { UserClose(sheet); }, TRUE },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Events().clear();
        ScriptedUser user;
        const INT_PTR result = RunTwoPages(user, [&](HWND sheet) {
            UserChooseTab(PropSheet_GetTabControl(sheet), 1);
            UserType(GetDlgItem(CurrentPage(sheet), ValueEdit), "2");
            way.cancel(sheet);
        });
        EXPECT_EQ(result, 0);
        const std::vector<Event> expected
            = { { "First", PSN_RESET, way.closeBox }, { "Second", PSN_RESET, way.closeBox } };
        EXPECT_EQ(EventsOf(PSN_RESET), expected);
        EXPECT_TRUE(EventsOf(PSN_APPLY).empty());
        EXPECT_STREQ(secondRecord.value, "7");
    }
}

// Common adds two pages when it is initialised, and all three share one record. Common applies
// first and writes its "7", then Communication writes "8", so the shared value ends at "8". CAN is
// never shown and is not applied.
TEST_F(PropertySheets, APageAddsTwoPagesWhenItIsCreated)
{
    ScriptedUser user;
    Record shared;
    PageScript common{ "Common Parameters", &shared };
    PageScript can{ "CAN/glide-NET", &shared };
    PageScript communication{ "Communication", &shared };
    common.adds = { &can, &communication };
    std::vector<std::string> titles;
    user.AnswerNextPropertySheet(DialogAnswer::RunAndAct([&](HWND sheet) {
        titles = TabTexts(sheet);
        ASSERT_TRUE(UserChooseTab(PropSheet_GetTabControl(sheet), 2));
        HWND page = CurrentPage(sheet);
        EXPECT_EQ(ScriptOf(page), &communication) << "the added page got its own description's lParam";
        RECT sheetRect, pageRect;
        GetWindowRect(sheet, &sheetRect);
        GetWindowRect(page, &pageRect);
        EXPECT_LE(pageRect.right, sheetRect.right) << "the sheet grew to hold the larger page";
        EXPECT_LE(pageRect.bottom, sheetRect.bottom);
        UserType(GetDlgItem(page, ValueEdit), "8");
        // Saves a picture of the sheet into the test output directory; its existence is checked
        // after the sheet closes.
        EXPECT_TRUE(SaveWindowPicture(sheet, std::string(CORVANE_UI_TEST_OUTPUT) + "/property-sheet.png"));
        UserClick(GetDlgItem(sheet, IDOK));
    }));
    PROPSHEETPAGEA description;
    description.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    description.pResource = &childPage;
    description.pszTitle = "Common Parameters";
    description.pfnDlgProc = PageProcedure;
    description.lParam = reinterpret_cast<LPARAM>(&common);
    PROPSHEETHEADERA header;
    // PSH_PROPSHEETPAGE means ppsp points at descriptions rather than at page handles.
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.pszCaption = "LM5R";
    header.nPages = 1;
    header.ppsp = &description;
    EXPECT_EQ(PropertySheetA(&header), 1);
    EXPECT_EQ(titles, (std::vector<std::string>{ "Common Parameters", "CAN/glide-NET", "Communication" }));
    ASSERT_EQ(user.sheetRequests.size(), 1u);
    EXPECT_EQ(user.sheetRequests[0].caption, "LM5R");
    const std::vector<Event> applied
        = { { "Common Parameters", PSN_APPLY, TRUE }, { "Communication", PSN_APPLY, TRUE } };
    EXPECT_EQ(EventsOf(PSN_APPLY), applied) << "the added page never shown is not applied";
    EXPECT_STREQ(shared.value, "8");
    EXPECT_TRUE(std::filesystem::exists(std::string(CORVANE_UI_TEST_OUTPUT) + "/property-sheet.png"));
}

// Both pages use a template by resource id. Page 0 has no PSP_USETITLE and shows an empty tab;
// page 1 takes its title from string resource 3. nStartPage makes page 1 current, and
// PSH_PROPTITLE prefixes the caption with "Properties for ".
TEST_F(PropertySheets, PagesByTemplateNameAndStringTitleAndTheStartPage)
{
    ScriptedUser user;
    PROPSHEETPAGEA byName[2];
    for (PROPSHEETPAGEA& d : byName) {
        d.hInstance = sample::Module();
        d.pszTemplate = MAKEINTRESOURCEA(sample::PageDialog);
        d.pfnDlgProc = PageProcedure;
    }
    byName[0].lParam = reinterpret_cast<LPARAM>(&first);
    byName[1].lParam = reinterpret_cast<LPARAM>(&second);
    byName[1].dwFlags = PSP_USETITLE;
    byName[1].pszTitle = MAKEINTRESOURCEA(3); // string 3: "English only"
    std::vector<std::string> titles;
    user.AnswerNextPropertySheet(DialogAnswer::RunAndAct([&](HWND sheet) {
        titles = TabTexts(sheet);
        EXPECT_EQ(ScriptOf(CurrentPage(sheet)), &second);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(CurrentPage(sheet), 100)));
        UserClick(GetDlgItem(sheet, IDCANCEL));
    }));
    PROPSHEETHEADERA header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_PROPTITLE;
    header.pszCaption = "RQ702";
    header.nPages = 2;
    header.nStartPage = 1;
    header.ppsp = byName;
    EXPECT_EQ(PropertySheetA(&header), 0);
    EXPECT_EQ(titles, (std::vector<std::string>{ "", "English only" }));
    ASSERT_EQ(user.sheetRequests.size(), 1u);
    EXPECT_EQ(user.sheetRequests[0].caption, "Properties for RQ702");
}

// Selecting Second sends its PSN_SETACTIVE, which presses OK. Both created pages are applied and
// the sheet returns 1.
TEST_F(PropertySheets, APageMayPressOkFromItsOwnNotification)
{
    ScriptedUser user;
    second.pressOkOnSetActive = true;
    const INT_PTR result = RunTwoPages(user, [&](HWND sheet) { PropSheet_SetCurSel(sheet, nullptr, 1); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(EventsOf(PSN_APPLY).size(), 2u);
}

// With no scripted answer the sheet returns 0 and is recorded as unexpected. No page receives
// WM_INITDIALOG, so Events() stays empty.
TEST_F(PropertySheets, ASheetNobodyExpectedIsCancelledWithoutMakingPages)
{
    ScriptedUser user;
    HPROPSHEETPAGE pages[] = { MakePage(first, childPage, "First") };
    PROPSHEETHEADERA header;
    header.pszCaption = "Target Settings";
    header.nPages = 1;
    header.phpage = pages;
    EXPECT_EQ(PropertySheetA(&header), 0);
    ASSERT_EQ(user.unexpected.size(), 1u);
    EXPECT_EQ(user.unexpected[0], "property sheet \"Target Settings\"");
    EXPECT_TRUE(Events().empty());
}

// A modal user that lacks sheet support receives the sheet as a dialog named "PropertySheet", and
// that dialog's answer of 1 becomes the sheet's result.
TEST_F(PropertySheets, AModalUserThatKnowsNoSheetsAnswersItAsADialog)
{
    class DialogsOnly : public ModalUser {
    public:
        int AnswerMessageBox(const MessageBoxRequest&) override { return IDOK; }
        std::string AnswerFileOpen(const FileOpenRequest&) override { return {}; }
        DialogAnswer AnswerDialog(const DialogRequest& request) override
        {
            asked = request.templateName;
            return DialogAnswer::With(1);
        }
        INT_PTR AnswerNamedModal(const NamedModalRequest&, const std::function<INT_PTR()>&) override
        {
            return 0;
        }
        std::string asked;
    } user;
    ModalUser* previous = SetModalUser(&user);
    HPROPSHEETPAGE pages[] = { MakePage(first, childPage, "First") };
    PROPSHEETHEADERA header;
    header.nPages = 1;
    header.phpage = pages;
    EXPECT_EQ(PropertySheetA(&header), 1);
    SetModalUser(previous);
    EXPECT_EQ(user.asked, "PropertySheet");
}

// A page procedure for pages that are never shown.
INT_PTR Ignore(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// Every malformed description yields null. Destroying null, foreign bytes or an already freed page
// fails. A null or empty header returns -1. A page whose named template is missing makes the sheet
// return -1 before any request, and the sheet also frees the good page.
TEST_F(PropertySheets, UnusableDescriptionsAndHeadersAreRefused)
{
    struct Case {
        const char* name;
        PROPSHEETPAGEA description;
    };
    PROPSHEETPAGEA good;
    good.dwFlags = PSP_DLGINDIRECT;
    good.pResource = &childPage;
    good.pfnDlgProc = Ignore;
    std::vector<Case> cases;
    cases.push_back({ "size below the first version", good });
    cases.back().description.dwSize = PROPSHEETPAGEA_V1_SIZE - 1;
    cases.push_back({ "no procedure", good });
    cases.back().description.pfnDlgProc = nullptr;
    cases.push_back({ "indirect without template", good });
    cases.back().description.pResource = nullptr;
    cases.push_back({ "no template name", good });
    cases.back().description.dwFlags = PSP_DEFAULT;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CreatePropertySheetPageA(&c.description), nullptr);
    }
    EXPECT_EQ(CreatePropertySheetPageA(nullptr), nullptr);
    EXPECT_FALSE(DestroyPropertySheetPage(nullptr));
    // The address of a page description, not of a page handle, passed where a page is expected.
    PropSheetPage* stranger = reinterpret_cast<PropSheetPage*>(&good);
    EXPECT_FALSE(DestroyPropertySheetPage(stranger)) << "bytes that are no page are left alone";
    HPROPSHEETPAGE made = CreatePropertySheetPageA(&good);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(DestroyPropertySheetPage(made));
    EXPECT_FALSE(DestroyPropertySheetPage(made)) << "a page is freed once";

    EXPECT_EQ(PropertySheetA(nullptr), -1);
    PROPSHEETHEADERA empty;
    EXPECT_EQ(PropertySheetA(&empty), -1);
    // A page whose named template does not exist: the sheet refuses and frees every page given.
    PROPSHEETPAGEA missing = good;
    missing.dwFlags = PSP_DEFAULT;
    missing.hInstance = sample::Module();
    missing.pszTemplate = MAKEINTRESOURCEA(9999);
    HPROPSHEETPAGE pages[] = { CreatePropertySheetPageA(&good), CreatePropertySheetPageA(&missing) };
    PROPSHEETHEADERA header;
    header.nPages = 2;
    header.phpage = pages;
    ScriptedUser user;
    EXPECT_EQ(PropertySheetA(&header), -1);
    EXPECT_TRUE(user.sheetRequests.empty());
    EXPECT_FALSE(DestroyPropertySheetPage(pages[0])) << "the sheet freed it";
}

// Neither a pointer to a plain int nor a page with a missing template can be added; the tab count
// stays 2.
TEST_F(PropertySheets, AddingSomethingThatIsNoPageIsRefused)
{
    ScriptedUser user;
    BOOL strangerAdded = TRUE;
    BOOL missingAdded = TRUE;
    PROPSHEETPAGEA missing;
    missing.hInstance = sample::Module();
    missing.pszTemplate = "NO-SUCH-PAGE";
    missing.pfnDlgProc = Ignore;
    const INT_PTR result = RunTwoPages(user, [&](HWND sheet) {
        int notAPage = 0;
        strangerAdded = PropSheet_AddPage(sheet, reinterpret_cast<HPROPSHEETPAGE>(&notAPage));
        HPROPSHEETPAGE page = CreatePropertySheetPageA(&missing);
        missingAdded = PropSheet_AddPage(sheet, page);
        // The refused page was not taken by the sheet, so it is freed here.
        DestroyPropertySheetPage(page);
        EXPECT_EQ(TabTexts(sheet).size(), 2u);
        UserClick(GetDlgItem(sheet, IDCANCEL));
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(strangerAdded);
    EXPECT_FALSE(missingAdded);
}

// The callback is a captureless lambda so it can convert to a function pointer, and that is why
// its state lives in statics. It must hear add-ref, create and release in both runs. Answering 0
// to PSPCB_CREATE makes the sheet return -1 instead of the 0 that Cancel gives.
TEST_F(PropertySheets, PageCallbacksHearTheirLifetime)
{
    static std::vector<UINT> heard;
    static UINT createAnswer = 1;
    heard.clear();
    auto callback = [](HWND, UINT message, PROPSHEETPAGEA*) -> UINT {
        heard.push_back(message);
        return message == PSPCB_CREATE ? createAnswer : 1;
    };
    PROPSHEETPAGEA description;
    description.dwFlags = PSP_DLGINDIRECT | PSP_USECALLBACK;
    description.pResource = &childPage;
    description.pfnDlgProc = PageProcedure;
    description.pfnCallback = callback;
    description.lParam = reinterpret_cast<LPARAM>(&first);
    for (UINT answer : { 1u, 0u }) {
        SCOPED_TRACE(answer);
        heard.clear();
        createAnswer = answer;
        ScriptedUser user;
        user.AnswerNextPropertySheet(
            DialogAnswer::RunAndAct([](HWND sheet) { UserClick(GetDlgItem(sheet, IDCANCEL)); }));
        PROPSHEETHEADERA header;
        header.dwFlags = PSH_PROPSHEETPAGE;
        header.nPages = 1;
        header.ppsp = &description;
        EXPECT_EQ(PropertySheetA(&header), answer == 1 ? 0 : -1)
            << "a page that refuses to be made fails the sheet";
        EXPECT_EQ(heard, (std::vector<UINT>{ PSPCB_ADDREF, PSPCB_CREATE, PSPCB_RELEASE }));
    }
}

} // namespace
