/*
 * Tests line decoding, the line check, the record reader and the whole-text check with tables of
 * cases. The decode cases give the exact bytes and sum expected, including lines that break the
 * format, since DecodeHexLine never rejects a line. The check cases pin down which fault wins, and
 * the text cases pin down the reported line number.
 */
#include "HexRecord.h"
#include "HexRecordReader.h"
#include "OsFileCheck.h"
#include "hex_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The bytes a record would send, as a vector for comparison.
std::vector<BYTE> Sent(const HexRecord& record, std::size_t length)
{
    return { record.bytes, record.bytes + length };
}

struct DecodeCase {
    const char* name;
    std::string line;
    std::vector<BYTE> sent;
};

// Lets the test framework print a case by its name instead of its bytes.
void PrintTo(const DecodeCase& row, std::ostream* out)
{
    *out << row.name;
}

class DecodeHexLineTest : public testing::TestWithParam<DecodeCase> { };

TEST_P(DecodeHexLineTest, GivesTheBytesToSend)
{
    HexRecord record;
    // Leftovers of a longer record must not leak into the next one.
    std::fill(std::begin(record.bytes), std::end(record.bytes), BYTE{ 0xEE });
    const std::size_t length = DecodeHexLine(GetParam().line, record);
    EXPECT_EQ(Sent(record, length), GetParam().sent);
    EXPECT_EQ(record.SendLength(), length);
    // The last expected byte of each case is the sum.
    EXPECT_EQ(record.Sum(), GetParam().sent.back());
    for (std::size_t i = length; i < HEX_RECORD_CAPACITY; ++i)
        ASSERT_EQ(record.bytes[i], 0) << "byte " << i;
}

std::vector<BYTE> ShortLineOfFullCount()
{
    // Count 0xFF with only one data byte present: the rest reads as 0, nothing overruns.
    std::vector<BYTE> sent = { 0xFF, 0x00, 0x00, 0x00, 0xAB };
    sent.resize(4 + 255, 0);
    // 0xFF + 0xAB is 0x1AA, and the cast keeps 0xAA.
    sent.push_back(static_cast<BYTE>(0xFF + 0xAB));
    return sent;
}

INSTANTIATE_TEST_SUITE_P(Lines, DecodeHexLineTest,
    testing::Values(DecodeCase{ "DataRecordWithCarriageReturn", ":0400100001020304E2\r",
                        { 0x04, 0x00, 0x10, 0x00, 1, 2, 3, 4, 0x1E } },
        DecodeCase{ "EndRecord", ":00000001FF", { 0x00, 0x00, 0x00, 0x01, 0x01 } },
        DecodeCase{ "LowerCaseDigits", ":04abcd00deadbeefe2",
            { 0x04, 0xAB, 0xCD, 0x00, 0xDE, 0xAD, 0xBE, 0xEF, 0xB4 } },
        DecodeCase{
            "MarkIsNotExamined", "X0400100001020304E2", { 0x04, 0x00, 0x10, 0x00, 1, 2, 3, 4, 0x1E } },
        DecodeCase{ "EndRecordDataIsNotRead", ":02123401AABB", { 0x02, 0x12, 0x34, 0x01, 0x49 } },
        DecodeCase{
            "ExtendedLinearAddress", ":020000040800F2", { 0x02, 0x00, 0x00, 0x04, 0x08, 0x00, 0x0E } },
        DecodeCase{ "FieldStopsAtNonDigit", ":1G000000", { 0x01, 0x00, 0x00, 0x00, 0x00, 0x01 } },
        DecodeCase{ "FieldWithoutDigitsIsZero", ":G4001000AA", { 0x00, 0x00, 0x10, 0x00, 0x10 } },
        DecodeCase{
            "DataByteStopsAtNonDigit", ":0200000071Z8", { 0x02, 0x00, 0x00, 0x00, 0x71, 0x00, 0x73 } },
        DecodeCase{ "EmptyLine", "", { 0x00, 0x00, 0x00, 0x00, 0x00 } },
        DecodeCase{ "CountBeyondTheLine", ":FF000000AB", ShortLineOfFullCount() }),
    [](const testing::TestParamInfo<DecodeCase>& row) { return std::string(row.param.name); });

struct CheckCase {
    const char* name;
    std::string line;
    HexFault fault;
};

void PrintTo(const CheckCase& row, std::ostream* out)
{
    *out << row.name;
}

class CheckHexLineTest : public testing::TestWithParam<CheckCase> { };

TEST_P(CheckHexLineTest, FindsTheFault)
{
    EXPECT_EQ(CheckHexLine(GetParam().line), GetParam().fault) << HexFaultText(CheckHexLine(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(Lines, CheckHexLineTest,
    testing::Values(CheckCase{ "Valid", ":0400100001020304E2", HexFault::None },
        CheckCase{ "ValidWithCarriageReturn", ":0400100001020304E2\r", HexFault::None },
        CheckCase{ "ValidLowerCase", ":0400100001020304e2", HexFault::None },
        CheckCase{ "ValidEnd", ":00000001FF", HexFault::None }, CheckCase{ "Blank", "", HexFault::BlankLine },
        CheckCase{ "OnlyCarriageReturn", "\r", HexFault::BlankLine },
        CheckCase{ "NoMark", "0400100001020304E2", HexFault::NoRecordMark },
        CheckCase{ "Space", ":04001000 1020304E2", HexFault::NotHexDigit },
        CheckCase{ "LetterG", ":0400100001020G04E2", HexFault::NotHexDigit },
        CheckCase{ "TwoCarriageReturns", ":0400100001020304E2\r\r", HexFault::NotHexDigit },
        CheckCase{ "OddLength", ":0400100001020304E", HexFault::OddLength },
        CheckCase{ "ShorterThanCount", ":040010000102E2", HexFault::Truncated },
        CheckCase{ "ShorterThanHeader", ":0000", HexFault::Truncated },
        CheckCase{ "LongerThanCount", ":0400100001020304E2FF", HexFault::TooLong },
        CheckCase{ "ChecksumOffByOne", ":0400100001020304E3", HexFault::BadChecksum },
        CheckCase{ "FlippedDataDigit", ":0400100001020314E2", HexFault::BadChecksum }),
    [](const testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });

TEST(HexRecordReader, HandsOutEveryLineInFileOrderIncludingThoseBehindTheEndRecord)
{
    const std::string text = JoinCrLf(
        { ":020000040800F2", HexLine(0x0000, 0, { 1, 2 }), ":00000001FF", HexLine(0x0010, 0, { 9 }) });
    HexRecordReader reader(Bytes(text));
    std::vector<std::pair<BYTE, std::size_t>> seen; // type and send length
    while (const std::size_t length = reader.Next())
        seen.emplace_back(reader.Record().Type(), length);
    EXPECT_EQ(seen, (std::vector<std::pair<BYTE, std::size_t>>{ { 4, 7 }, { 0, 7 }, { 1, 5 }, { 0, 6 } }));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.Record().Data()[0], 9) << "the record stays as it was at the end";
}

TEST(HexRecordReader, ReadsALastLineWithoutLineFeed)
{
    const std::string text = HexLine(0, 0, { 7 }) + "\n:00000001FF";
    HexRecordReader reader(Bytes(text));
    // A data record with one byte gives 4 + 1 + 1 = 6, and the end record without a line feed
    // still gives 5.
    ASSERT_EQ(reader.Next(), 6u);
    ASSERT_EQ(reader.Next(), 5u);
    EXPECT_EQ(reader.Record().Type(), HEX_TYPE_END);
    EXPECT_EQ(reader.Position(), text.size());
    EXPECT_EQ(reader.Next(), 0u);
}

TEST(HexRecordReader, ReadsAVeryLongLineWithoutOverrun)
{
    // Far longer than any record; the line is read whole and only its fields are decoded.
    const std::string text = ":10000000" + std::string(5000, 'A') + "\n:00000001FF\n";
    HexRecordReader reader(Bytes(text));
    // Count 0x10 gives 4 + 16 + 1 = 21; the surplus digits are never decoded.
    ASSERT_EQ(reader.Next(), 21u);
    EXPECT_EQ(reader.Record().Data()[15], 0xAA);
    EXPECT_EQ(reader.Next(), 5u);
}

TEST(HexRecordReader, PositionBehindTheEndIsTheEnd)
{
    const std::string text = ":00000001FF\r\n";
    // The constructor clamps 1000 to the text size.
    HexRecordReader reader(Bytes(text), 1000);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.Next(), 0u);
}

struct FileCheckCase {
    const char* name;
    std::string text;
    HexFault fault;
    DWORD line;
};

void PrintTo(const FileCheckCase& row, std::ostream* out)
{
    *out << row.name;
}

class CheckHexTextTest : public testing::TestWithParam<FileCheckCase> { };

TEST_P(CheckHexTextTest, ReportsTheFirstFaultAndItsLine)
{
    const HexFileCheck check = CheckHexText(Bytes(GetParam().text));
    EXPECT_EQ(check.fault, GetParam().fault) << HexFaultText(check.fault);
    EXPECT_EQ(check.line, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Texts, CheckHexTextTest,
    testing::Values(
        FileCheckCase{ "Valid", JoinCrLf({ HexLine(0, 0, { 1, 2, 3 }), ":00000001FF" }), HexFault::None, 0 },
        FileCheckCase{
            "ValidWithoutFinalLineFeed", HexLine(0, 0, { 1 }) + "\n:00000001FF", HexFault::None, 0 },
        FileCheckCase{ "CutAtALineEnd", JoinCrLf({ HexLine(0, 0, { 1 }), HexLine(1, 0, { 2 }) }),
            HexFault::MissingEndRecord, 0 },
        FileCheckCase{ "CutInsideALine", JoinCrLf({ HexLine(0, 0, { 1, 2, 3 }) }) + ":0300030004",
            HexFault::Truncated, 2 },
        FileCheckCase{ "CorruptSecondLine",
            JoinCrLf({ HexLine(0, 0, { 1 }), ":01000100X2FC", ":00000001FF" }), HexFault::NotHexDigit, 2 },
        FileCheckCase{
            "BlankLineBetween", JoinCrLf({ HexLine(0, 0, { 1 }), "", ":00000001FF" }), HexFault::None, 0 },
        FileCheckCase{
            "FinalEmptyLine", HexLine(0, 0, { 1 }) + "\r\n:00000001FF\r\n\r\n", HexFault::None, 0 },
        FileCheckCase{
            "FinalCarriageReturn", HexLine(0, 0, { 1 }) + "\r\n:00000001FF\r\n\r", HexFault::None, 0 },
        FileCheckCase{
            "BlankLinesWithLineFeedsOnly", HexLine(0, 0, { 1 }) + "\n\n:00000001FF\n\n", HexFault::None, 0 },
        FileCheckCase{ "BadLineBehindABlankLineKeepsItsNumber",
            JoinCrLf({ HexLine(0, 0, { 1 }), "", ":01000100X2FC", ":00000001FF" }), HexFault::NotHexDigit,
            3 },
        FileCheckCase{ "OnlyBlankLines", "\r\n\r\n", HexFault::MissingEndRecord, 0 },
        FileCheckCase{ "NotHexAtAll", "hello world\n", HexFault::NoRecordMark, 1 }),
    [](const testing::TestParamInfo<FileCheckCase>& row) { return std::string(row.param.name); });

} // namespace
