/*
 * Writes OS files in their memory-card form with WriteOsxFile and compares the result byte for
 * byte. The expected layout is a little-endian stamp, the file's total length, the 64-byte
 * information block when the text carries one, the records, and the stamp again at the end.
 * Further tests cover the OsImage wrapper, which stamps with the system's millisecond tick count
 * and leaves the transfer cursor where it was. They also cover the failures, which must leave no
 * new or half-written file behind.
 */
#include "OsImage.h"
#include "OsxFile.h"
#include "hex_fixture.h"

#include <platform/base.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

void Append(std::vector<BYTE>& out, std::initializer_list<BYTE> bytes)
{
    out.insert(out.end(), bytes);
}

void AppendLittleEndian(std::vector<BYTE>& out, DWORD value)
{
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    Append(out,
        { static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24) });
}

DWORD LittleEndianAt(const std::vector<BYTE>& bytes, std::size_t offset)
{
    // The top byte is widened to DWORD before its shift, because a byte promoted to int and
    // shifted by 24 can reach the sign bit.
    return static_cast<DWORD>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16
        | static_cast<DWORD>(bytes[offset + 3]) << 24);
}

const std::vector<std::string> kBody
    = { ":020000040800F2", HexLine(0x0010, 0, { 0x11, 0x22, 0x33 }), ":02123401AABB" };

std::vector<BYTE> ExpectedBody()
{
    std::vector<BYTE> body;
    Append(body, { 0x02, 0x00, 0x00, 0x04, 0x08, 0x00 });
    Append(body, { 0x03, 0x00, 0x10, 0x00, 0x11, 0x22, 0x33 });
    Append(body, { 0x00, 0x12, 0x34, 0x01 }); // the end record with a zero count, whatever its line says
    return body;
}

TEST(OsxFile, LayoutWithInformationByteForByte)
{
    ScratchFolder folder;
    const std::vector<std::string> info = InfoLines("LM5R-341", "V1.2", 1, 1);
    std::vector<std::string> lines = info;
    lines.insert(lines.end(), kBody.begin(), kBody.end());
    const std::string path = folder.PathOf("lm5r_341.osx");
    ASSERT_EQ(WriteOsxFile(path, Bytes(JoinCrLf(lines)), 0x12345678), OsFileFailure::None);

    std::vector<BYTE> expected;
    AppendLittleEndian(expected, 0x12345678);
    // The header's 8 bytes (stamp and length), the 64-byte block, the 17 body bytes from
    // ExpectedBody (6 + 7 + 4) and the 4-byte closing stamp: 93 in all.
    AppendLittleEndian(expected, 8 + 64 + 17 + 4);
    std::vector<BYTE> block(64, 0);
    // The name starts the block, the version starts at offset 32, and the two numbers fill the
    // last two bytes. Everything else stays zero.
    std::copy_n("LM5R-341", 8, block.begin());
    std::copy_n("V1.2", 4, block.begin() + 32);
    block[62] = 1;
    block[63] = 1;
    expected.insert(expected.end(), block.begin(), block.end());
    const std::vector<BYTE> body = ExpectedBody();
    expected.insert(expected.end(), body.begin(), body.end());
    AppendLittleEndian(expected, 0x12345678);
    EXPECT_EQ(ReadAll(path), expected);
}

TEST(OsxFile, LayoutWithoutInformationStartsWithTheFirstRecord)
{
    ScratchFolder folder;
    const std::string path = folder.PathOf("rqcpu601.osx");
    ASSERT_EQ(WriteOsxFile(path, Bytes(JoinCrLf(kBody)), 0xA1B2C3D4), OsFileFailure::None);

    std::vector<BYTE> expected;
    AppendLittleEndian(expected, 0xA1B2C3D4);
    // There is no information here, so there is no 64-byte block: 8 + 17 + 4 = 29.
    AppendLittleEndian(expected, 8 + 17 + 4);
    const std::vector<BYTE> body = ExpectedBody();
    expected.insert(expected.end(), body.begin(), body.end());
    AppendLittleEndian(expected, 0xA1B2C3D4);
    EXPECT_EQ(ReadAll(path), expected);
}

TEST(OsxFile, ImageStampsWithTheTickCountAndKeepsItsCursor)
{
    ScratchFolder folder;
    std::vector<std::string> lines = InfoLines("CPU383", "V9", 1, 1);
    lines.insert(lines.end(), kBody.begin(), kBody.end());
    OsImage image;
    ASSERT_TRUE(image.Load(folder.Write("os.hex", JoinCrLf(lines))));
    image.ReadInfo();
    // One record is taken before writing, so the test can show the write leaves the cursor alone.
    ASSERT_EQ(image.NextRecord(), 7u);
    const std::size_t cursor = image.Cursor();

    // The stamp is the system's millisecond tick count, not a count of this process's own.
    const auto systemTicks = [] {
        timespec now{};
        clock_gettime(CLOCK_BOOTTIME, &now);
        return static_cast<DWORD>(
            (static_cast<std::uint64_t>(now.tv_sec) * 1000u + now.tv_nsec / 1000000u) & 0xFFFFFFFFu);
    };
    const DWORD before = systemTicks();
    ASSERT_TRUE(image.WriteOsxFile(folder.PathOf("card.osx")));
    const DWORD after = systemTicks();

    const std::vector<BYTE> written = ReadAll(folder.PathOf("card.osx"));
    ASSERT_EQ(written.size(), 8u + 64 + 17 + 4);
    const DWORD stamp = LittleEndianAt(written, 0);
    EXPECT_EQ(LittleEndianAt(written, written.size() - 4), stamp);
    // Unsigned differences keep the check true even if the tick count wraps between before and
    // after.
    EXPECT_LE(stamp - before, after - before);
    // The length field holds the size of the whole card file, stamps included.
    EXPECT_EQ(LittleEndianAt(written, 4), written.size());
    EXPECT_EQ(image.Cursor(), cursor);
    EXPECT_EQ(image.NextRecord(), 8u) << "the transfer goes on where it was";
}

TEST(OsxFile, ReplacesAnOlderFile)
{
    ScratchFolder folder;
    // The file must end up exactly 29 bytes, so nothing of the older 1000 bytes may remain.
    const std::string path = folder.Write("card.osx", std::string(1000, 'x'));
    ASSERT_EQ(WriteOsxFile(path, Bytes(JoinCrLf(kBody)), 1), OsFileFailure::None);
    EXPECT_EQ(ReadAll(path).size(), 8u + 17 + 4);
}

TEST(OsxFile, CannotCreateInAMissingFolderAndLeavesNothing)
{
    ScratchFolder folder;
    const std::string path = (folder.Path() / "no-such-folder" / "card.osx").string();
    EXPECT_EQ(WriteOsxFile(path, Bytes(JoinCrLf(kBody)), 1), OsFileFailure::CannotCreate);
    // Nothing may be left in the scratch folder, not even a temporary file.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(OsxFile, CannotCreateOverAFolderAndLeavesNoTemporary)
{
    ScratchFolder folder;
    // A folder occupies the target name, so the finished file cannot take its place.
    std::filesystem::create_directory(folder.Path() / "card.osx");
    EXPECT_EQ(
        WriteOsxFile(folder.PathOf("card.osx"), Bytes(JoinCrLf(kBody)), 1), OsFileFailure::CannotCreate);
    // Only the blocking folder remains, so any temporary written beside it was removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(OsxFile, ImageWithoutFileReportsNotLoaded)
{
    ScratchFolder folder;
    OsImage image;
    EXPECT_FALSE(image.WriteOsxFile(folder.PathOf("card.osx")));
    EXPECT_EQ(image.LastFailure(), OsFileFailure::NotLoaded);
    EXPECT_FALSE(std::filesystem::exists(folder.PathOf("card.osx")));
}

TEST(OsxFile, AWriteFailingHalfWayLeavesTheOlderFileAndNoHalfFile)
{
    ScratchFolder folder;
    const std::string path = folder.Write("card.osx", "older");
    std::vector<std::string> lines;
    // 2000 records of 16 data bytes make a card file far larger than the 4 KiB limit set below.
    for (int i = 0; i < 2000; ++i)
        lines.push_back(HexLine(static_cast<WORD>(i * 16), 0, std::vector<BYTE>(16, 0x5A)));
    lines.push_back(":00000001FF");
    const std::string text = JoinCrLf(lines);

    // A file-size limit in a child process makes the disk "full" after 4 KiB.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{ 4096, 4096 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(static_cast<int>(WriteOsxFile(path, Bytes(text), 1)));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(static_cast<OsFileFailure>(WEXITSTATUS(status)), OsFileFailure::WriteFailed);
    // The older file keeps its content after the failed write.
    EXPECT_EQ(ReadAll(path), (std::vector<BYTE>{ 'o', 'l', 'd', 'e', 'r' }));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

} // namespace
