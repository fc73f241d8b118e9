// Control messages with their Windows meaning: searches, selections, limits, ranges, slots.
#include "recorder.h"
#include "sample_resources.h"

#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test gets a freshly created and shown all-controls dialog whose procedure is the recorder.
// Events are processed so that widgets are realised before messages are sent. TearDown processes
// events after destroying the dialog, so widgets released with deleteLater are gone before the
// next test.
class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        sample::Register();
        recorder::Reset();
        dialog = CreateDialogParamA(
            sample::Module(), MAKEINTRESOURCEA(sample::AllControlsDialog), nullptr, recorder::Procedure, 0);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        ProcessPendingEvents();
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        ProcessPendingEvents();
        recorder::Reset();
    }
    LRESULT Send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
    }
    // The 256-byte buffer cuts longer text, so tests read back strings shorter than that.
    std::string Text(int id)
    {
        char buffer[256];
        GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
        return buffer;
    }
    HWND dialog = nullptr;
};

// In each row the selection is first reset to 3, so a failed search can be seen leaving it alone.
// An "after" of -1 searches from the top. With after 0, the search starts past index 0, so "com"
// finds COM2 at 1. With after 3, it wraps around to COM1 at 0. Empty text matches the first entry.
TEST_F(Controls, SelectStringTakesTheFirstEntryBeginningWithTheTextInAnyCase)
{
    for (const char* entry : { "COM1", "COM2", "COM3", "COM4" })
        Send(sample::DropDown, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    struct Row {
        const char* text;
        WPARAM after;
        LRESULT index;
    } rows[] = {
        { "com3", static_cast<WPARAM>(-1), 2 },
        { "COM", static_cast<WPARAM>(-1), 0 },
        { "com", 0, 1 },
        { "com", 3, 0 },
        { "COM5", static_cast<WPARAM>(-1), CB_ERR },
        { "", static_cast<WPARAM>(-1), 0 },
    };
    for (const Row& row : rows) {
        Send(sample::DropDown, CB_SETCURSEL, 3);
        const LRESULT got
            = Send(sample::DropDown, CB_SELECTSTRING, row.after, reinterpret_cast<LPARAM>(row.text));
        EXPECT_EQ(got, row.index) << row.text << " after " << static_cast<long>(row.after);
        // A failed search leaves the selection alone.
        EXPECT_EQ(Send(sample::DropDown, CB_GETCURSEL), row.index == CB_ERR ? 3 : row.index) << row.text;
    }
}

TEST_F(Controls, SortedListsPlaceEntriesInOrderIgnoringCase)
{
    // "Alpha" is added before "ALPHA" and stays before it, so entries that are equal without case
    // keep the order they were added in.
    for (const char* entry : { "beta", "Alpha", "gamma", "ALPHA" })
        Send(sample::SortedDropDown, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    const char* expected[] = { "Alpha", "ALPHA", "beta", "gamma" };
    ASSERT_EQ(Send(sample::SortedDropDown, CB_GETCOUNT), 4);
    for (int i = 0; i < 4; ++i) {
        char text[32] = {};
        Send(sample::SortedDropDown, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, expected[i]);
    }
    EXPECT_EQ(Send(sample::SortedDropDown, CB_GETCURSEL), CB_ERR) << "adding selects nothing";
}

TEST_F(Controls, SetSelZeroToMinusOneSelectsTheWholeText)
{
    SetDlgItemTextA(dialog, sample::Edit, "12x45");
    Send(sample::Edit, EM_SETSEL, 0, -1);
    DWORD start = 99, end = 99;
    Send(sample::Edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
    Send(sample::Edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    Send(sample::Edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end) << "-1 as start removes the selection";
}

// UserType goes through typing. The digits edit drops the 'a', and the limit of 3 cuts "abcdef" to
// "abc", yet SetDlgItemTextA stores a longer text in full.
TEST_F(Controls, TypingIsHeldToTheLimitAndToDigitsButTheProgramIsNot)
{
    HWND digits = GetDlgItem(dialog, sample::DigitsEdit);
    UserType(digits, "4a2");
    EXPECT_EQ(Text(sample::DigitsEdit), "42");
    Send(sample::Edit, EM_LIMITTEXT, 3);
    UserType(GetDlgItem(dialog, sample::Edit), "abcdef");
    EXPECT_EQ(Text(sample::Edit), "abc");
    SetDlgItemTextA(dialog, sample::Edit, "longer than three");
    EXPECT_EQ(Text(sample::Edit), "longer than three");
}

TEST_F(Controls, MultiLineEditsSpeakInCarriageReturnLineFeed)
{
    EXPECT_EQ(Text(sample::MultiLineEdit), "line 1\r\nline 2");
    SetDlgItemTextA(dialog, sample::MultiLineEdit, "a\r\nb\r\nc");
    EXPECT_EQ(Send(sample::MultiLineEdit, EM_GETLINECOUNT), 3);
    EXPECT_EQ(Text(sample::MultiLineEdit), "a\r\nb\r\nc");
}

TEST_F(Controls, WindowTextIsCutToTheBufferWithoutSplittingACharacter)
{
    SetDlgItemTextA(dialog, sample::Edit,
        "Gr\xC3\xB6\xC3\x9F"
        "e"); // "Größe", 7 bytes
    struct Row {
        int size;
        const char* text;
    } rows[] = { { 1, "" }, { 3, "Gr" }, { 4, "Gr" }, { 5, "Gr\xC3\xB6" },
        { 8,
            "Gr\xC3\xB6\xC3\x9F"
            "e" },
        { 64,
            "Gr\xC3\xB6\xC3\x9F"
            "e" } };
    // The text is 7 bytes. A size of 1 leaves room only for the terminator. Sizes 3 and 4 both
    // give "Gr", because the 2-byte ö needs 5 bytes with the terminator. A size of 5 gives "Grö"
    // (4 bytes), and 8 fits all 7 bytes. The 'x' fill shows whether any byte lands at
    // buffer[size].
    for (const Row& row : rows) {
        char buffer[72];
        std::memset(buffer, 'x', sizeof buffer);
        const int copied = GetDlgItemTextA(dialog, sample::Edit, buffer, row.size);
        EXPECT_STREQ(buffer, row.text) << row.size;
        EXPECT_EQ(copied, static_cast<int>(std::strlen(row.text))) << row.size;
        EXPECT_EQ(buffer[row.size], 'x') << "nothing written past the buffer of " << row.size;
    }
}

TEST_F(Controls, AnAddressIsTypedAsPeopleTypeAddresses)
{
    struct Row {
        const char* keys;
        DWORD address;
    };
    const Row rows[] = {
        { "127.0.0.1", MAKEIPADDRESS(127, 0, 0, 1) }, // a point moves on
        { "10.1.2.3", MAKEIPADDRESS(10, 1, 2, 3) },
        { "1921681.5", MAKEIPADDRESS(192, 168, 1, 5) }, // a third digit moves on; a point after it does not
        { "300.7", MAKEIPADDRESS(255, 7, 0, 0) }, // above 255 becomes 255
        { "1{Right}2{Right}3", MAKEIPADDRESS(1, 2, 3, 0) },
        { "12.{Backspace}{Backspace}3",
            MAKEIPADDRESS(13, 0, 0, 0) }, // Backspace at a field's start goes back
    };
    HWND address = GetDlgItem(dialog, sample::IpAddress);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        SendMessageA(address, IPM_CLEARADDRESS, 0, 0);
        ASSERT_TRUE(UserTypeKeys(address, row.keys));
        DWORD value = 0;
        SendMessageA(address, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value));
        EXPECT_EQ(value, row.address);
    }
}

TEST_F(Controls, EmptyAddressFieldsReadAsZero)
{
    HWND address = GetDlgItem(dialog, sample::IpAddress);
    // The fields read 192, empty, 119, empty. The count is 2, and the empty fields read as 0.
    UserTypeAddress(address, "192..119.");
    DWORD value = 1;
    EXPECT_EQ(SendMessageA(address, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value)), 2)
        << "two fields hold a number";
    EXPECT_EQ(value, MAKEIPADDRESS(192, 0, 119, 0));
    SendMessageA(address, IPM_SETADDRESS, 0, static_cast<LPARAM>(MAKEIPADDRESS(192, 168, 119, 200)));
    EXPECT_EQ(SendMessageA(address, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value)), 4);
    EXPECT_EQ(value, MAKEIPADDRESS(192, 168, 119, 200));
    SendMessageA(address, IPM_CLEARADDRESS, 0, 0);
    EXPECT_EQ(SendMessageA(address, IPM_ISBLANK, 0, 0), TRUE);
}

TEST_F(Controls, ProgressBarKeepsItsRangeAndWrapsWhenSteppingPastTheTop)
{
    EXPECT_EQ(Send(sample::Progress, PBM_SETRANGE, 0, MAKELPARAM(0, 100)), MAKELONG(0, 100));
    Send(sample::Progress, PBM_SETSTEP, 30);
    struct Row {
        UINT message;
        WPARAM wParam;
        LRESULT previous;
        LRESULT after;
    } rows[] = {
        { PBM_SETPOS, 50, 0, 50 },
        { PBM_STEPIT, 0, 50, 80 },
        { PBM_STEPIT, 0, 80, 10 },
        { PBM_SETPOS, 500, 10, 100 },
        { PBM_DELTAPOS, static_cast<WPARAM>(-300), 100, 0 },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Send(sample::Progress, row.message, row.wParam), row.previous);
        EXPECT_EQ(Send(sample::Progress, PBM_GETPOS), row.after);
    }
}

TEST_F(Controls, StatusBarSitsAtTheBottomWithItsPartsTextsAndTips)
{
    // The bar is created with a zero rectangle; the checks below expect it to take the dialog's
    // full client width, with its bottom edge on the client bottom.
    HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, "", 0x50800800, 0, 0, 0, 0, dialog,
        reinterpret_cast<HMENU>(132), nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    RECT client, barRect;
    GetClientRect(dialog, &client);
    GetWindowRect(bar, &barRect);
    POINT corner{ barRect.left, barRect.bottom };
    ScreenToClient(dialog, &corner);
    EXPECT_EQ(corner.y, client.bottom);
    EXPECT_EQ(barRect.right - barRect.left, client.right);
    const int width = client.right;
    // The last edge of -1 lets the third part reach the right edge.
    int edges[3] = { width / 6, 2 * width / 3, -1 };
    EXPECT_EQ(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)), TRUE);
    SendMessageA(bar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("/images/os.nbk"));
    SendMessageA(bar, SB_SETTIPTEXTA, 1, reinterpret_cast<LPARAM>("/images/os.nbk"));
    EXPECT_EQ(SendMessageA(bar, SB_SETBKCOLOR, 0, static_cast<LPARAM>(0x0040C0FF)),
        static_cast<LRESULT>(0xFF000000u));
    char text[64] = {};
    // The low word of the answer is the text length: "/images/os.nbk" is 14 characters.
    EXPECT_EQ(LOWORD(SendMessageA(bar, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text))), 14);
    EXPECT_STREQ(text, "/images/os.nbk");
    char tip[64] = {};
    SendMessageA(bar, SB_GETTIPTEXTA, MAKEWPARAM(1, sizeof tip), reinterpret_cast<LPARAM>(tip));
    EXPECT_STREQ(tip, "/images/os.nbk");
    int read[3] = {};
    EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(read)), 3);
    EXPECT_EQ(read[1], edges[1]);
    // The background colour is painted (red FF, green C0, blue 40), away from the part borders.
    ProcessPendingEvents();
    EXPECT_EQ(WindowPixel(bar, 1, 1), static_cast<COLORREF>(0x0040C0FF));
}

TEST_F(Controls, GetDlgItemIntReadsSignedAndUnsignedNumbers)
{
    struct Row {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    } rows[] = {
        { "20", TRUE, 20, TRUE },
        { " -5 ", TRUE, static_cast<UINT>(-5), TRUE },
        { "-5", FALSE, 0, FALSE },
        { "12a", TRUE, 0, FALSE },
        { "", TRUE, 0, FALSE },
        { "4294967295", FALSE, 4294967295u, TRUE },
        { "4294967296", FALSE, 0, FALSE },
        { "2147483648", TRUE, 0, FALSE },
    };
    for (const Row& row : rows) {
        SetDlgItemTextA(dialog, sample::Edit, row.text);
        BOOL translated = 7;
        EXPECT_EQ(GetDlgItemInt(dialog, sample::Edit, &translated, row.isSigned), row.value) << row.text;
        EXPECT_EQ(translated, row.translated) << row.text;
    }
    SetDlgItemInt(dialog, sample::Edit, static_cast<UINT>(-12), TRUE);
    EXPECT_EQ(Text(sample::Edit), "-12");
}

TEST_F(Controls, MessageResultSlotCarriesTheAnswerOfAHandledMessage)
{
    // The hook answers notification code -201 by putting 2 in the message-result slot and
    // reporting it handled. SendMessageA therefore returns the slot's value instead of the
    // procedure's TRUE.
    recorder::Extra() = [](HWND d, UINT message, WPARAM, LPARAM lParam, INT_PTR& result) {
        if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(-201)) {
            SetWindowLongPtrA(d, DWL_MSGRESULT, 2);
            result = TRUE;
            return true;
        }
        return false;
    };
    NMHDR leave;
    leave.hwndFrom = dialog;
    leave.code = static_cast<UINT>(-201);
    EXPECT_EQ(SendMessageA(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&leave)), 2);
    leave.code = static_cast<UINT>(-202);
    EXPECT_EQ(SendMessageA(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&leave)), 0)
        << "unhandled: 0, not the old result";
    SetWindowLongPtrA(dialog, DWL_USER, 1234);
    EXPECT_EQ(GetWindowLongPtrA(dialog, DWL_USER), 1234);
}

// A subclass procedure sees the control's messages first and passes the rest on.
WNDPROC originalProgress = nullptr;
// Counts WM_PAINT messages seen by the subclass, and is reset by the test before it sends
// messages.
int progressPaints = 0;
// Passes every message, painting included, on to the procedure it replaced, so the progress bar
// keeps working while it is counted.
LRESULT CountingProgress(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
        ++progressPaints;
    return CallWindowProcA(originalProgress, hwnd, message, wParam, lParam);
}

TEST_F(Controls, SubclassingAControlChainsToItsBuiltInProcedure)
{
    HWND progress = GetDlgItem(dialog, sample::Progress);
    originalProgress = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(progress, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProgress)));
    // Non-null because an unsubclassed window reports its built-in entry rather than nothing.
    ASSERT_NE(originalProgress, nullptr);
    progressPaints = 0;
    EXPECT_EQ(SendMessageA(progress, PBM_SETPOS, 40, 0), 0);
    EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), 40);
    UpdateWindow(progress);
    EXPECT_GT(progressPaints, 0);
    // Restoring the original procedure sends later messages straight to the built-in handling,
    // past the counter.
    SetWindowLongPtrA(progress, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(originalProgress));
}

TEST_F(Controls, DestroyedWindowsAreNoLongerWindows)
{
    HWND edit = GetDlgItem(dialog, sample::Edit);
    ASSERT_TRUE(IsWindow(edit));
    HWND other = CreateDialogParamA(
        sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr, recorder::Procedure, 0);
    HWND child = GetDlgItem(other, IDOK);
    recorder::Log().clear();
    // The recorder log is cleared first, so exactly one WM_DESTROY with zero parameters is
    // expected from destroying the small dialog. Its OK button must stop being a window as well. A
    // message sent to the dead handle answers 0, and a second DestroyWindow fails.
    EXPECT_TRUE(DestroyWindow(other));
    EXPECT_FALSE(IsWindow(other));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(recorder::Count(WM_DESTROY, 0, 0), 1);
    EXPECT_EQ(SendMessageA(other, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(other));
}

} // namespace
