// The notice window in-process: texts and layout per language, the red text font, position and
// frame, the wait cursor, the icon, and that only a deliberate close ends it.
#include "NoticeTestSupport.h"

#include "ResourceIds.h"
#include "Resources.h"

#include <platform/base.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <string>

using namespace noticetest;

namespace {

// One case of the language test: the arguments passed, the command line the application is
// expected to keep, an optional picture to save, and the template language whose texts and layout
// the window must match.
struct LanguageRow {
    std::vector<std::string> arguments;
    const char* commandLine; // the text the application keeps
    const char* pictureName; // kept for review; null: not kept
    LANGID templateLanguage;
};

void ExpectRect(const RECT& actual, const RECT& expected, const char* what)
{
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

TEST(NoticeWindow, TextsAndLayoutFollowTheLanguageWord)
{
    // Only a single, exact "GERMAN" selects the German template. Lower case, another word, a
    // trailing space or a repeated word all give English. An argument with a space is kept in
    // quotes, and each argument is joined to the next with a space.
    const LanguageRow rows[] = {
        { { "GERMAN" }, "GERMAN", "notice-german.png", kLanguageGerman },
        { {}, "", "notice-english.png", kLanguageEnglish },
        { { "german" }, "german", nullptr, kLanguageEnglish },
        { { "FRENCH" }, "FRENCH", nullptr, kLanguageEnglish },
        { { "GERMAN " }, "\"GERMAN \"", nullptr, kLanguageEnglish },
        { { "GERMAN", "GERMAN" }, "GERMAN GERMAN", nullptr, kLanguageEnglish },
        { { "CHINESE" }, "CHINESE", "notice-chinese.png", kLanguageEnglish },
    };
    for (const LanguageRow& row : rows) {
        SCOPED_TRACE(std::string("command line ") + row.commandLine);
        const DialogTemplate& expected = *FlashNoticeDialogTemplate(row.templateLanguage);
        // The flag is set only inside the callback, so it proves the notice window was shown and
        // handed to the test.
        bool acted = false;
        const NoticeRun run = RunNotice(row.arguments, [&](HWND dialog) {
            acted = true;
            for (const DialogItemTemplate& item : expected.items) {
                if (item.id == IDC_ANIMATE)
                    continue; // takes the clip's size, checked with the clips
                EXPECT_EQ(ControlText(dialog, item.id), item.text) << item.id;
                // Each control's placement is compared with its template rectangle, converted
                // using this dialog's own dialog units.
                ExpectRect(ControlRect(dialog, item.id),
                    TemplateRect(dialog, item.x, item.y, item.cx, item.cy), std::to_string(item.id).c_str());
            }
            const RECT animate = ControlRect(dialog, IDC_ANIMATE);
            // Only left and top are compared, against the first template item's origin; a size of
            // 1 is passed because the right and bottom edges are not used.
            const RECT animateTemplate = TemplateRect(dialog, expected.items[0].x, expected.items[0].y, 1, 1);
            EXPECT_EQ(animate.left, animateTemplate.left);
            EXPECT_EQ(animate.top, animateTemplate.top);
            if (row.pictureName != nullptr) {
                // Pending painting is handled before the capture, so the saved picture shows the
                // drawn window.
                ProcessPendingEvents(150);
                const std::string png = (PictureFolder() / row.pictureName).string();
                ASSERT_TRUE(SaveWindowPicture(dialog, png));
                RECT client;
                GetClientRect(dialog, &client);
                const SIZE size = PictureSize(png);
                // The saved picture must cover exactly the client area.
                EXPECT_EQ(size.cx, client.right);
                EXPECT_EQ(size.cy, client.bottom);
            }
        });
        EXPECT_TRUE(acted) << "the notice window was not shown";
        EXPECT_TRUE(run.unexpected.empty());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.commandLine, row.commandLine);
    }
}

TEST(NoticeWindow, FramelessWithARaisedEdgeAtTheTopLeftAndOnTheTaskBar)
{
    RunNotice({ "GERMAN" }, [](HWND dialog) {
        EXPECT_TRUE(IsWindowVisible(dialog));
        RECT frame;
        GetWindowRect(dialog, &frame);
        // The window's outer rectangle must start at the screen's top-left corner.
        EXPECT_EQ(frame.left, 0);
        EXPECT_EQ(frame.top, 0);
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE));
        EXPECT_EQ(style & WS_CAPTION, 0u) << "no title bar";
        EXPECT_EQ(style & WS_SYSMENU, 0u);
        EXPECT_NE(style & DS_MODALFRAME, 0u);
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE));
        // With WS_EX_APPWINDOW set, the window gets a taskbar button; it must not also be topmost.
        EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0u);
        EXPECT_EQ(exStyle & WS_EX_TOPMOST, 0u);

        // Without a title bar, a raised edge sets the window off the desktop.
        ProcessPendingEvents(50);
        RECT client;
        GetClientRect(dialog, &client);
        // The face colour is sampled 4 pixels below the top, at mid width; each outermost client
        // pixel must differ from it.
        const COLORREF face = WindowPixel(dialog, client.right / 2, 4);
        EXPECT_NE(WindowPixel(dialog, client.right / 2, 0), face) << "top edge";
        EXPECT_NE(WindowPixel(dialog, 0, client.bottom / 2), face) << "left edge";
        EXPECT_NE(WindowPixel(dialog, client.right - 1, client.bottom / 2), face) << "right edge";
        EXPECT_NE(WindowPixel(dialog, client.right / 2, client.bottom - 1), face) << "bottom edge";
    });
}

TEST(NoticeWindow, BothLinesInRedBoldItalicTimes)
{
    for (const char* language : { "GERMAN", "ENGLISH" }) {
        SCOPED_TRACE(language);
        RunNotice({ language }, [](HWND dialog) {
            HDC screen = GetDC(dialog);
            // The screen's vertical pixels per inch set the expected font height.
            const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
            ReleaseDC(dialog, screen);
            for (int id : { IDC_STORING_TEXT, IDC_POWER_TEXT }) {
                SCOPED_TRACE(id);
                HWND text = GetDlgItem(dialog, id);
                auto font = reinterpret_cast<HFONT>(SendMessageA(text, WM_GETFONT, 0, 0));
                ASSERT_NE(font, nullptr);
                LOGFONTA described;
                ASSERT_GT(GetObjectA(font, sizeof described, &described), 0);
                // The window layer reports the Linux face it maps "Times New Roman" to.
                const std::string face = described.lfFaceName;
                EXPECT_TRUE(face == "Times New Roman" || face == "Liberation Serif") << face;
                // A 16-point height: at 96 pixels per inch this is -(1536 / 72), which integer
                // division makes -21.
                EXPECT_EQ(described.lfHeight, -(16 * pixelsPerInch / 72));
                EXPECT_EQ(described.lfWeight, FW_BOLD);
                EXPECT_NE(described.lfItalic, 0);

                ProcessPendingEvents(50);
                // The file name depends only on the control id, so the English run overwrites the
                // German pictures.
                const std::string png = (PictureFolder() / ("text-" + std::to_string(id) + ".png")).string();
                ASSERT_TRUE(SaveWindowPicture(text, png));
                // CountRedPixels counts only pixels with strong red and little green and blue;
                // more than 100 of them means the text is drawn in red.
                EXPECT_GT(CountRedPixels(png), 100) << "the text is drawn in red";
            }
        });
    }
}

TEST(NoticeWindow, ShowsTheWaitCursorOverItAndItsControls)
{
    RunNotice({}, [](HWND dialog) {
        HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
        for (HWND under : { dialog, GetDlgItem(dialog, IDC_ANIMATE), GetDlgItem(dialog, IDC_STORING_TEXT),
                 GetDlgItem(dialog, IDC_POWER_TEXT) }) {
            // The arrow is set before each hover, so a wait cursor can come only from hovering
            // over that window.
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            EXPECT_EQ(UserHover(under), wait);
        }
    });
}

TEST(NoticeWindow, DragIconAndWindowIconAreTheProgramIcon)
{
    RunNotice({}, [](HWND dialog) {
        auto dragIcon = reinterpret_cast<HICON>(SendMessageA(dialog, WM_QUERYDRAGICON, 0, 0));
        ASSERT_NE(dragIcon, nullptr);
        const SIZE size = IconSize(dragIcon);
        EXPECT_GT(size.cx, 0);
        // WM_SETICON answers with the icon it replaces: the one the notice set.
        for (WPARAM which : { ICON_BIG, ICON_SMALL }) {
            auto previous = reinterpret_cast<LPARAM>(
                SendMessageA(dialog, WM_SETICON, which, reinterpret_cast<LPARAM>(dragIcon)));
            // A match for both icon sizes means the big and small window icons were the same
            // handle as the drag icon.
            EXPECT_EQ(reinterpret_cast<HICON>(previous), dragIcon) << which;
        }
    });
}

// The dialog defaults end the notice on Enter, Escape or a close; Download is not affected,
// because it only ever terminates the process.
TEST(NoticeWindow, EnterEscapeAndCloseEndTheNoticeWithExitCodeZero)
{
    // One way to end the notice: its name, a scripted action that returns true when it could be
    // carried out, and the dialog result it must produce.
    struct Row {
        const char* name;
        bool (*act)(HWND);
        INT_PTR result;
    };
    // The lambdas capture nothing, so they convert to plain function pointers. Enter gives IDOK,
    // while Escape and the system menu's close give IDCANCEL.
    const Row rows[] = {
        { "Enter", [](HWND d) { return UserPressEnter(d); }, IDOK },
        { "Escape", [](HWND d) { return UserPressEscape(d); }, IDCANCEL },
        { "close", [](HWND d) { return UserChooseSystemMenu(d, SC_CLOSE); }, IDCANCEL },
    };
    for (const Row& row : rows) {
        const NoticeRun run
            = RunNotice({ "GERMAN" }, [&](HWND dialog) { EXPECT_TRUE(row.act(dialog)) << row.name; });
        EXPECT_EQ(run.dialogResult, row.result) << row.name;
        // Every way of ending the notice leads to exit code 0.
        EXPECT_EQ(run.exitCode, 0) << row.name;
    }
}

} // namespace
