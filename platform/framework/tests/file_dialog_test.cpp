// The file-open dialog object: filter conversion, what the user is asked, and the parts of
// the chosen path.
#include <platform/framework/file_dialog.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

// Each '|' becomes a NUL, and the result always ends in two NULs, whether the input closes with
// "||", with one '|' or with none. Empty input and nullptr both give just "\0\0".
TEST(FileFilter, BarFormBecomesNulSeparatedWithAClosingEmptyText)
{
    struct Row {
        const char* name;
        const char* bars;
        std::string nul;
    };
    // The s suffix makes std::string literals, so the embedded NULs are kept; a char pointer would
    // stop at the first one.
    const Row rows[] = {
        { "closed with double bar", "Marlow Image File (*.nb0;*.nbk)|*.nb0;*.nbk||",
            "Marlow Image File (*.nb0;*.nbk)\0*.nb0;*.nbk\0\0"s },
        { "closed with one bar", "Hex-Files (*.hex) |*.hex|uVision-Files(*.h86) |*.h86|",
            "Hex-Files (*.hex) \0*.hex\0uVision-Files(*.h86) \0*.h86\0\0"s },
        { "not closed", "A|*.a", "A\0*.a\0\0"s },
        { "empty", "", "\0\0"s },
    };
    for (const Row& row : rows)
        EXPECT_EQ(ConvertFileFilter(row.bars), row.nul) << row.name;
    EXPECT_EQ(ConvertFileFilter(nullptr), "\0\0"s);
}

TEST(FileDialog, UserSeesFiltersFolderAndFlagsAndTheChosenPathIsSplit)
{
    EnsureUiThread();
    ScriptedUser user;
    // The scripted path is returned by the next file dialog.
    user.ChooseFile("/images/rq700/Release.V1.nbk");
    CFileDialog dialog(
        TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Marlow Image File (*.nb0;*.nbk)|*.nb0;*.nbk||");
    dialog.m_ofn.lpstrInitialDir = "/images";
    // Setting Flags here replaces the constructor's OFN_HIDEREADONLY, and the request reports
    // exactly these flags.
    dialog.m_ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ENABLEHOOK;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), "/images/rq700/Release.V1.nbk");
    // The extension is whatever follows the last dot, and the title is the name without it.
    // "Release.V1.nbk" gives "nbk" and "Release.V1".
    EXPECT_EQ(dialog.GetFileName(), "Release.V1.nbk");
    EXPECT_EQ(dialog.GetFileExt(), "nbk");
    EXPECT_EQ(dialog.GetFileTitle(), "Release.V1");

    ASSERT_EQ(user.fileRequests.size(), 1u);
    const FileOpenRequest& asked = user.fileRequests[0];
    // A filter with one name and pattern pair yields a single entry.
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].name, "Marlow Image File (*.nb0;*.nbk)");
    EXPECT_EQ(asked.filters[0].patterns, "*.nb0;*.nbk");
    EXPECT_EQ(asked.initialFolder, "/images");
    EXPECT_EQ(asked.flags, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ENABLEHOOK);
}

TEST(FileDialog, CancelGivesCancelAndLeavesTheInitialName)
{
    EnsureUiThread();
    ScriptedUser user;
    user.CancelFileDialog();
    CFileDialog dialog(TRUE, nullptr, "start.hex", OFN_FILEMUSTEXIST, "Hex-Files (*.hex) |*.hex|");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // After a cancel, the initial name from the constructor is still the path name.
    EXPECT_EQ(dialog.GetPathName(), "start.hex");
    // The framework form always asks for the explorer look with its hook.
    EXPECT_EQ(dialog.m_ofn.Flags & (OFN_EXPLORER | OFN_ENABLEHOOK), OFN_EXPLORER | OFN_ENABLEHOOK);
}

TEST(FileDialog, NameWithoutExtensionOrFolder)
{
    struct Row {
        const char* path;
        const char* name;
        const char* ext;
    };
    // Backslash and slash both separate folders. A dot in a folder name ("dir.d") is not taken as
    // an extension, and a name without a dot has an empty extension.
    const Row rows[] = {
        { "C:\\os\\rq601.H86", "rq601.H86", "H86" },
        { "/plain/README", "README", "" },
        { "bare.hex", "bare.hex", "hex" },
        { "/dir.d/noext", "noext", "" },
    };
    for (const Row& row : rows) {
        CFileDialog dialog(TRUE, nullptr, row.path);
        EXPECT_EQ(dialog.GetFileName(), row.name) << row.path;
        EXPECT_EQ(dialog.GetFileExt(), row.ext) << row.path;
    }
}

TEST(FileDialog, OverlongInitialNameIsCutToTheBuffer)
{
    const std::string longName(400, 'a');
    CFileDialog dialog(TRUE, nullptr, longName.c_str());
    // The 400-character name is cut to 259 characters, which fills a 260-character buffer together
    // with the terminating NUL.
    EXPECT_EQ(dialog.GetPathName().size(), 259u);
}
