/*
 * Runs whole OS file texts through CheckOsFile, fed with the file information that ReadFileInfo
 * reads from the same bytes. A table pairs each text with the line numbers expected as bad,
 * whether the end record is missing, whether sending is blocked, whether the findings are clean,
 * and the fault and line the first finding names. A second test checks that the listed bad lines
 * stop at a limit while the count still covers all of them.
 */
#include "OsFileCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Views the string's characters as bytes without copying, so the span is only valid while the
// string lives.
std::span<const BYTE> Bytes(const std::string& text)
{
    return { reinterpret_cast<const BYTE*>(text.data()), text.size() };
}

OsFileFindings Check(const std::string& text)
{
    // Both calls read the same string, so the information and the check describe the same text.
    return CheckOsFile(Bytes(text), ReadFileInfo(Bytes(text)));
}

// An extended address record first: a file without information records.
constexpr char kAddress[] = ":020000040000FA\r\n";
constexpr char kData[] = ":0400100001020304E2\r\n";
constexpr char kEnd[] = ":00000001FF\r\n";

TEST(OsFileCheck, FindsEveryBadLineAndAMissingEnd)
{
    struct Row {
        const char* what;
        std::string text;
        std::vector<DWORD> badLines;
        bool missingEnd;
        bool blocks;
        bool clean;
        HexFileCheck first; // what the program's warning names
    };
    const Row rows[] = {
        { "clean", std::string(kAddress) + kData + kEnd, {}, false, false, true, {} },
        { "last line without line feed", std::string(kAddress) + kData + ":00000001FF", {}, false, false,
            true, {} },
        { "cut short", std::string(kAddress) + kData + kData, {}, true, true, false,
            { HexFault::MissingEndRecord, 0 } },
        { "two bad checksums",
            std::string(kAddress) + ":0400100001020304E3\r\n" + kData + ":0400100001020304E0\r\n" + kEnd,
            { 2, 4 }, false, true, false, { HexFault::BadChecksum, 2 } },
        { "blank line only warns", std::string(kAddress) + "\r\n" + kEnd, { 2 }, false, false, false, {} },
        { "bad line behind a blank line is still found",
            std::string(kAddress) + "\r\n" + "04001000\r\n" + kEnd, { 2, 3 }, false, true, false,
            { HexFault::NoRecordMark, 3 } },
        { "text that is no HEX", "hello\nworld\n", { 1, 2 }, true, true, false,
            { HexFault::NoRecordMark, 1 } },
        // A data record first announces information, but the file ends before the fourth record.
        { "information cut short", std::string(kData) + kEnd, {}, false, false, false, {} },
        { "digits behind the checksum", std::string(kAddress) + ":0400100001020304E2FF\r\n" + kEnd, { 2 },
            false, true, false, { HexFault::TooLong, 2 } },
        { "count larger than the digits", std::string(kAddress) + ":0800100001020304E2\r\n" + kEnd, { 2 },
            false, true, false, { HexFault::Truncated, 2 } },
    };
    for (const Row& row : rows) {
        // Every row runs inside this one test, so the row's name is attached to any failure
        // message.
        SCOPED_TRACE(row.what);
        const OsFileFindings findings = Check(row.text);
        std::vector<DWORD> lines;
        for (const OsBadLine& bad : findings.badLines)
            lines.push_back(bad.line);
        EXPECT_EQ(lines, row.badLines);
        EXPECT_EQ(findings.missingEndRecord, row.missingEnd);
        EXPECT_EQ(findings.BlocksSending(), row.blocks);
        EXPECT_EQ(findings.Clean(), row.clean);
        // This holds for every row: the description is empty exactly when the findings are clean.
        EXPECT_EQ(DescribeFindings(findings).empty(), findings.Clean());
        EXPECT_EQ(findings.FirstFault().fault, row.first.fault);
        EXPECT_EQ(findings.FirstFault().line, row.first.line);
    }
}

TEST(OsFileCheck, ListsTheFirstBadLinesAndCountsTheRest)
{
    std::string text = kAddress;
    for (int i = 0; i < 25; ++i)
        text += ":0400100001020304E3\r\n";
    text += kEnd;
    const OsFileFindings findings = Check(text);
    EXPECT_EQ(findings.badLineCount, 25u);
    // ASSERT rather than EXPECT, because the description checks below read the list's first and
    // last entries.
    ASSERT_EQ(findings.badLines.size(), OsFileFindings::kListedLines);
    const std::vector<std::string> lines = DescribeFindings(findings);
    EXPECT_EQ(lines.front(), "line 2: checksum mismatch");
    // The closing line counts only the bad lines beyond the listed ones, so its number is 25 minus
    // kListedLines.
    EXPECT_EQ(lines.back(), "... 5 more bad lines");
}

} // namespace
