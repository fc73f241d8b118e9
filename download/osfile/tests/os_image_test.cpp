/*
 * Loads OS files from a scratch folder into OsImage and checks how the image hands out records for
 * a serial transfer. ReadInfo leaves the cursor at the data start, and each NextRecord call
 * exposes the current record and its sum until it returns 0. Parametrised suites cover HEX and H86
 * files with and without an information block, and each load failure, which must leave the image
 * empty. Further tests pin the record count's 16-bit wrap, its counting of every colon, and that
 * broken or non-HEX text is decoded rather than rejected.
 */
#include "OsImage.h"
#include "hex_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What a serial transfer would send: every record from the cursor to the end.
std::vector<std::vector<BYTE>> SendAll(OsImage& image)
{
    // Collects copies of the records until the first NextRecord that returns 0. Each non-zero
    // length is the number of bytes copied from the current record.
    std::vector<std::vector<BYTE>> sent;
    while (const std::size_t length = image.NextRecord()) {
        sent.emplace_back(image.CurrentRecord().bytes, image.CurrentRecord().bytes + length);
        // The last byte of every sent record must equal RecordSum, so the sum travels as the
        // record's final byte.
        EXPECT_EQ(image.RecordSum(), sent.back().back());
    }
    return sent;
}

const std::vector<std::string> kBody = { ":020000040800F2", ":0400100001020304E2", ":00000001FF" };
// One vector per line of kBody, in the order sent, each ending in its sum byte.
const std::vector<std::vector<BYTE>> kBodySent = {
    { 0x02, 0x00, 0x00, 0x04, 0x08, 0x00, 0x0E },
    { 0x04, 0x00, 0x10, 0x00, 1, 2, 3, 4, 0x1E },
    { 0x00, 0x00, 0x00, 0x01, 0x01 },
};

// Takes a by value, so the caller's vector is untouched and the copy is returned with b appended.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct FileCase {
    const char* name;
    const char* fileName;
    std::vector<std::string> lines;
    bool info;
};

// Lets gtest print a case by its name instead of dumping its fields.
void PrintTo(const FileCase& row, std::ostream* out)
{
    *out << row.name;
}

class OsImageFiles : public testing::TestWithParam<FileCase> { };

TEST_P(OsImageFiles, SendsTheRecordsBehindTheInformationInFileOrder)
{
    ScratchFolder folder;
    // Lines are joined with CR LF, so Length must equal the whole text's size with line ends
    // included.
    const std::string text = JoinCrLf(GetParam().lines);
    OsImage image;
    ASSERT_TRUE(image.Load(folder.Write(GetParam().fileName, text)));
    EXPECT_EQ(image.Length(), text.size());
    EXPECT_EQ(image.RecordCount(), GetParam().lines.size()) << "information records count too";

    const FileInfo& info = image.ReadInfo();
    EXPECT_EQ(info.present, GetParam().info);
    EXPECT_EQ(image.Cursor(), image.DataStart());
    // The same three body records come out with and without information, so information lines are
    // never sent.
    EXPECT_EQ(SendAll(image), kBodySent);

    // A second transfer starts again at the data start.
    image.Rewind();
    // The second transfer must match the first exactly, so Rewind returns to the data start and
    // not to the file's first line.
    EXPECT_EQ(SendAll(image), kBodySent);
}

INSTANTIATE_TEST_SUITE_P(Files, OsImageFiles,
    testing::Values(
        FileCase{ "HexWithInformation", "os.hex", Concat(InfoLines("LM5R-341", "V1.0", 1, 1), kBody), true },
        FileCase{ "H86WithInformation", "os.h86", Concat(InfoLines("CPU383", "V2", 1, 2), kBody), true },
        FileCase{ "HexWithoutInformation", "plain.hex", kBody, false },
        FileCase{ "H86WithoutInformation", "plain.h86", kBody, false }),
    [](const testing::TestParamInfo<FileCase>& row) { return std::string(row.param.name); });

TEST(OsImage, LinesBehindTheEndRecordAreSentToo)
{
    ScratchFolder folder;
    OsImage image;
    // The end record comes first, yet sending does not stop there: both lines are handed out, the
    // second with 9 bytes.
    ASSERT_TRUE(image.Load(folder.Write("os.hex", JoinCrLf({ ":00000001FF", ":0400100001020304E2" }))));
    image.ReadInfo();
    const auto sent = SendAll(image);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].size(), 9u);
}

TEST(OsImage, RecordCountWrapsAtSixteenBits)
{
    ScratchFolder folder;
    std::string text;
    const std::string line = HexLine(0, 0, { 0x55 }) + "\r\n";
    // Reserving once spares 65538 appends from repeated reallocation.
    text.reserve((65536 + 2) * line.size());
    for (int i = 0; i < 65536 + 2; ++i)
        text += line;
    OsImage image;
    ASSERT_TRUE(image.Load(folder.Write("big.hex", text)));
    // 65536 + 2 records are counted as 2, so the count is kept modulo 65536.
    EXPECT_EQ(image.RecordCount(), 2);
    // Only the progress range is affected: every record is still handed out.
    image.ReadInfo();
    std::size_t records = 4; // the first four were taken for information
    while (image.NextRecord() != 0)
        ++records;
    EXPECT_EQ(records, 65536u + 2);
}

TEST(OsImage, CountsEveryColonNotOnlyRecordMarks)
{
    ScratchFolder folder;
    OsImage image;
    ASSERT_TRUE(image.Load(folder.Write("os.hex", JoinCrLf({ ":00000001FF", "comment: x:y" }))));
    // Three colons: the record mark, plus two inside the comment line.
    EXPECT_EQ(image.RecordCount(), 3);
}

struct LoadFailureCase {
    const char* name;
    OsFileFailure failure;
    unsigned message;
};

void PrintTo(const LoadFailureCase& row, std::ostream* out)
{
    *out << row.name;
}

class OsImageLoadFailure : public testing::TestWithParam<LoadFailureCase> { };

// Builds a path whose Load fails with the given failure. Any other value gives a path that does
// not exist.
std::string PrepareFailure(const ScratchFolder& folder, OsFileFailure failure)
{
    switch (failure) {
    case OsFileFailure::Empty:
        return folder.Write("empty.hex", "");
    case OsFileFailure::TooLarge: {
        // A sparse file beyond what the 32-bit length holds; nothing is read.
        std::string path = folder.Write("huge.hex", ":");
        // 0x100000010 is 2^32 + 16 bytes, past the largest value a 32-bit length holds.
        std::filesystem::resize_file(path, 0x100000010ull);
        return path;
    }
    default:
        return folder.PathOf("missing.hex");
    }
}

TEST_P(OsImageLoadFailure, FailsWithItsCodeAndReleasesThePreviousFile)
{
    ScratchFolder folder;
    OsImage image;
    // A good file is loaded first, so the test shows that the failing Load drops it.
    ASSERT_TRUE(image.Load(folder.Write("good.hex", JoinCrLf(kBody))));
    EXPECT_FALSE(image.Load(PrepareFailure(folder, GetParam().failure)));
    EXPECT_EQ(image.LastFailure(), GetParam().failure);
    EXPECT_EQ(OsFileFailureMessage(image.LastFailure()), GetParam().message);
    EXPECT_FALSE(image.IsLoaded());
    EXPECT_EQ(image.Length(), 0u);
    EXPECT_EQ(image.RecordCount(), 0);
    // ReadInfo must be harmless on the empty image, and NextRecord must give 0.
    image.ReadInfo();
    EXPECT_EQ(image.NextRecord(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Failures, OsImageLoadFailure,
    testing::Values(LoadFailureCase{ "Missing", OsFileFailure::CannotOpen, 108 },
        LoadFailureCase{ "Empty", OsFileFailure::Empty, 109 },
        LoadFailureCase{ "TooLarge", OsFileFailure::TooLarge, 110 }),
    [](const testing::TestParamInfo<LoadFailureCase>& row) { return std::string(row.param.name); });

TEST(OsImage, AFolderCannotBeOpened)
{
    ScratchFolder folder;
    OsImage image;
    // The path exists but is a directory, so opening it as a file fails.
    EXPECT_FALSE(image.Load(folder.Path().string()));
    EXPECT_EQ(image.LastFailure(), OsFileFailure::CannotOpen);
}

TEST(OsImage, AnUnreadableFileCannotBeOpened)
{
    // Root ignores permission bits, so the load would succeed and the test would show nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads files without read permission";
    ScratchFolder folder;
    const std::string path = folder.Write("locked.hex", JoinCrLf(kBody));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    OsImage image;
    EXPECT_FALSE(image.Load(path));
    EXPECT_EQ(image.LastFailure(), OsFileFailure::CannotOpen);
}

TEST(OsImage, CheckReportsTheFirstBrokenLineWithoutStoppingTheReader)
{
    ScratchFolder folder;
    OsImage image;
    ASSERT_TRUE(image.Load(
        folder.Write("bad.hex", JoinCrLf({ ":020000040800F2", ":04001000010203", ":00000001FF" }))));
    const HexFileCheck check = image.Check();
    EXPECT_EQ(check.fault, HexFault::Truncated);
    EXPECT_EQ(check.line, 2u);
    // The reader still decodes as far as the rules go; the missing data bytes read as 0.
    image.ReadInfo();
    // The second record sent has 0 for its last data byte, and its sum byte differs from the
    // complete record's.
    EXPECT_EQ(SendAll(image)[1], (std::vector<BYTE>{ 0x04, 0x00, 0x10, 0x00, 1, 2, 3, 0, 0x1A }));
}

TEST(OsImage, NotAHexFileIsDecodedNotRejected)
{
    ScratchFolder folder;
    OsImage image;
    ASSERT_TRUE(image.Load(folder.Write("notes.txt", "hello\nworld\n")));
    // "hello" reads as a data record (count 0xE, the rest no digits), so the first lines are
    // taken for information; the finding tells that it is no real block.
    EXPECT_EQ(image.ReadInfo().fault, FileInfoFault::MissingRecords);
    EXPECT_EQ(image.Check().fault, HexFault::NoRecordMark);
    // The text has no colon at all, so the count is 0 even though records were decoded.
    EXPECT_EQ(image.RecordCount(), 0);
}

} // namespace
