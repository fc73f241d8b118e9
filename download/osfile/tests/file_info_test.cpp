/*
 * Tests that ReadFileInfo reads the target type, version and part numbers from the first four
 * records, and how it handles no information, long, short, missing and corrupt records, and empty
 * text. Each text is built with the fixture and usually followed by a small body so the reader
 * sees records behind the block.
 */
#include "FileInfoBlock.h"
#include "hex_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The body starts with an extended linear address record, so a text of only the body has no
// information records.
std::vector<std::string> WithBody(std::vector<std::string> lines)
{
    lines.push_back(":020000040800F2");
    lines.push_back(HexLine(0, 0, { 0xAA, 0xBB }));
    lines.push_back(":00000001FF");
    return lines;
}

TEST(ReadFileInfo, ReadsTextsAndNumbersFromTheFirstFourRecords)
{
    const std::vector<std::string> info = InfoLines("LM5R-341", "V2.17 build 5", 1, 1);
    const std::string text = JoinCrLf(WithBody(info));
    const FileInfo read = ReadFileInfo(Bytes(text));
    EXPECT_TRUE(read.present);
    EXPECT_EQ(read.fault, FileInfoFault::None);
    EXPECT_EQ(read.block.TargetTypeText(), "LM5R-341");
    EXPECT_EQ(read.block.VersionText(), "V2.17 build 5");
    EXPECT_EQ(read.block.PartNumber(), 1);
    EXPECT_EQ(read.block.NumberOfParts(), 1);
    EXPECT_TRUE(read.block.IsSinglePart());
    // The data starts right behind the four information lines and their CR LF endings.
    EXPECT_EQ(read.dataStart, JoinCrLf(info).size());
}

TEST(ReadFileInfo, PartNumbersAreSignedBytes)
{
    // -3 is stored as the byte 0xFD and must read back as -3, not 253.
    const std::string text = JoinCrLf(WithBody(InfoLines("ZT-PLC", "1", 2, -3)));
    const FileInfo read = ReadFileInfo(Bytes(text));
    EXPECT_EQ(read.block.PartNumber(), 2);
    EXPECT_EQ(read.block.NumberOfParts(), -3);
    EXPECT_FALSE(read.block.IsSinglePart());
}

TEST(ReadFileInfo, AFirstRecordOtherThanDataMeansNoInformation)
{
    // The first record has type 04, so the whole block stays zero and the data starts at 0.
    const std::string text = JoinCrLf(WithBody({}));
    const FileInfo read = ReadFileInfo(Bytes(text));
    EXPECT_FALSE(read.present);
    EXPECT_EQ(read.fault, FileInfoFault::Absent);
    EXPECT_EQ(read.dataStart, 0u);
    EXPECT_EQ(std::vector<BYTE>(std::begin(read.block.bytes), std::end(read.block.bytes)),
        std::vector<BYTE>(64, 0));
}

TEST(ReadFileInfo, TextFieldsWithoutZeroStopAtTheirFieldEnd)
{
    // Both texts fill their fields with no zero behind them, so the read must stop at the field
    // end instead of running into the next field.
    const std::string target(32, 'T');
    const std::string version(30, 'V');
    const std::string text = JoinCrLf(WithBody(InfoLines(target, version, 7, 8)));
    const FileInfo read = ReadFileInfo(Bytes(text));
    EXPECT_EQ(read.block.TargetTypeText(), target);
    EXPECT_EQ(read.block.VersionText(), version);
}

TEST(ReadFileInfo, DoesNotOverrunTheBlockWithLongRecords)
{
    // Four records of 40 bytes each would write 80 bytes into each half.
    std::vector<std::string> lines;
    for (BYTE r = 0; r < 4; ++r)
        lines.push_back(HexLine(r, 0, std::vector<BYTE>(40, static_cast<BYTE>('a' + r))));
    const std::string text = JoinCrLf(WithBody(lines));
    const FileInfo read = ReadFileInfo(Bytes(text));
    EXPECT_TRUE(read.present);
    EXPECT_EQ(read.fault, FileInfoFault::UnevenRecords);
    // Records 3 and 4 start again at offset 32: record 3 covers it to the end.
    EXPECT_EQ(read.block.TargetTypeText(), std::string(32, 'a'));
    // Byte 62 comes from record 3, whose bytes are all 'c'.
    EXPECT_EQ(read.block.PartNumber(), 'c');
    EXPECT_EQ(read.dataStart, JoinCrLf(lines).size());
}

TEST(ReadFileInfo, ShortRecordsLeaveZerosAndAreReported)
{
    std::vector<std::string> lines;
    // With one byte per record, records 1 and 2 start the target text and records 3 and 4 start
    // the version text, the rest stays zero.
    for (BYTE r = 0; r < 4; ++r)
        lines.push_back(HexLine(r, 0, { static_cast<BYTE>('A' + r) }));
    const FileInfo read = ReadFileInfo(Bytes(JoinCrLf(WithBody(lines))));
    EXPECT_EQ(read.fault, FileInfoFault::UnevenRecords);
    EXPECT_EQ(read.block.TargetTypeText(), "AB");
    EXPECT_EQ(read.block.VersionText(), "CD");
}

TEST(ReadFileInfo, AFileEndingBeforeTheFourthRecordTakesNoStaleData)
{
    const std::vector<std::string> info = InfoLines("CPU383", "V1", 1, 1);
    // Only records 1 and 2 are present, so the version half must stay empty and the data start at
    // the text end.
    const std::string text = JoinCrLf({ info[0], info[1] });
    const FileInfo read = ReadFileInfo(Bytes(text));
    EXPECT_TRUE(read.present);
    EXPECT_EQ(read.fault, FileInfoFault::MissingRecords);
    EXPECT_EQ(read.block.TargetTypeText(), "CPU383");
    EXPECT_EQ(read.block.VersionText(), "") << "record 2's data must not be taken again for records 3 and 4";
    EXPECT_EQ(read.dataStart, text.size());
}

TEST(ReadFileInfo, ReportsACorruptInformationLine)
{
    std::vector<std::string> info = InfoLines("LM5R-342", "V3", 1, 1);
    // Flipping the last digit changes the checksum by one, so the line sum is no longer 0 while
    // the data still reads.
    info[2].back() = info[2].back() == '0' ? '1' : '0'; // spoil the checksum
    const FileInfo read = ReadFileInfo(Bytes(JoinCrLf(WithBody(info))));
    EXPECT_TRUE(read.present);
    EXPECT_EQ(read.fault, FileInfoFault::CorruptRecord);
    // The text is still read from the block even with a corrupt line.
    EXPECT_EQ(read.block.TargetTypeText(), "LM5R-342");
}

TEST(ReadFileInfo, EmptyTextHasNoInformation)
{
    const FileInfo read = ReadFileInfo({});
    EXPECT_FALSE(read.present);
    EXPECT_EQ(read.dataStart, 0u);
}

} // namespace
