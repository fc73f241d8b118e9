// Which actions make a control notify its dialog: the user's do, the program's mostly not.
#include "recorder.h"
#include "sample_resources.h"

#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Each test gets a freshly built, shown dialog and an empty recorder log. Any count a test checks
// therefore covers only what that test itself did.
class Notifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        sample::Register();
        // Reset clears recorder state left over from earlier tests before the new dialog starts
        // logging.
        recorder::Reset();
        // The dialog procedure is recorder::Procedure, so whatever the dialog receives can be
        // queried later through recorder::Count and recorder::Log.
        dialog = CreateDialogParamA(
            sample::Module(), MAKEINTRESOURCEA(sample::AllControlsDialog), nullptr, recorder::Procedure, 0);
        // An ASSERT in SetUp stops the test here; later steps would otherwise send messages to a
        // null dialog.
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        // Four entries, so index 2 (chosen by the user rule) and index 1 (set by CB_SETCURSEL)
        // both exist.
        for (const char* entry : { "COM1", "COM2", "COM3", "COM4" })
            SendDlgItemMessageA(dialog, sample::DropDown, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        for (const char* entry : { "alpha", "beta" })
            SendDlgItemMessageA(dialog, sample::ListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        // A single text column titled "Path", 200 pixels wide; the rows below fill it.
        LVCOLUMNA column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 200;
        column.pszText = const_cast<char*>("Path");
        SendDlgItemMessageA(
            dialog, sample::ListView, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        // Rows 0 and 1. The list-view click tests use row 1, and -1 stands for a click beside the
        // rows.
        for (int row = 0; row < 2; ++row) {
            LVITEMA item;
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.pszText = const_cast<char*>(row == 0 ? "Default" : "/fonts/big.xft");
            SendDlgItemMessageA(
                dialog, sample::ListView, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
        // Drain everything the setup caused, then clear the log, so notifications produced while
        // filling the controls are never counted by a test.
        ProcessPendingEvents();
        recorder::Log().clear();
    }
    void TearDown() override
    {
        // The dialog is destroyed and the resulting messages are drained before Reset, so none of
        // them reach the next test's log.
        DestroyWindow(dialog);
        ProcessPendingEvents();
        recorder::Reset();
    }
    HWND Item(int id) const { return GetDlgItem(dialog, id); }
    HWND dialog = nullptr;
};

// One table row. act performs the action on the dialog, then the log must hold exactly
// expectedCount entries matching (message, id, code); name identifies the row when it fails.
struct Rule {
    const char* name;
    std::function<void(HWND dialog)> act;
    UINT message;
    int id;
    UINT code;
    int expectedCount;
};

TEST_F(Notifications, FollowTheControlsRules)
{
    // User actions such as clicks, choices and typing are expected to notify. Program messages
    // such as BM_SETCHECK, CB_SETCURSEL, CB_SELECTSTRING, LB_SETCURSEL and IPM_SETADDRESS are
    // expected to stay silent. Setting an edit's text from the program is the exception: it is
    // expected to send EN_CHANGE.
    const Rule rules[] = {
        { "a click on a push button", [](HWND d) { UserClick(GetDlgItem(d, sample::PushButton)); },
            WM_COMMAND, sample::PushButton, BN_CLICKED, 1 },
        { "BM_CLICK acts as a click",
            [](HWND d) { SendDlgItemMessageA(d, sample::PushButton, BM_CLICK, 0, 0); }, WM_COMMAND,
            sample::PushButton, BN_CLICKED, 1 },
        { "a click on a disabled button does nothing",
            [](HWND d) {
                // The button is disabled only around the click and enabled again afterwards, so
                // its enabled state after this row matches its state before it.
                EnableWindow(GetDlgItem(d, sample::PushButton), FALSE);
                UserClick(GetDlgItem(d, sample::PushButton));
                EnableWindow(GetDlgItem(d, sample::PushButton), TRUE);
            },
            WM_COMMAND, sample::PushButton, BN_CLICKED, 0 },
        { "a click on a check box", [](HWND d) { UserClick(GetDlgItem(d, sample::CheckBox)); }, WM_COMMAND,
            sample::CheckBox, BN_CLICKED, 1 },
        { "BM_SETCHECK is silent", [](HWND d) { CheckDlgButton(d, sample::CheckBox, BST_CHECKED); },
            WM_COMMAND, sample::CheckBox, BN_CLICKED, 0 },
        { "the user's choice in a drop-down list",
            [](HWND d) { UserChooseComboItem(GetDlgItem(d, sample::DropDown), 2); }, WM_COMMAND,
            sample::DropDown, CBN_SELCHANGE, 1 },
        { "CB_SETCURSEL is silent",
            [](HWND d) { SendDlgItemMessageA(d, sample::DropDown, CB_SETCURSEL, 1, 0); }, WM_COMMAND,
            sample::DropDown, CBN_SELCHANGE, 0 },
        { "CB_SELECTSTRING is silent",
            [](HWND d) {
                // A wParam of -1 searches the whole list from the start. The lower-case "com3" is
                // meant to find "COM3", yet the rule expects no CBN_SELCHANGE.
                SendDlgItemMessageA(d, sample::DropDown, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>("com3"));
            },
            WM_COMMAND, sample::DropDown, CBN_SELCHANGE, 0 },
        { "the program setting an edit's text", [](HWND d) { SetDlgItemTextA(d, sample::Edit, "new"); },
            WM_COMMAND, sample::Edit, EN_CHANGE, 1 },
        { "setting the same text again", [](HWND d) { SetDlgItemTextA(d, sample::Edit, "edit"); }, WM_COMMAND,
            sample::Edit, EN_CHANGE, 1 },
        { "the user typing into an edit", [](HWND d) { UserType(GetDlgItem(d, sample::Edit), "ab"); },
            WM_COMMAND, sample::Edit, EN_CHANGE, 3 },
        { "the user's choice in a list box",
            [](HWND d) { UserChooseListItem(GetDlgItem(d, sample::ListBox), 1); }, WM_COMMAND,
            sample::ListBox, LBN_SELCHANGE, 1 },
        { "LB_SETCURSEL is silent",
            [](HWND d) { SendDlgItemMessageA(d, sample::ListBox, LB_SETCURSEL, 1, 0); }, WM_COMMAND,
            sample::ListBox, LBN_SELCHANGE, 0 },
        { "a click on a list-view row",
            [](HWND d) { UserClickListViewRow(GetDlgItem(d, sample::ListView), 1); }, WM_NOTIFY,
            sample::ListView, NM_CLICK, 1 },
        { "setting an address is silent",
            [](HWND d) {
                // MAKEIPADDRESS packs the four fields into one LPARAM; setting the address this
                // way must send no EN_CHANGE.
                SendDlgItemMessageA(
                    d, sample::IpAddress, IPM_SETADDRESS, 0, static_cast<LPARAM>(MAKEIPADDRESS(10, 0, 0, 1)));
            },
            WM_COMMAND, sample::IpAddress, EN_CHANGE, 0 },
        { "typing an address", [](HWND d) { UserTypeAddress(GetDlgItem(d, sample::IpAddress), "1.2.3.4"); },
            WM_COMMAND, sample::IpAddress, EN_CHANGE, 8 },
    };
    // The log is cleared before each rule and pending events are drained after it, so a
    // notification that is posted rather than sent is still counted for the rule that caused it.
    for (const Rule& rule : rules) {
        recorder::Log().clear();
        rule.act(dialog);
        ProcessPendingEvents();
        EXPECT_EQ(recorder::Count(rule.message, rule.id, rule.code), rule.expectedCount) << rule.name;
    }
}

// Row 1 is clicked first so the selection mark is 1. A click beside the rows must then still
// produce one NM_CLICK, carry item -1, and leave the mark at 1.
TEST_F(Notifications, ListViewClickBesideTheRowsCarriesMinusOneAndKeepsTheMark)
{
    UserClickListViewRow(Item(sample::ListView), 1);
    EXPECT_EQ(SendMessageA(Item(sample::ListView), LVM_GETSELECTIONMARK, 0, 0), 1);
    recorder::Log().clear();
    // ASSERT so the loop below never passes vacuously when no NM_CLICK was logged.
    ASSERT_TRUE(UserClickListViewRow(Item(sample::ListView), -1));
    ASSERT_EQ(recorder::Count(WM_NOTIFY, sample::ListView, NM_CLICK), 1);
    for (const auto& seen : recorder::Log())
        if (seen.message == WM_NOTIFY && seen.code == NM_CLICK) {
            EXPECT_EQ(seen.item, -1);
        }
    EXPECT_EQ(SendMessageA(Item(sample::ListView), LVM_GETSELECTIONMARK, 0, 0), 1);
}

// A click on the plain check box leaves it unchecked but still reports BN_CLICKED. The same click
// on CheckBox checks it.
TEST_F(Notifications, PlainCheckBoxLeavesItsStateToTheProgramAutoOneToggles)
{
    UserClick(Item(sample::PlainCheckBox));
    UserClick(Item(sample::CheckBox));
    ProcessPendingEvents();
    EXPECT_EQ(IsDlgButtonChecked(dialog, sample::PlainCheckBox), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, sample::CheckBox), BST_CHECKED);
    EXPECT_EQ(recorder::Count(WM_COMMAND, sample::PlainCheckBox, BN_CLICKED), 1);
}

// RadioA and RadioB share a group: after clicking A and then B, only B remains checked.
TEST_F(Notifications, AutoRadioButtonsOfOneGroupExcludeEachOther)
{
    UserClick(Item(sample::RadioA));
    UserClick(Item(sample::RadioB));
    ProcessPendingEvents();
    EXPECT_EQ(IsDlgButtonChecked(dialog, sample::RadioA), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, sample::RadioB), BST_CHECKED);
}

TEST_F(Notifications, CheckBoxesAndRadioButtonsAnswerAClickAnywhereInTheirRectangle)
{
    // Wide controls with short captions: the middle lies far beyond the mark and the text.
    for (const int id : { sample::CheckBox, sample::RadioA }) {
        // Only the size changes (600 by 20); position and z-order are kept.
        ASSERT_TRUE(SetWindowPos(Item(id), nullptr, 0, 0, 600, 20, SWP_NOMOVE | SWP_NOZORDER));
        SetWindowTextA(Item(id), "On");
    }
    // The resize and text changes are processed before the clicks, so the clicks land on the new
    // geometry.
    ProcessPendingEvents();
    UserClick(Item(sample::CheckBox));
    UserClick(Item(sample::RadioA));
    ProcessPendingEvents();
    EXPECT_EQ(IsDlgButtonChecked(dialog, sample::CheckBox), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, sample::RadioA), BST_CHECKED);
    EXPECT_EQ(recorder::Count(WM_COMMAND, sample::CheckBox, BN_CLICKED), 1);
    EXPECT_EQ(recorder::Count(WM_COMMAND, sample::RadioA, BN_CLICKED), 1);
}

// Each key must produce exactly one WM_COMMAND with BN_CLICKED, from IDOK for Enter and from
// IDCANCEL for Escape.
TEST_F(Notifications, EnterAndEscapeBecomeCommands)
{
    UserPressEnter(dialog);
    UserPressEscape(dialog);
    ProcessPendingEvents();
    EXPECT_EQ(recorder::Count(WM_COMMAND, IDOK, BN_CLICKED), 1);
    EXPECT_EQ(recorder::Count(WM_COMMAND, IDCANCEL, BN_CLICKED), 1);
}

} // namespace
