// The checks of a chosen font or text-database file and the size rule of a download, on real
// files: good ones, wrong names, short, empty and damaged ones, missing ones.
#include "test_files.h"

#include <targetpages/fonttext/panel_files.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Works on its own copy of the bytes and changes the one at the given index; at() throws rather
// than writing past the end.
std::vector<std::uint8_t> With(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value)
{
    bytes.at(at) = value;
    return bytes;
}

// Truncates a copy; a size above the current one would pad with zero bytes instead.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// By these cases the extension is matched without regard to case and must be the last one, and the
// length limit lies between 99 and 100 bytes; bytes 1, 6 and 35 each take part in the content
// check.
TEST(FontFileCheck, AcceptsOnlyFilesWithTheFontMarks)
{
    TestFolder folder;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        PanelFileProblem expected;
    };
    const std::vector<Case> cases = {
        { "Big.xft", FontBytes(100), PanelFileProblem::None },
        { "UPPER.XFT", FontBytes(3000), PanelFileProblem::None },
        { "font.xtd", FontBytes(100), PanelFileProblem::WrongExtension },
        { "font.xft.bak", FontBytes(100), PanelFileProblem::WrongExtension },
        { "xft", FontBytes(100), PanelFileProblem::WrongExtension },
        { "short.xft", FontBytes(100), PanelFileProblem::None },
        { "ninetynine.xft", Cut(FontBytes(100), 99), PanelFileProblem::TooShort },
        { "empty.xft", {}, PanelFileProblem::TooShort },
        { "byte1.xft", With(FontBytes(200), 1, 0x04), PanelFileProblem::WrongContent },
        { "byte6.xft", With(FontBytes(200), 6, 'c'), PanelFileProblem::WrongContent },
        { "byte35.xft", With(FontBytes(200), 35, '3'), PanelFileProblem::WrongContent },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckFontFile(folder.Write(c.name, c.bytes)), c.expected) << c.name;
    // The name is judged before the file is opened: a missing file with the right name gives
    // CannotOpen, while an empty path or a path ending in a slash gives WrongExtension.
    EXPECT_EQ(CheckFontFile(folder.Path() + "/missing.xft"), PanelFileProblem::CannotOpen);
    EXPECT_EQ(CheckFontFile(folder.Path() + "/"), PanelFileProblem::WrongExtension);
    EXPECT_EQ(CheckFontFile(""), PanelFileProblem::WrongExtension);
}

TEST(TextDatabaseCheck, AcceptsOnlyFilesWhoseEndRepeatsTheirStart)
{
    TestFolder folder;
    std::vector<std::uint8_t> differentEnd = TextDatabaseBytes(500);
    // Flipping the lowest bit of the last byte changes only the end, so the start no longer
    // matches it.
    differentEnd.back() ^= 0x01;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        PanelFileProblem expected;
    };
    const std::vector<Case> cases = {
        { "Panel.xtd", TextDatabaseBytes(500), PanelFileProblem::None },
        { "Panel.XTD", TextDatabaseBytes(4), PanelFileProblem::None },
        { "Panel.xft", TextDatabaseBytes(500), PanelFileProblem::WrongExtension },
        { "ends.xtd", differentEnd, PanelFileProblem::WrongContent },
        { "three.xtd", { 'X', 'T', 'D' }, PanelFileProblem::TooShort },
        { "empty.xtd", {}, PanelFileProblem::TooShort },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckTextDatabase(folder.Write(c.name, c.bytes)), c.expected) << c.name;
    EXPECT_EQ(CheckTextDatabase(folder.Path() + "/missing.xtd"), PanelFileProblem::CannotOpen);
    // A folder named like a database opens but cannot be read.
    std::filesystem::create_directory(folder.Path() + "/folder.xtd");
    // Only some problem is required here, not which one.
    EXPECT_NE(CheckTextDatabase(folder.Path() + "/folder.xtd"), PanelFileProblem::None);
    std::filesystem::create_directory(folder.Path() + "/folder.xft");
    EXPECT_NE(CheckFontFile(folder.Path() + "/folder.xft"), PanelFileProblem::None);
}

// Slot 0 is always "Default", so the given slots land at indices 1 to 5; a slot index of 5 below
// therefore means the fifth given entry, and 0 means none was found.
PanelFiles FilesOf(const std::vector<std::string>& slots)
{
    PanelFiles files;
    files.paths[0] = "Default";
    for (std::size_t i = 0; i < slots.size(); ++i)
        files.paths[i + 1] = slots[i];
    return files;
}

// The weights fit a rule of 8 for a font above 5000 bytes and 2 for one of at most 5000; "Default"
// in any case, empty and missing files, and the text database weigh 0. The first case gives 8 + 8
// + 2 + 2 = 20 and passes, while three large fonts give 24 and are too many.
TEST(DownloadSizeRule, AtMostTwoLargeFontsGoTogether)
{
    TestFolder folder;
    const std::string large = folder.Write("large.xft", FontBytes(5001));
    const std::string edge = folder.Write("edge.xft", FontBytes(5000));
    const std::string small = folder.Write("small.xft", FontBytes(200));
    const std::string bigText = folder.Write("big.xtd", TextDatabaseBytes(60000));
    struct Case {
        std::vector<std::string> slots;
        int weight;
        bool tooMany;
    };
    const std::vector<Case> cases = {
        { { large, large, small, small, "None" }, 20, false },
        { { large, large, large, "Default", "None" }, 24, true },
        { { edge, edge, edge, edge, "None" }, 8, false },
        { { large, "default", "DEFAULT", large, bigText }, 16, false },
        { { large, large, folder.Path() + "/gone.xft", large, "None" }, 24, true },
        { { large, large, folder.Path() + "/gone.xft", "Default", "None" }, 16, false },
        { { "", "", "", "", "" }, 0, false },
    };
    for (const Case& c : cases) {
        const PanelFiles files = FilesOf(c.slots);
        // Naming the first and third slots is enough to tell the cases apart in a failure.
        EXPECT_EQ(FontSizeWeight(files), c.weight) << c.slots[0] << " " << c.slots[2];
        EXPECT_EQ(TooManyLargeFonts(files), c.tooMany);
    }
}

// A 65535-byte font passes and a 65536-byte database does not. When slots 3 and 5 are both
// oversized, 3 is returned, so the search goes in slot order.
TEST(DownloadSizeRule, FilesTooLargeForThePacketsAreFound)
{
    TestFolder folder;
    const std::string fits = folder.Write("fits.xft", FontBytes(65535));
    const std::string over = folder.Write("over.xtd", TextDatabaseBytes(65536));
    EXPECT_EQ(FirstOversizedSlot(FilesOf({ fits, "Default", "Default", "Default", "None" })), 0);
    EXPECT_EQ(FirstOversizedSlot(FilesOf({ fits, "Default", "Default", "Default", over })), 5);
    EXPECT_EQ(FirstOversizedSlot(
                  FilesOf({ fits, "Default", folder.Write("o.xft", FontBytes(70000)), "Default", over })),
        3);
}

TEST(FileSlots, SlotsAreSentInOrderSkippingEmptyOnes)
{
    // From 0 the search skips "Default" in slot 1 and finds slot 2; from 2 it skips the empty slot
    // 3; from 4 it skips "none" and reaches FileSlotCount.
    const PanelFiles files = FilesOf({ "Default", "/f/two.xft", "", "/f/four.xft", "none" });
    EXPECT_EQ(NextFileSlot(files, 0), 2);
    EXPECT_EQ(NextFileSlot(files, 2), 4);
    EXPECT_EQ(NextFileSlot(files, 4), FileSlotCount);
    EXPECT_TRUE(AnyFileToSend(files));
    EXPECT_FALSE(AnyFileToSend(FilesOf({ "Default", "default", "", "DEFAULT", "NONE" })));
    // A text database in slot 5 is found even when every font slot is "Default".
    EXPECT_EQ(NextFileSlot(FilesOf({ "Default", "Default", "Default", "Default", "/t/Panel.xtd" }), 0), 5);
}

} // namespace
