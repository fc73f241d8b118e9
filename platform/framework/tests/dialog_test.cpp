// The dialog class on real windows (offscreen) with a scripted user: OK and Cancel, data
// exchange, command, timer, system-menu, colour and registered-message handlers, idle
// processing, centring, modeless dialogs and bound control objects.
#include "test_dialogs.h"

#include <platform/base.h>
#include <platform/framework.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testdialogs;

namespace {

// Registered once during static initialisation. The value is only known at run time, so WindowProc
// compares against this variable rather than a case label.
const UINT kPrivateLog = RegisterWindowMessageA("WM_PRIVATE_LOG");

// A progress bar object that counts the position changes it sees before the control does.
class CountingProgress : public CProgressCtrl {
public:
    int positionsSeen = 0;
    // Only PBM_SETPOS is counted. Every message is still forwarded to the base, so the control
    // keeps working.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == PBM_SETPOS)
            ++positionsSeen;
        return CProgressCtrl::WindowProc(message, wParam, lParam);
    }
};

// Dialog that records each handler call in public fields. Tests read them after DoModal returns to
// see what was dispatched while the window lived.
class TestDialog : public CDialog {
public:
    explicit TestDialog(UINT id = kMainDialog)
        : CDialog(id)
    {
    }

    std::string m_strText = "initial";
    int m_nNumber = 42;
    // Bound to the kProgress control by DDX_Control. As a member, it outlives every window the
    // dialog creates.
    CountingProgress m_progress;
    CWnd m_address;

    // Defaults to true, so Escape is counted but does not end the dialog. Tests set it to false to
    // get the base cancel behaviour.
    bool ignoreCancel = true;
    int cancels = 0;
    std::vector<std::pair<UINT, UINT>> commands;
    std::vector<UINT> sysCommands;
    std::vector<WPARAM> logs;
    int timerTicks = 0;
    // Zero means no timer. A positive value starts timer 1 in OnInitDialog and ends the dialog
    // with 77 after that many ticks.
    int endAfterTicks = 0;
    int idlePasses = 0;
    int destroyed = 0;
    // A stock brush, so neither the dialog nor the test has to free it.
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, kProgress, m_progress);
        DDX_Control(dx, kAddress, m_address);
        // On save, the int exchange below is the one whose failed conversion keeps the dialog open
        // in the validation test.
        DDX_Text(dx, kTextEdit, m_strText);
        DDX_Text(dx, kNumberEdit, m_nNumber);
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The menu entries are appended only when the window has a system menu.
        if (CMenu* menu = GetSystemMenu(FALSE)) {
            menu->AppendMenu(MF_SEPARATOR);
            // Stays the system menu's last item. OnSysCommand masks off the low four bits before
            // comparing, because the system uses those bits of a system command id internally.
            menu->AppendMenu(MF_STRING, kAboutCommand, "Inf&o about Test");
        }
        if (endAfterTicks > 0)
            SetTimer(1, 100, nullptr);
        return TRUE;
    }

    void OnCancel() override
    {
        ++cancels;
        if (!ignoreCancel)
            CDialog::OnCancel();
    }

    // Every command is recorded, including the EN_CHANGE notices the edits send when they are
    // filled. The command is then handed to the base, so IDOK and IDCANCEL still end the dialog.
    BOOL OnCommand(UINT id, UINT code) override
    {
        commands.emplace_back(id, code);
        return CDialog::OnCommand(id, code);
    }

    void OnSysCommand(UINT id, LPARAM lParam) override
    {
        if ((id & 0xFFF0) == kAboutCommand) {
            sysCommands.push_back(id);
            return;
        }
        CDialog::OnSysCommand(id, lParam);
    }

    void OnTimer(UINT_PTR id) override
    {
        if (id != 1)
            return;
        // With endAfterTicks 3, the third tick ends the dialog. KillTimer stops further ticks, and
        // EndDialog makes DoModal return 77.
        if (++timerTicks >= endAfterTicks) {
            KillTimer(1);
            EndDialog(77);
        }
    }

    HBRUSH OnCtlColor(HDC dc, CWnd* control, UINT kind) override
    {
        // control is checked for null before use. Only kAddress gets the white brush; every other
        // control gets the base handler's answer.
        if (control && control->GetDlgCtrlID() == kAddress) {
            SetBkColor(dc, RGB(255, 255, 255));
            return white;
        }
        return CDialog::OnCtlColor(dc, control, kind);
    }

    BOOL OnIdle(LONG) override
    {
        ++idlePasses;
        // Returning FALSE reports that no more idle work is wanted, so the loop goes back to
        // waiting.
        return FALSE;
    }

    void OnDestroy() override
    {
        // Counted so tests can check that the window was destroyed once, and never when DoModal is
        // answered without showing a window.
        ++destroyed;
        CDialog::OnDestroy();
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Handled before the base and consumed with 0, so the base never sees it.
        if (message == kPrivateLog) {
            logs.push_back(wParam);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

// The UI thread and the registered templates must be ready before any dialog is created. The
// member ScriptedUser lives through the whole test.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiThread();
        Register();
    }
    ScriptedUser user;
};

HWND Item(HWND dialog, int id)
{
    return GetDlgItem(dialog, id);
}

std::string TextOf(HWND window)
{
    // The zeroed buffer gives an empty string if the call fails. Longer texts are cut to 255
    // characters.
    char buffer[256] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

} // namespace

TEST_F(DialogTest, EnterEndsWithOkAndSavesMembersWhileEscapeIsIgnored)
{
    // Escape is swallowed by OnCancel, which counts it once while the window stays visible. Enter
    // then saves both edits and ends with IDOK, after which the window is gone and the object is
    // unbound.
    TestDialog dialog;
    bool openAfterEscape = false;
    user.AnswerDialog(kMainDialog, DialogAnswer::RunAndAct([&](HWND hwnd) {
        UserPressEscape(hwnd);
        openAfterEscape = IsWindow(hwnd) && IsWindowVisible(hwnd);
        UserType(Item(hwnd, kTextEdit), "typed text");
        UserType(Item(hwnd, kNumberEdit), "-15");
        UserPressEnter(hwnd);
    }));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(dialog.m_strText, "typed text");
    EXPECT_EQ(dialog.m_nNumber, -15);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.destroyed, 1);
}

TEST_F(DialogTest, DefaultCancelEndsWithCancelAndKeepsMembers)
{
    TestDialog dialog;
    dialog.ignoreCancel = false;
    user.AnswerDialog(kMainDialog, DialogAnswer::RunAndAct([&](HWND hwnd) {
        UserType(Item(hwnd, kTextEdit), "thrown away");
        UserPressEscape(hwnd);
    }));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancel skips saving, so the typed text never reaches the member.
    EXPECT_EQ(dialog.m_strText, "initial");
}

TEST_F(DialogTest, MembersReachTheControlsAtInitialisation)
{
    TestDialog dialog;
    dialog.m_strText = "Grüße";
    // INT_MIN written without overflow, because 2147483648 does not fit an int literal. The edit
    // must show "-2147483648".
    dialog.m_nNumber = -2147483647 - 1;
    std::string shownText;
    std::string shownNumber;
    user.AnswerDialog(kMainDialog,
        DialogAnswer::RunAndAct(
            [&](HWND hwnd) {
                shownText = TextOf(Item(hwnd, kTextEdit));
                shownNumber = TextOf(Item(hwnd, kNumberEdit));
            },
            IDCANCEL));
    dialog.DoModal();
    EXPECT_EQ(shownText, "Grüße");
    EXPECT_EQ(shownNumber, "-2147483648");
}

TEST_F(DialogTest, NumberThatDoesNotValidateKeepsTheDialogOpenAndTellsTheUser)
{
    struct Row {
        const char* typed;
        bool valid;
    };
    // "12a", empty text and 2147483648 (one past INT_MAX) are rejected, while surrounding blanks
    // and a leading plus are accepted. A rejected row keeps the dialog open, shows one message box
    // and leaves 42; the scripted IDCANCEL then ends it.
    const Row rows[]
        = { { "12a", false }, { "", false }, { "2147483648", false }, { " 7 ", true }, { "+3", true } };
    for (const Row& row : rows) {
        // A fresh ScriptedUser for each row, so message boxes from earlier rows are not counted.
        ScriptedUser local;
        TestDialog dialog;
        bool stillOpen = false;
        local.AnswerDialog(kMainDialog,
            DialogAnswer::RunAndAct(
                [&](HWND hwnd) {
                    UserType(Item(hwnd, kNumberEdit), row.typed);
                    UserPressEnter(hwnd);
                    stillOpen = IsWindow(hwnd) && IsWindowVisible(hwnd);
                },
                IDCANCEL));
        const INT_PTR result = dialog.DoModal();
        if (row.valid) {
            EXPECT_EQ(result, IDOK) << row.typed;
            EXPECT_TRUE(local.messageBoxes.empty()) << row.typed;
        } else {
            EXPECT_TRUE(stillOpen) << row.typed;
            EXPECT_EQ(result, IDCANCEL) << row.typed;
            ASSERT_EQ(local.messageBoxes.size(), 1u) << row.typed;
            EXPECT_EQ(local.messageBoxes[0].text, "Please enter an integer.");
            EXPECT_EQ(dialog.m_nNumber, 42) << row.typed;
        }
    }
}

TEST_F(DialogTest, ButtonClickArrivesAsCommandWithItsCode)
{
    TestDialog dialog;
    user.AnswerDialog(kMainDialog,
        DialogAnswer::RunAndAct([&](HWND hwnd) { UserClick(Item(hwnd, kActionButton)); }, IDCANCEL));
    dialog.DoModal();
    // Edits report EN_CHANGE when their text is set at initialisation; the click comes after.
    std::vector<std::pair<UINT, UINT>> clicks;
    for (const auto& command : dialog.commands) {
        if (command.first == static_cast<UINT>(kActionButton))
            clicks.push_back(command);
    }
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].second, BN_CLICKED);
}

TEST_F(DialogTest, TimerTicksReachOnTimerOnThePlatformTimeScale)
{
    // Speeds up the platform clock, so the 100 ms timer fires far sooner. The scale is reset
    // before the expectations run, so later tests get normal time.
    SetTimeScale(0.05);
    TestDialog dialog;
    dialog.endAfterTicks = 3;
    // The action does nothing, so only the timer can end the dialog.
    user.AnswerDialog(kMainDialog, DialogAnswer::RunAndAct([](HWND) {}));
    const INT_PTR result = dialog.DoModal();
    SetTimeScale(1.0);
    EXPECT_EQ(result, 77);
    EXPECT_EQ(dialog.timerTicks, 3);
}

TEST_F(DialogTest, IdleHandlerRunsWhileTheModalLoopWaits)
{
    SetTimeScale(0.05);
    TestDialog dialog;
    // Two ticks keep the modal loop waiting long enough for at least one idle pass.
    dialog.endAfterTicks = 2;
    user.AnswerDialog(kMainDialog, DialogAnswer::RunAndAct([](HWND) {}));
    dialog.DoModal();
    SetTimeScale(1.0);
    EXPECT_GT(dialog.idlePasses, 0);
}

TEST_F(DialogTest, SystemMenuEntryReachesOnSysCommand)
{
    TestDialog dialog;
    int entries = -1;
    user.AnswerDialog(kMainDialog,
        DialogAnswer::RunAndAct(
            [&](HWND hwnd) {
                entries = GetMenuItemCount(GetSystemMenu(hwnd, FALSE));
                UserChooseSystemMenu(hwnd, kAboutCommand);
            },
            IDCANCEL));
    dialog.DoModal();
    // At least two entries: the separator and the item appended in OnInitDialog.
    EXPECT_GE(entries, 2);
    ASSERT_EQ(dialog.sysCommands.size(), 1u);
    EXPECT_EQ(dialog.sysCommands[0], kAboutCommand);
}

TEST_F(DialogTest, ControlColourAnswersWithTheHandlersBrushForOneControlOnly)
{
    TestDialog dialog;
    // Starts at 0, so a send that never happened cannot match the white brush.
    LRESULT addressBrush = 0;
    LRESULT otherBrush = 1;
    user.AnswerDialog(kMainDialog,
        DialogAnswer::RunAndAct(
            [&](HWND hwnd) {
                HDC dc = GetDC(hwnd);
                // Sent straight to the dialog with the control's handle in lParam, in the form
                // used for a static control's colour request.
                addressBrush = SendMessageA(hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                    reinterpret_cast<LPARAM>(Item(hwnd, kAddress)));
                otherBrush = SendMessageA(hwnd, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                    reinterpret_cast<LPARAM>(Item(hwnd, kTextEdit)));
                ReleaseDC(hwnd, dc);
            },
            IDCANCEL));
    dialog.DoModal();
    EXPECT_EQ(addressBrush, reinterpret_cast<LRESULT>(dialog.white));
    EXPECT_NE(otherBrush, reinterpret_cast<LRESULT>(dialog.white));
}

TEST_F(DialogTest, RegisteredMessageReachesWindowProc)
{
    TestDialog dialog;
    user.AnswerDialog(kMainDialog,
        DialogAnswer::RunAndAct(
            [&](HWND hwnd) {
                // The sent message is handled at once; the posted one is handled only once pending
                // events are processed. The log therefore reads 121 then 122.
                SendMessageA(hwnd, kPrivateLog, 121, 0);
                PostMessageA(hwnd, kPrivateLog, 122, 0);
                ProcessPendingEvents();
            },
            IDCANCEL));
    dialog.DoModal();
    EXPECT_EQ(dialog.logs, (std::vector<WPARAM>{ 121, 122 }));
}

TEST_F(DialogTest, BoundControlObjectSeesItsMessagesAndTheControlStillWorks)
{
    TestDialog dialog;
    LRESULT position = -1;
    CWnd* permanent = nullptr;
    user.AnswerDialog(kMainDialog,
        DialogAnswer::RunAndAct(
            [&](HWND hwnd) {
                // Calls made through the object pass its WindowProc. PBM_GETPOS sent to the raw
                // handle still reads the control's real position.
                dialog.m_progress.SetRange(0, 100);
                dialog.m_progress.SetPos(40);
                position = SendMessageA(Item(hwnd, kProgress), PBM_GETPOS, 0, 0);
                // Expected to be the bound member itself, not a temporary wrapper.
                permanent = CWnd::FromHandlePermanent(Item(hwnd, kProgress));
            },
            IDCANCEL));
    dialog.DoModal();
    EXPECT_EQ(position, 40);
    EXPECT_EQ(dialog.m_progress.positionsSeen, 1);
    EXPECT_EQ(permanent, &dialog.m_progress);
    // The control went with its dialog; the object is free again.
    EXPECT_EQ(dialog.m_progress.m_hWnd, nullptr);
}

TEST_F(DialogTest, ControlObjectsBindAgainWhenTheDialogRunsASecondTime)
{
    TestDialog dialog;
    // The member is unbound when the first window dies, so DDX_Control can bind it again on the
    // second run. That gives one counted SetPos per run, two in total.
    for (int run = 0; run < 2; ++run) {
        LRESULT position = -1;
        user.AnswerDialog(kMainDialog,
            DialogAnswer::RunAndAct(
                [&](HWND hwnd) {
                    dialog.m_progress.SetPos(10 + run);
                    position = SendMessageA(Item(hwnd, kProgress), PBM_GETPOS, 0, 0);
                },
                IDCANCEL));
        dialog.DoModal();
        EXPECT_EQ(position, 10 + run) << "run " << run;
    }
    EXPECT_EQ(dialog.m_progress.positionsSeen, 2);
}

namespace {

// Shows the wait cursor over the whole window and reports the cursor as set.
class WaitCursorDialog : public CDialog {
public:
    WaitCursorDialog()
        : CDialog(kMainDialog)
    {
    }

protected:
    // Returning TRUE stops further cursor handling, so the wait cursor set here stays.
    BOOL OnSetCursor(CWnd*, UINT, UINT) override
    {
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return TRUE;
    }
};

} // namespace

TEST_F(DialogTest, SetCursorHandlerDecidesTheCursor)
{
    WaitCursorDialog dialog;
    HCURSOR shown = nullptr;
    user.AnswerDialog(
        kMainDialog, DialogAnswer::RunAndAct([&](HWND hwnd) { shown = UserHover(hwnd); }, IDCANCEL));
    dialog.DoModal();
    EXPECT_EQ(shown, LoadCursorA(nullptr, IDC_WAIT));
}

TEST_F(DialogTest, StatusBarCreatedAtRunTimeKeepsItsPartsAndTexts)
{
    TestDialog dialog;
    // Declared outside the dialog. It is created as a child of the dialog, so it dies with the
    // dialog's window and its m_hWnd is null afterwards.
    CStatusBarCtrl statusBar;
    BOOL created = FALSE;
    std::string middle;
    std::string tip;
    int parts = 0;
    user.AnswerDialog(kMainDialog,
        DialogAnswer::RunAndAct(
            [&](HWND hwnd) {
                RECT client;
                GetClientRect(hwnd, &client);
                // A 25-pixel strip along the bottom of the client area.
                RECT bottom{ 0, client.bottom - 25, client.right, client.bottom };
                created = statusBar.Create(0x50800800, bottom, &dialog, 132);
                const int width = client.right;
                // Right edges of the three parts, with -1 running the last part to the window's
                // edge. For a width of 600 the edges are 100, 400 and -1.
                const int edges[3] = { width / 6, 2 * width / 3, -1 };
                statusBar.SetParts(3, edges);
                statusBar.SetBkColor(RGB(255, 192, 64));
                // Part index 1 is the middle part.
                statusBar.SetText("/images/a.nbk", 1);
                char text[64] = {};
                statusBar.SendMessage(SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
                middle = text;
                parts = static_cast<int>(statusBar.SendMessage(SB_GETPARTS, 0, 0));
            },
            IDCANCEL));
    dialog.DoModal();
    EXPECT_TRUE(created);
    EXPECT_EQ(middle, "/images/a.nbk");
    EXPECT_EQ(parts, 3);
    EXPECT_EQ(statusBar.m_hWnd, nullptr);
}

TEST_F(DialogTest, DialogWithoutVisibleStyleIsCentredOnTheScreen)
{
    TestDialog dialog;
    RECT window{};
    RECT screen{};
    user.AnswerDialog(
        kMainDialog, DialogAnswer::RunAndAct([&](HWND hwnd) { GetWindowRect(hwnd, &window); }, IDCANCEL));
    dialog.DoModal();
    GetWindowRect(GetDesktopWindow(), &screen);
    // Integer halves. The 2-pixel tolerance absorbs rounding for odd sizes.
    const LONG centreX = (window.left + window.right) / 2;
    const LONG centreY = (window.top + window.bottom) / 2;
    const LONG screenCentreX = (screen.left + screen.right) / 2;
    const LONG screenCentreY = (screen.top + screen.bottom) / 2;
    EXPECT_NEAR(centreX, screenCentreX, 2);
    EXPECT_NEAR(centreY, screenCentreY, 2);
}

TEST_F(DialogTest, DialogWithVisibleStyleStaysAtItsTemplatePosition)
{
    TestDialog dialog(kVisibleDialog);
    RECT window{};
    user.AnswerDialog(
        kVisibleDialog, DialogAnswer::RunAndAct([&](HWND hwnd) { GetWindowRect(hwnd, &window); }, IDCANCEL));
    dialog.DoModal();
    // A template with the visible style is not moved, so its top-left stays at 0,0.
    EXPECT_EQ(window.left, 0);
    EXPECT_EQ(window.top, 0);
}

TEST_F(DialogTest, AnsweredWithoutShowingReturnsTheAnswer)
{
    TestDialog dialog;
    // Answered without creating a window, so OnDestroy never runs. The request still records which
    // template was asked for.
    user.AnswerNextDialog(DialogAnswer::With(IDCLOSE));
    EXPECT_EQ(dialog.DoModal(), IDCLOSE);
    EXPECT_EQ(dialog.destroyed, 0);
    ASSERT_EQ(user.dialogRequests.size(), 1u);
    EXPECT_EQ(user.dialogRequests[0].templateId, kMainDialog);
}

TEST_F(DialogTest, MissingTemplateGivesMinusOne)
{
    TestDialog dialog(4711);
    // No template is registered under this id.
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST_F(DialogTest, ModelessDialogLivesUntilDestroyedAndIsThenUnbound)
{
    TestDialog dialog;
    // Create makes a modeless window and binds the object to it permanently.
    ASSERT_TRUE(dialog.Create());
    HWND hwnd = dialog.m_hWnd;
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &dialog);
    EXPECT_EQ(dialog.GetDlgItem(kTextEdit)->GetWindowText(), "initial");
    // For this modeless dialog, EndDialog is expected to destroy the window at once and unbind
    // both the object and the handle.
    dialog.EndDialog(IDOK);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.destroyed, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(DialogTest, ModelessDialogObjectGoingAwayTakesItsWindow)
{
    HWND hwnd = nullptr;
    {
        // The destructor of a bound modeless dialog destroys its window.
        TestDialog dialog;
        ASSERT_TRUE(dialog.Create());
        hwnd = dialog.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(DialogTest, ManyTemporaryObjectsOfClosedDialogsAreDroppedWithoutHangingTheLookUp)
{
    // Each run leaves a temporary object for a control whose window is gone; once there are
    // enough of them, the next look-up drops them (this hung when they were freed under the lock).
    for (int run = 0; run < 100; ++run) {
        TestDialog dialog;
        ASSERT_TRUE(dialog.Create());
        // The edit has no DDX_Control binding, so the look-up gives a temporary object.
        CWnd* edit = dialog.GetDlgItem(kTextEdit);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetWindowText(), "initial") << "run " << run;
        dialog.EndDialog(IDOK);
    }
}
