/*
 * Parameterised cases that open each kind of controller page in a test harness, drive it through
 * typed text, list choices and sheet notifications, and check message boxes, focus, control
 * states, painted pixels and the host table. SetUp points the kind's page at a fixture event file,
 * and TearDown closes the page and clears that override. Each case or row builds a fresh
 * TestHostTable from the kind's project values. Opening goes through a plain procedure that
 * forwards to the page object held in openPage.
 */
#include "controller_page_cases.h"

#include <platform/base.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

namespace {

// The page the open case drives; the procedure a dialog takes is a plain function.
ControllerPage* openPage = nullptr;

INT_PTR PageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Forwards to whichever page SetUp stored, since the procedure the harness takes is a plain
    // function.
    return openPage->Handle(window, message, wParam, lParam);
}

} // namespace

std::string KindName(const ::testing::TestParamInfo<const ControllerPageKind*>& info)
{
    return info.param->name;
}

void ControllerPageCases::SetUp()
{
    EnsureUiThread();
    // Must be set before Open, because the page's first messages already arrive through
    // PageProcedure.
    openPage = Kind().page;
    openPage->UseEventFile(Fixture(Kind().eventFile));
}

void ControllerPageCases::TearDown()
{
    Close();
    openPage->UseEventFile({});
}

HWND ControllerPageCases::Open(TestHostTable& table, WORD language)
{
    // MAKELANGID with sublanguage 1 turns 9 into 0x0409, 7 into 0x0407 and 12 into 0x040C, the
    // three languages the templates come in.
    page = harness.Open(table, Kind().pageTemplate(MAKELANGID(language, 1)), PageProcedure, language);
    return page;
}

void ControllerPageCases::Close()
{
    harness.Close();
    page = nullptr;
}

std::string ControllerPageCases::Fixture(const std::string& name) const
{
    // Fixture files live under the directory named by RQ601_FIXTURES.
    return std::string(RQ601_FIXTURES) + "/" + name;
}

TEST_P(ControllerPageCases, LeavingRefusesTheFirstBadFieldInTheUsersLanguage)
{
    const int node = Kind().nodeIdEdit;
    struct Row {
        WORD language;
        const char* cycleTime;
        const char* nodeId;
        const char* message; // nullptr: the page may be left
        int field;
    };
    // Rows cover both ends of each range and values just outside them, an empty cycle time (read
    // as 0), and a row where both fields are bad and the cycle time is named; in French the
    // node-id refusal is expected in English.
    const Row rows[] = {
        { 9, "20", "1", nullptr, 0 },
        { 9, "1000", "127", nullptr, 0 },
        { 9, "19", "1", "Permissible values for the cycle time in milliseconds are 20...1000!", 1002 },
        { 9, "1001", "0", "Permissible values for the cycle time in milliseconds are 20...1000!", 1002 },
        { 9, "", "5", "Permissible values for the cycle time in milliseconds are 20...1000!", 1002 },
        { 9, "500", "0", "Permissible values for the node-ID are 1...127!", node },
        { 9, "500", "128", "Permissible values for the node-ID are 1...127!", node },
        { 7, "19", "1", "Die Zykluszeit muss im Bereich von 20...1000 Millisekunden liegen!", 1002 },
        { 7, "20", "128", "Die Knotennummer muss im Bereich von 1...127 liegen!", node },
        { 12, "10", "1", "Valeurs admises pour le temps de cycle en millisecondes: 20 à 1000!", 1002 },
        { 12, "1001", "1", "Valeurs admises pour le temps de cycle en millisecondes: 20 à 1000!", 1002 },
        { 12, "20", "0", "Permissible values for the node-ID are 1...127!", node },
        { 12, "20", "200", "Permissible values for the node-ID are 1...127!", node },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
            << "language " << row.language << ", " << row.cycleTime << " ms, node " << row.nodeId);
        // Each row opens a fresh table and page, so one row's typed text cannot leak into the
        // next.
        TestHostTable table(
            Kind().currentProject, static_cast<DWORD>(Kind().currentProject.size()), Kind().buffers);
        Open(table, row.language);
        user.messageBoxes.clear();
        ASSERT_TRUE(UserType(GetDlgItem(page, 1002), row.cycleTime));
        ASSERT_TRUE(UserType(GetDlgItem(page, node), row.nodeId));
        // Kill-active runs Leave; 0 is expected when the page may be left and 2 when it refuses.
        const LONG_PTR result = Notify(PSN_KILLACTIVE);
        if (row.message == nullptr) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(user.messageBoxes.empty());
        } else {
            EXPECT_EQ(result, 2);
            ASSERT_EQ(user.messageBoxes.size(), 1u);
            EXPECT_EQ(user.messageBoxes[0].text, row.message);
            EXPECT_EQ(user.messageBoxes[0].caption, "CORVANE");
            EXPECT_EQ(user.messageBoxes[0].icon, static_cast<UINT>(MB_ICONWARNING));
            EXPECT_EQ(GetFocus(), GetDlgItem(page, row.field));
            // start begins at 99 so an EM_GETSEL that writes nothing fails the check; the refused
            // field must have its whole text selected.
            DWORD start = 99;
            DWORD end = 0;
            SendDlgItemMessageA(
                page, row.field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, static_cast<DWORD>(ControlText(page, row.field).size()));
        }
        user.messageBoxes.clear();
        Close();
    }
}

TEST_P(ControllerPageCases, AStoredTextThatBeginsNoEntryLeavesTheListEmptyAndApplyWritesEmpty)
{
    struct Row {
        const char* startBehaviour; // begins an entry, in any case
        const char* shown;
    };
    // Each stored start behaviour begins an entry only when case is ignored, while the baud and
    // CAN rate texts begin no entry of their lists.
    for (const Row row : { Row{ "warm", "WARMSTART" }, Row{ "cold", "COLDSTART" } }) {
        SCOPED_TRACE(row.startBehaviour);
        std::vector<std::string> values = Kind().currentProject;
        values[0] = row.startBehaviour;
        values[2] = "115200";
        values[Kind().canBaudRateEntry] = "2000KBaud";
        TestHostTable table(values, static_cast<DWORD>(values.size()), Kind().buffers);
        Open(table);
        EXPECT_EQ(ControlText(page, 1001), row.shown);
        // Texts that begin no entry leave their lists without a selection, and applying then
        // writes empty texts to their entries.
        EXPECT_EQ(Selection(page, 1000), -1);
        EXPECT_EQ(Selection(page, Kind().canBaudRateList), -1);
        Notify(PSN_APPLY);
        // The start behaviour comes back as the full entry text it matched.
        EXPECT_EQ(table[0], row.shown);
        EXPECT_EQ(table[2], "");
        EXPECT_EQ(table[Kind().canBaudRateEntry], "");
        Close();
    }
}

TEST_P(ControllerPageCases, ApplyWritesTheEditedSettingsAndNothingElse)
{
    const std::size_t canBaudRate = Kind().canBaudRateEntry;
    const std::size_t nodeId = canBaudRate + 1;
    const std::vector<std::string>& project = Kind().currentProject;
    TestHostTable table(project, static_cast<DWORD>(project.size()), Kind().buffers);
    Open(table);
    std::vector<std::string> opened;
    // Snapshot taken after opening, so writes made while opening, such as filled interrupt
    // entries, are not counted against apply.
    for (std::size_t entry = 0; entry < Kind().buffers.total; ++entry)
        opened.push_back(table[entry]);
    ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1000), 4));
    ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, 1001), 0));
    ASSERT_TRUE(UserType(GetDlgItem(page, 1002), "250"));
    ASSERT_TRUE(UserChooseComboItem(GetDlgItem(page, Kind().canBaudRateList), 5));
    ASSERT_TRUE(UserType(GetDlgItem(page, Kind().nodeIdEdit), "99"));
    // Editing alone writes nothing; the entries change only with PSN_APPLY.
    EXPECT_EQ(table[0], "WARMSTART") << "nothing before apply";
    EXPECT_EQ(table[nodeId], "12");
    EXPECT_EQ(Notify(PSN_KILLACTIVE), 0);
    EXPECT_EQ(Notify(PSN_APPLY), PSNRET_NOERROR);

    std::vector<std::string> expected = opened;
    // List 1000 writes entry 0, edit 1002 entry 1 and list 1001 entry 2; the node id lies right
    // after the CAN rate entry.
    expected[0] = "HALT";
    expected[1] = "250";
    expected[2] = "57600";
    expected[canBaudRate] = "1000KBaud";
    expected[nodeId] = "99";
    for (std::size_t entry = 0; entry < expected.size(); ++entry)
        EXPECT_EQ(table[entry], expected[entry]) << "entry " << entry;
}

TEST_P(ControllerPageCases, AnUnusableEventFileLocksThePageAndOnlyCancellingLeavesIt)
{
    struct Row {
        const char* file;
        const char* message;
    };
    const Row rows[] = {
        { "missing.xml", "Error: Loading XML -File!" },
        { "empty-document.xml", "Error: Empty XML-Document!" },
    };
    const std::vector<std::string>& project = Kind().currentProject;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // Replaces SetUp's fixture for this row; TearDown clears it.
        Kind().page->UseEventFile(Fixture(row.file));
        TestHostTable table(project, static_cast<DWORD>(project.size()), Kind().buffers);
        Open(table);
        ASSERT_EQ(user.messageBoxes.size(), 1u);
        EXPECT_EQ(user.messageBoxes[0].text, row.message);
        EXPECT_EQ(user.messageBoxes[0].caption, "Corvane");
        EXPECT_EQ(user.messageBoxes[0].icon, static_cast<UINT>(MB_ICONWARNING));
        user.messageBoxes.clear();
        EXPECT_TRUE(ListTexts(page, 1000).empty());
        EXPECT_TRUE(ListTexts(page, Kind().interruptLists[0]).empty());
        EXPECT_TRUE(ListTexts(page, Kind().canBaudRateList).empty());
        EXPECT_EQ(ControlText(page, 1002), "");
        // The locked page shows the default node id while the cycle time stays empty.
        EXPECT_EQ(ControlText(page, Kind().nodeIdEdit), "127");
        for (int id : Kind().lockedWithoutEvents)
            EXPECT_FALSE(ControlEnabled(page, id)) << id;
        // The empty cycle time reads as 0: every attempt to leave or apply is refused.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Refused on both attempts, so the lock does not wear off after the first refusal.
            EXPECT_EQ(Notify(PSN_KILLACTIVE), 2);
            ASSERT_EQ(user.messageBoxes.size(), 1u);
            EXPECT_EQ(user.messageBoxes[0].text,
                "Permissible values for the cycle time in milliseconds are 20...1000!");
            EXPECT_EQ(user.messageBoxes[0].caption, "CORVANE");
            user.messageBoxes.clear();
        }
        Close();
        // Closing without apply leaves every entry as it was: Initialise stopped before reading
        // the interrupt sources, so no input bits were filled in.
        for (std::size_t entry = 0; entry < project.size(); ++entry)
            EXPECT_EQ(table[entry], project[entry]) << entry;
    }
}

TEST_P(ControllerPageCases, TheLightningIsDrawnInTheFramesLeftOfTheInputs)
{
    TestHostTable table(
        Kind().currentProject, static_cast<DWORD>(Kind().currentProject.size()), Kind().buffers);
    Open(table);
    RECT pageRect{};
    GetWindowRect(page, &pageRect);
    for (int frame : Kind().lightningFrames) {
        SCOPED_TRACE(frame);
        RECT frameRect{};
        // Every frame the layout names must exist in this kind's template.
        ASSERT_TRUE(GetWindowRect(GetDlgItem(page, frame), &frameRect));
        // The bolt's middle, 16 pixels into the 32-pixel icon.
        const COLORREF pixel
            = WindowPixel(page, frameRect.left - pageRect.left + 16, frameRect.top - pageRect.top + 16);
        // The pixel must be strongly red and weakly green for the icon to count as drawn.
        EXPECT_GT(GetRValue(pixel), 180);
        EXPECT_LT(GetGValue(pixel), 80);
    }
}
