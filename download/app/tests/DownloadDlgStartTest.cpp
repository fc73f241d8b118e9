// The dialog as it comes up: texts and positions per language, position on the screen, status
// bar, first states of the commands, fonts, the about box, and pictures kept for review.
#include "DownloadDlgDriver.h"
#include "DownloadResourceIds.h"
#include "DownloadResources.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace dltest;

namespace {

TEST(DownloadDialogStart, TextsAndPositionsFollowTheCommandLine)
{
    struct Row {
        std::vector<std::string> arguments;
        LANGID language;
        const char* picture;
    };
    // Only the exact upper-case words switch language; lowercase "german" and "ENGLISH" fall back
    // to English and save no picture.
    const Row rows[] = {
        { {}, kLanguageEnglish, "download-english.png" },
        { { "GERMAN" }, kLanguageGerman, "download-german.png" },
        { { "FRENCH" }, kLanguageFrench, "download-french.png" },
        { { "german" }, kLanguageEnglish, nullptr },
        { { "ENGLISH" }, kLanguageEnglish, nullptr },
    };
    // One private registry serves all rows, while each run gets its own user and backends.
    PrivateRegistry registry;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.empty() ? "(none)" : row.arguments[0]);
        // The template registered for this language is the reference for every control's text and
        // position.
        const DialogTemplate& expected = *DownloadDialogTemplate(IDD_OSDOWNLOAD_DIALOG, row.language);
        ScriptedUser user;
        RecordingBackends backends;
        bool acted = false;
        RunDownload(row.arguments, user, backends, [&](HWND dialog, COsDownloadDlg&) {
            acted = true;
            for (const DialogItemTemplate& item : expected.items) {
                // IDC_STATIC is shared by several controls, so GetDlgItem cannot single one out;
                // the status text is replaced at start, as the next test shows.
                if (item.id == IDC_STATIC || item.id == IDC_DOWNLOAD_ICON || item.id == IDC_FLASH_ICON
                    || item.id == IDC_STATUS_TEXT)
                    continue;
                // Edit boxes and the progress bar are checked for position only.
                if (std::string(item.className) != WC_EDITA && item.id != IDC_PROGRESS) {
                    EXPECT_EQ(ControlText(dialog, item.id), item.text) << item.id;
                }
                const RECT want = TemplateRect(dialog, item.x, item.y, item.cx, item.cy);
                const RECT got = ControlRect(dialog, item.id);
                // Left, top and right edges are compared; the bottom edge is not.
                EXPECT_EQ(got.left, want.left) << item.id;
                EXPECT_EQ(got.top, want.top) << item.id;
                EXPECT_EQ(got.right, want.right) << item.id;
            }
            if (row.picture != nullptr) {
                // A longer settle before the picture so the dialog is fully painted.
                ProcessPendingEvents(100);
                std::filesystem::create_directories(DOWNLOAD_PICTURE_DIR);
                // DOWNLOAD_PICTURE_DIR is a string literal joined to "/" at compile time.
                EXPECT_TRUE(SaveWindowPicture(dialog, std::string(DOWNLOAD_PICTURE_DIR "/") + row.picture));
            }
        });
        EXPECT_TRUE(acted);
    }
}

TEST(DownloadDialogStart, FirstStateAtTheTopLeftWithStatusBar)
{
    PrivateRegistry registry;
    ScriptedUser user;
    RecordingBackends backends;
    const DownloadRun run = RunDownload({}, user, backends, [&](HWND dialog, COsDownloadDlg& dlg) {
        RECT frame{};
        GetWindowRect(dialog, &frame);
        // The dialog comes up at the screen's top left corner.
        EXPECT_EQ(frame.left, 0);
        EXPECT_EQ(frame.top, 0);
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE));
        // Fixed-size frame: no minimise, maximise or sizing border, but a system menu.
        EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
        EXPECT_NE(style & WS_SYSMENU, 0u);

        EXPECT_EQ(ControlText(dialog, IDC_STATUS_TEXT), "COM-Port not initialized");
        EXPECT_EQ(dlg.FilePath(), "No File selected");
        EXPECT_EQ(PaneText(dialog, 0), "Not connected");
        EXPECT_EQ(PaneText(dialog, 1), "No File selected");
        EXPECT_EQ(PaneText(dialog, 2), "Type: ");
        for (int id : { IDC_EXIT, IDC_OS_FILE, IDC_RECENT_ARROW })
            EXPECT_TRUE(ControlEnabled(dialog, id)) << id;
        for (int id : { IDC_TO_DEVICE, IDC_TO_CARD })
            EXPECT_FALSE(ControlEnabled(dialog, id)) << id;
        EXPECT_EQ(dlg.DownloadIcon(), StatusIcon::Pending);
        EXPECT_EQ(dlg.FlashIcon(), StatusIcon::Pending);

        HWND bar = GetDlgItem(dialog, IDC_STATUS_BAR);
        ASSERT_NE(bar, nullptr);
        int edges[3] = {};
        // Three parts: a frame 600 pixels wide gives edges at 100 and 400, and -1 makes the last
        // part reach the bar's right end.
        ASSERT_EQ(SendMessageA(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)), 3);
        const int width = frame.right - frame.left;
        EXPECT_EQ(edges[0], width / 6);
        EXPECT_EQ(edges[1], 2 * width / 3);
        EXPECT_EQ(edges[2], -1);
        // SB_SETBKCOLOR returns the previous colour, so setting the expected colour returns it
        // only if it was already set.
        EXPECT_EQ(
            static_cast<COLORREF>(SendMessageA(bar, SB_SETBKCOLOR, 0, static_cast<LPARAM>(kStatusBarColour))),
            kStatusBarColour);

        // Title and status lines in bold italic Times; the information boxes in bold.
        HDC screen = GetDC(dialog);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(dialog, screen);
        const struct {
            int id;
            int height;
        } fonts[] = { { IDC_DOWNLOAD_TEXT, -(16 * dpi / 72) }, { IDC_FLASH_TEXT, -(16 * dpi / 72) },
            { IDC_STATUS_TEXT, -(10 * dpi / 72) } };
        for (const auto& f : fonts) {
            LOGFONTA described{};
            // WM_GETFONT returns the font the dialog set on the control; GetObjectA then describes
            // it.
            auto font = reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(dialog, f.id), WM_GETFONT, 0, 0));
            ASSERT_GT(GetObjectA(font, sizeof described, &described), 0) << f.id;
            EXPECT_EQ(described.lfHeight, f.height) << f.id;
            EXPECT_EQ(described.lfWeight, FW_BOLD) << f.id;
            EXPECT_NE(described.lfItalic, 0) << f.id;
        }
        for (int id : { IDC_DEVICE_INFO, IDC_FILE_INFO }) {
            LOGFONTA described{};
            auto font = reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(dialog, id), WM_GETFONT, 0, 0));
            ASSERT_GT(GetObjectA(font, sizeof described, &described), 0) << id;
            EXPECT_EQ(described.lfWeight, FW_BOLD) << id;
        }
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.unexpected.empty());
}

TEST(DownloadDialogStart, AboutBoxFromTheSystemMenu)
{
    PrivateRegistry registry;
    ScriptedUser user;
    RecordingBackends backends;
    std::vector<std::string> captions;
    user.AnswerDialog(IDD_ABOUTBOX, DialogAnswer::RunAndAct([&](HWND about) {
        std::string caption(256, '\0');
        // The caption is cut to the length GetWindowTextA reports.
        caption.resize(static_cast<std::size_t>(GetWindowTextA(about, caption.data(), 256)));
        captions.push_back(caption);
        // Enter closes the about box, so the modal loop returns to the main dialog.
        UserPressEnter(about);
    }));
    RunDownload({ "GERMAN" }, user, backends, [&](HWND dialog, COsDownloadDlg&) {
        HMENU menu = GetSystemMenu(dialog, FALSE);
        ASSERT_NE(menu, nullptr);
        const int count = GetMenuItemCount(menu);
        ASSERT_GE(count, 2);
        char text[128] = {};
        // The last system menu item, taken by position, is the one the dialog appended.
        GetMenuStringA(menu, static_cast<UINT>(count - 1), text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, "Inf&o über Download...");
        EXPECT_EQ(GetMenuItemID(menu, count - 1), IDM_ABOUTBOX);
        EXPECT_TRUE(UserChooseSystemMenu(dialog, IDM_ABOUTBOX));
        // Any system command from 16 to 31 opens the box; 32 does not.
        SendMessageA(dialog, WM_SYSCOMMAND, 31, 0);
        SendMessageA(dialog, WM_SYSCOMMAND, 32, 0);
    });
    // Two captions: one from the menu choice, one from command 31, and none from 32. The caption
    // is English, although the run is German.
    EXPECT_EQ(captions, (std::vector<std::string>{ "About Download", "About Download" }));
}

} // namespace
