// Loading OS files: information shown and what it enables, files without information, failed
// loads, malformed files, the file dialog and the recent-file menu with its settings.
#include "DownloadDlgDriver.h"
#include "DownloadResourceIds.h"

#include <platform/profile.h>

#include <gtest/gtest.h>

using namespace dltest;

namespace {

// Each test gets a private registry, a temporary folder, a scripted user and recording backends;
// the user's queued answers and its records of boxes, file and menu requests last across the whole
// run.
class DownloadFileTest : public ::testing::Test {
protected:
    void Open(HWND dialog, const std::string& path)
    {
        // The choice is queued before the click, since the click opens the file dialog that takes
        // it; Settle lets the load and the state updates finish before any check.
        m_user.ChooseFile(path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_OS_FILE)));
        Settle();
    }
    DownloadRun Run(
        const std::function<void(HWND, COsDownloadDlg&)>& act, const std::vector<std::string>& args = {})
    {
        return RunDownload(args, m_user, m_backends, act);
    }
    RegistryProfile Profile() const
    {
        // The profile through which the tests seed and read the application's recent-file list.
        return RegistryProfile("Corvane Applications ZT-PLC", "download_app_gui_tests");
    }

    PrivateRegistry m_registry;
    TempFolder m_dir;
    ScriptedUser m_user;
    RecordingBackends m_backends;
};

TEST_F(DownloadFileTest, InformationDecidesTheCommands)
{
    struct Row {
        const char* name;
        std::string contents;
        bool toCard;
        OsTargetType type;
        const char* infoStart;
    };
    // Only the first row checks the whole text; the others check the target line. Only the
    // single-part LM5R-341 enables the card: part 2 of 3 is not single-part, and ZT-PLC is
    // single-part, yet its target's facts offer no card transfer.
    const Row rows[] = {
        { "LM5R-341 single part", HexFile(InfoLines("LM5R-341", "V3.02", 1, 1), 3), true,
            OsTargetType::Lm5r341,
            "Targettype:\r\n    LM5R-341\r\n\r\nOS-Version in file:\r\n    V3.02\r\n\r\nPart: 1 of: "
            "1\r\n\r\n" },
        { "part 2 of 3", HexFile(InfoLines("CPU383", "1.1", 2, 3), 3), false, OsTargetType::Cpu383,
            "Targettype:\r\n    CPU383" },
        { "ZT-PLC", HexFile(InfoLines("ZT-PLC", "7", 1, 1), 3), false, OsTargetType::ZtPlc,
            "Targettype:\r\n    ZT-PLC" },
        { "no information", HexFile({ ":020000040000FA" }, 3), false, OsTargetType::None,
            "This file contains\r\nno information\r\nabout the device!" },
    };
    Run([&](HWND dialog, COsDownloadDlg& dlg) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            const std::string path = m_dir.Write(std::string(row.name) + ".hex", row.contents);
            Open(dialog, path);
            // rfind with position 0 returns 0 only when the text starts with infoStart.
            EXPECT_EQ(ControlText(dialog, IDC_FILE_INFO).rfind(row.infoStart, 0), 0u)
                << ControlText(dialog, IDC_FILE_INFO);
            EXPECT_EQ(dlg.FileTargetType(), row.type);
            // To the device is enabled for every loaded file, even one without information.
            EXPECT_TRUE(ControlEnabled(dialog, IDC_TO_DEVICE));
            EXPECT_EQ(ControlEnabled(dialog, IDC_TO_CARD), row.toCard);
            EXPECT_EQ(ControlText(dialog, IDC_STATUS_TEXT), "COM-Port not initialized");
            EXPECT_EQ(PaneText(dialog, 1), path);
            char tip[512] = {};
            // MAKEWPARAM puts the pane index low and the buffer size high for SB_GETTIPTEXTA; the
            // tip must carry the full path.
            SendMessageA(GetDlgItem(dialog, IDC_STATUS_BAR), SB_GETTIPTEXTA, MAKEWPARAM(1, sizeof tip),
                reinterpret_cast<LPARAM>(tip));
            EXPECT_EQ(std::string(tip), path);
            EXPECT_EQ(ControlText(dialog, IDC_DOWNLOAD_TEXT), "Download Operating System!");
        }
    });
    EXPECT_TRUE(m_user.messageBoxes.empty()) << m_user.messageBoxes.front().text;
    // One file request per row, all with the same title and filters.
    ASSERT_EQ(m_user.fileRequests.size(), 4u);
    EXPECT_EQ(m_user.fileRequests[0].title, "Select file for transfer");
    ASSERT_EQ(m_user.fileRequests[0].filters.size(), 2u);
    EXPECT_EQ(m_user.fileRequests[0].filters[0].patterns, "*.hex");
    EXPECT_EQ(m_user.fileRequests[0].filters[1].patterns, "*.h86");
    EXPECT_NE(m_user.fileRequests[0].flags & OFN_FILEMUSTEXIST, 0u);
    // The file dialog's choices are remembered, newest first.
    RegistryProfile profile = Profile();
    // Four files opened in row order: the last row's file is File1, the first row's is File4.
    EXPECT_EQ(profile.GetProfileStringA("Recent File List", "File1"),
        (m_dir.Path() / "no information.hex").string());
    EXPECT_EQ(profile.GetProfileStringA("Recent File List", "File4"),
        (m_dir.Path() / "LM5R-341 single part.hex").string());
}

TEST_F(DownloadFileTest, AFailedLoadSaysWhyAndLeavesNothingToSend)
{
    const std::string good = m_dir.Write("good.hex", HexFile(InfoLines("LM5R-342", "2", 1, 1), 2));
    const std::string empty = m_dir.Write("empty.hex", "");
    Run([&](HWND dialog, COsDownloadDlg& dlg) {
        Open(dialog, good);
        ASSERT_TRUE(ControlEnabled(dialog, IDC_TO_CARD));
        // The empty file releases the good one: both send commands disable, while the chosen path
        // is kept.
        Open(dialog, empty);
        EXPECT_EQ(ControlText(dialog, IDC_STATUS_TEXT), "Empty file!");
        EXPECT_FALSE(dlg.IsFileLoaded());
        EXPECT_EQ(dlg.FilePath(), empty);
        EXPECT_EQ(ControlText(dialog, IDC_FILE_INFO), "") << "the released file's information is not shown";
        EXPECT_FALSE(ControlEnabled(dialog, IDC_TO_DEVICE));
        EXPECT_FALSE(ControlEnabled(dialog, IDC_TO_CARD));
        EXPECT_TRUE(ControlEnabled(dialog, IDC_OS_FILE));

        // A file that vanished between choosing and reading.
        Open(dialog, (m_dir.Path() / "gone.hex").string());
        // A path that was never written gives a different status from an empty file.
        EXPECT_EQ(ControlText(dialog, IDC_STATUS_TEXT), "Unable to open file!");
        Open(dialog, good);
        // Reloading the good file re-enables the card, so a failed load leaves nothing stuck.
        EXPECT_TRUE(ControlEnabled(dialog, IDC_TO_CARD));
    });
    // good was opened twice but occupies File1 alone.
    EXPECT_EQ(Profile().GetProfileStringA("Recent File List", "File1"), good);
    EXPECT_EQ(Profile().GetProfileStringA("Recent File List", "File2"), "")
        << "failed loads are not remembered";
}

TEST_F(DownloadFileTest, AMalformedFileIsLoadedWithAWarning)
{
    std::string text = HexFile(InfoLines("CPU383", "1", 1, 1), 2);
    // The first nine characters stay and "Zq" is inserted after them, so the record line remains
    // but its data is no longer hex.
    text.replace(text.find(":10100000"), 9, ":10100000Zq"); // no hexadecimal digits
    const std::string path = m_dir.Write("broken.hex", text);
    Run([&](HWND dialog, COsDownloadDlg& dlg) {
        Open(dialog, path);
        EXPECT_TRUE(dlg.IsFileLoaded());
        EXPECT_TRUE(ControlEnabled(dialog, IDC_TO_DEVICE));
    });
    // Exactly one warning box, and the load still succeeds despite it.
    ASSERT_EQ(m_user.messageBoxes.size(), 1u);
    EXPECT_EQ(m_user.messageBoxes[0].icon, MB_ICONWARNING);
    EXPECT_NE(m_user.messageBoxes[0].text.find("line 5"), std::string::npos) << m_user.messageBoxes[0].text;
}

TEST_F(DownloadFileTest, RecentFileMenuOffersEachNameOnceAndLoadsTheChoice)
{
    const std::string first = m_dir.Write("first.hex", HexFile(InfoLines("ZT-PLC", "1", 1, 1), 1));
    const std::string second = m_dir.Write("second.hex", HexFile(InfoLines("LM5R-341", "2", 1, 1), 1));
    {
        RegistryProfile profile = Profile();
        // Seeded before the run: second newest, then first, then a file that was never written.
        profile.WriteProfileStringA("Recent File List", "File1", second.c_str());
        profile.WriteProfileStringA("Recent File List", "File2", first.c_str());
        profile.WriteProfileStringA("Recent File List", "File3", (m_dir.Path() / "missing.hex").c_str());
    }
    // Menu answers are taken one per click, in order: index 1 (first.hex), index 2 (missing.hex),
    // then 0 to dismiss.
    m_user.ChooseNextMenuCommand(ID_RECENT_FILE_FIRST + 1);
    m_user.ChooseNextMenuCommand(ID_RECENT_FILE_FIRST + 2);
    m_user.ChooseNextMenuCommand(0);
    Run([&](HWND dialog, COsDownloadDlg& dlg) {
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_RECENT_ARROW)));
        Settle();
        EXPECT_EQ(dlg.FilePath(), first);
        EXPECT_EQ(dlg.FileTargetType(), OsTargetType::ZtPlc);

        // A vanished entry: status text 138 and the loaded file stays.
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_RECENT_ARROW)));
        Settle();
        EXPECT_EQ(ControlText(dialog, IDC_STATUS_TEXT), "File does not exist!");
        EXPECT_EQ(dlg.FilePath(), first);
        EXPECT_TRUE(dlg.IsFileLoaded());

        // Dismissed: nothing changes.
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_RECENT_ARROW)));
        Settle();
        EXPECT_EQ(dlg.FilePath(), first);
    });
    ASSERT_EQ(m_user.menuRequests.size(), 3u);
    const PopupMenuRequest& menu = m_user.menuRequests[0];
    // The missing file is still offered, since the menu is built from the stored names alone.
    ASSERT_EQ(menu.items.size(), 3u);
    EXPECT_EQ(menu.items[0].id, ID_RECENT_FILE_FIRST);
    EXPECT_NE(menu.flags & TPM_RIGHTALIGN, 0u);
    for (const PopupMenuItem& item : menu.items)
        EXPECT_LE(item.text.size(), 30u) << item.text;
    // Loading from the menu does not reorder the list.
    EXPECT_EQ(Profile().GetProfileStringA("Recent File List", "File1"), second);
    EXPECT_TRUE(m_user.unexpected.empty());
}

TEST_F(DownloadFileTest, RepeatedDisplayNamesAppearOnceInTheMenu)
{
    // Two different files whose abbreviated names are the same.
    const std::string deep = "/aaaaaaaaaaaaaaaaaaaaaaaa1/x/y/z/os.hex";
    // The two paths differ only in the first directory, which abbreviation drops, so both show the
    // same name.
    const std::string other = "/aaaaaaaaaaaaaaaaaaaaaaaa2/x/y/z/os.hex";
    {
        RegistryProfile profile = Profile();
        profile.WriteProfileStringA("Recent File List", "File1", deep.c_str());
        profile.WriteProfileStringA("Recent File List", "File2", other.c_str());
    }
    m_user.ChooseNextMenuCommand(0);
    Run([&](HWND dialog, COsDownloadDlg&) { ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_RECENT_ARROW))); });
    ASSERT_EQ(m_user.menuRequests.size(), 1u);
    // The second entry equals the one just before it, so RecentMenuEntries drops it.
    EXPECT_EQ(m_user.menuRequests[0].items.size(), 1u);
}

} // namespace
