// The dialog's decisions without a window: language and FlashNotice argument from the command
// line, target type and information text of a file, command enabling, card file place and the
// recent-file menu.
#include "DownloadRules.h"
#include "DownloadResourceIds.h"
#include "DownloadStrings.h"

#include <platform/base.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Passed to DescribeFileInfo as its text lookup for English.
std::string English(UINT id)
{
    return DownloadString(id, kLanguageEnglish);
}

// Only the whole command line "GERMAN", in that exact case and with no spaces or quotes, selects
// German and is passed on to FlashNotice. "FRENCH" selects French but adds no FlashNotice
// argument. Every other line, including "French", "german" and two words, falls back to English.
TEST(DownloadCommandLine, LanguageAndFlashNoticeArgument)
{
    struct Row {
        const char* commandLine;
        WORD language;
        const char* notice;
    };
    const Row rows[] = {
        { "GERMAN", LANG_GERMAN, "FlashNotice.exe GERMAN" },
        { "FRENCH", LANG_FRENCH, "FlashNotice.exe" },
        { "", LANG_ENGLISH, "FlashNotice.exe" },
        { "ENGLISH", LANG_ENGLISH, "FlashNotice.exe" },
        { "german", LANG_ENGLISH, "FlashNotice.exe" },
        { "GERMAN ", LANG_ENGLISH, "FlashNotice.exe" },
        { "\"GERMAN \"", LANG_ENGLISH, "FlashNotice.exe" },
        { "GERMAN FRENCH", LANG_ENGLISH, "FlashNotice.exe" },
        { "French", LANG_ENGLISH, "FlashNotice.exe" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.commandLine);
        // Only the primary language of the locale's LANGID is compared.
        EXPECT_EQ(PRIMARYLANGID(LANGIDFROMLCID(DownloadThreadLocale(row.commandLine))), row.language);
        EXPECT_EQ(FlashNoticeCommandLine(row.commandLine), row.notice);
    }
}

// The match is a case-sensitive substring search anywhere in the text, tried in a fixed order.
// ZT-PLC wins over LM5R-342, and LM5R-341 wins over LM5R-342. Unknown or empty text gives None.
TEST(DownloadTargetType, FirstKnownNameAnywhereInTheTextInTheFixedOrder)
{
    struct Row {
        const char* text;
        OsTargetType type;
    };
    const Row rows[] = {
        { "Targettype:\r\n    ZT-PLC", OsTargetType::ZtPlc },
        { "CPU383 rev B", OsTargetType::Cpu383 },
        { "xxLM5R-341yy", OsTargetType::Lm5r341 },
        { "LM5R-342", OsTargetType::Lm5r342 },
        { "LM5R-342 / ZT-PLC", OsTargetType::ZtPlc }, // ZT-PLC is looked for first
        { "LM5R-341 LM5R-342", OsTargetType::Lm5r341 },
        { "zt-plc", OsTargetType::None }, // letter case counts
        { "RQ-CPU601", OsTargetType::None },
        { "", OsTargetType::None },
    };
    for (const Row& row : rows)
        EXPECT_EQ(TargetTypeFromText(row.text), row.type) << row.text;
}

// Texts are copied without a terminator at the block's fixed offsets. The part bytes are stored
// raw, so -1 becomes 0xFF and must read back as signed.
FileInfo InfoWith(const char* target, const char* version, signed char part, signed char parts)
{
    FileInfo info;
    info.present = true;
    info.fault = FileInfoFault::None;
    std::memcpy(info.block.bytes + FILE_INFO_TARGET_OFFSET, target, std::strlen(target));
    std::memcpy(info.block.bytes + FILE_INFO_VERSION_OFFSET, version, std::strlen(version));
    info.block.bytes[FILE_INFO_PART_OFFSET] = static_cast<BYTE>(part);
    info.block.bytes[FILE_INFO_PARTS_OFFSET] = static_cast<BYTE>(parts);
    return info;
}

// singlePart holds only for part 1 of 1. "2 of 3" and "-1 of 1" are not single parts, and the part
// numbers are printed signed.
TEST(DownloadFileInfo, ComposedTextTypeAndSinglePart)
{
    const FileInfoDisplay shown = DescribeFileInfo(InfoWith("LM5R-341", "V2.10", 1, 1), English);
    EXPECT_EQ(shown.text,
        "Targettype:\r\n    LM5R-341\r\n\r\nOS-Version in file:\r\n    V2.10\r\n\r\nPart: 1 of: 1\r\n\r\n");
    EXPECT_EQ(shown.targetType, OsTargetType::Lm5r341);
    EXPECT_TRUE(shown.singlePart);

    const FileInfoDisplay twoOfThree = DescribeFileInfo(InfoWith("ZT-PLC", "1.0", 2, 3), English);
    EXPECT_NE(twoOfThree.text.find("Part: 2 of: 3\r\n\r\n"), std::string::npos);
    EXPECT_EQ(twoOfThree.targetType, OsTargetType::ZtPlc);
    EXPECT_FALSE(twoOfThree.singlePart);

    // Part numbers are signed bytes.
    const FileInfoDisplay negative = DescribeFileInfo(InfoWith("CPU383", "", -1, 1), English);
    EXPECT_NE(negative.text.find("Part: -1 of: 1"), std::string::npos);
    EXPECT_FALSE(negative.singlePart);
}

TEST(DownloadFileInfo, GermanTextsAndAFileWithoutInformation)
{
    const auto german = [](UINT id) { return std::string(DownloadString(id, kLanguageGerman)); };
    const FileInfoDisplay shown = DescribeFileInfo(InfoWith("CPU383", "B1", 1, 2), german);
    EXPECT_EQ(
        shown.text, "Zieltyp:\r\n    CPU383\r\n\r\nFileversion:\r\n    B1\r\n\r\nTeil: 1 von: 2\r\n\r\n");

    // A default FileInfo, with no information present, yields the no-information text, type None
    // and not single part.
    const FileInfoDisplay none = DescribeFileInfo(FileInfo{}, german);
    EXPECT_EQ(none.text, "Die Datei enthält\r\nkeine Informationen\r\n\\über das Gerät!");
    EXPECT_EQ(none.targetType, OsTargetType::None);
    EXPECT_FALSE(none.singlePart);
}

// From the rows: the first flag disables all four commands. The second flag, with the first clear,
// disables only the two transfers. The device command needs the third flag. The card command also
// needs the fourth flag and a type other than ZT-PLC.
TEST(DownloadCommands, EnablingRules)
{
    struct Row {
        const char* name;
        CommandInputs in;
        CommandStates expected;
    };
    const Row rows[] = {
        { "no file", { false, false, false, false, OsTargetType::None }, { true, true, false, false } },
        { "single-part file", { false, false, true, true, OsTargetType::None }, { true, true, true, true } },
        { "part 2 of 3", { false, false, true, false, OsTargetType::Lm5r341 }, { true, true, true, false } },
        { "ZT-PLC single part", { false, false, true, true, OsTargetType::ZtPlc },
            { true, true, true, false } },
        { "busy", { false, true, true, true, OsTargetType::Cpu383 }, { true, true, false, false } },
        { "transfer running", { true, true, true, true, OsTargetType::Cpu383 },
            { false, false, false, false } },
        { "transfer running, not busy", { true, false, true, true, OsTargetType::None },
            { false, false, false, false } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandStates s = EnabledCommands(row.in);
        EXPECT_EQ(s.exit, row.expected.exit);
        EXPECT_EQ(s.osFile, row.expected.osFile);
        EXPECT_EQ(s.toDevice, row.expected.toDevice);
        EXPECT_EQ(s.toCard, row.expected.toCard);
    }
}

// The type picks the name: LM5R-341 gives lm5r_341.osx, LM5R-342 gives lm5r_342.osx, and CPU383 or
// None gives rqcpu601.osx. The name goes in the OS file's folder with that folder's case kept.
// Backslash paths split the same way, and a path without a folder gives the bare name.
TEST(DownloadCardFile, NameByTypeInTheOsFilesFolderWhichKeepsItsCase)
{
    struct Row {
        const char* osFile;
        OsTargetType type;
        const char* card;
    };
    const Row rows[] = {
        { "/home/Ann/OS/Lm5r.HEX", OsTargetType::Lm5r341, "/home/Ann/OS/lm5r_341.osx" },
        { "/home/Ann/OS/x.hex", OsTargetType::Lm5r342, "/home/Ann/OS/lm5r_342.osx" },
        { "/data/cpu.h86", OsTargetType::Cpu383, "/data/rqcpu601.osx" },
        { "/data/plain.hex", OsTargetType::None, "/data/rqcpu601.osx" },
        { "C:\\Projects\\OS\\a.hex", OsTargetType::None, "C:\\Projects\\OS\\rqcpu601.osx" },
        { "relative.hex", OsTargetType::None, "rqcpu601.osx" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(CardFilePathFor(row.osFile, row.type), row.card) << row.osFile;
}

// Command ids are 5000 plus the name's index. Index 1 repeats index 0 and is skipped, as are empty
// names. Index 4 repeats an earlier name but not its neighbour, so it stays, giving 5000, 5003,
// 5004 and 5007. Eight empty names give no entries.
TEST(DownloadRecentMenu, SkipsEmptyEntriesAndRepeatsOfThePreviousOne)
{
    const std::vector<std::string> names{ "/a/x.hex", "/a/x.hex", "", "/b/y.hex", "/a/x.hex", "", "",
        "/c/z.hex" };
    const std::vector<RecentMenuEntry> entries = RecentMenuEntries(names);
    ASSERT_EQ(entries.size(), 4u);
    const UINT commands[] = { 5000, 5003, 5004, 5007 };
    const char* texts[] = { "/a/x.hex", "/b/y.hex", "/a/x.hex", "/c/z.hex" };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].command, commands[i]);
        EXPECT_EQ(entries[i].text, texts[i]);
    }
    EXPECT_TRUE(RecentMenuEntries(std::vector<std::string>(8)).empty());
}

} // namespace
