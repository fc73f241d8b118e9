/*
 * Tests the link framing: EncodeFrame wraps a command and payload as one command byte, a
 * little-endian 32-bit length, the payload and a 32-bit checksum over everything before it, and
 * FrameReader rebuilds such frames from a byte stream and reports damage. ImageChecksum is checked
 * against a plain per-byte Adler-32 whose two sums start from the halves of 0xDEADBEEF, so any
 * faster way of summing in the real one must give the same result. The flash time-out, block count
 * and image header helpers are pinned by tables of sizes and their expected results.
 */
#include "LinkFrame.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

namespace {

// Adler-32 written out the long way, with the seed split into its two sums.
DWORD NaiveImageChecksum(const std::vector<BYTE>& data)
{
    // a starts at the low half and b at the high half, so empty input returns (0xDEAD << 16) |
    // 0xBEEF = 0xDEADBEEF, the value the checksum test expects. Both sums drop below 65521 at
    // every step, so the 64-bit sums cannot overflow.
    std::uint64_t a = 0xBEEF, b = 0xDEAD;
    for (BYTE byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return static_cast<DWORD>((b << 16) | a);
}

std::vector<BYTE> RandomBytes(std::size_t size, unsigned seed)
{
    // A fixed seed gives every run the same bytes, so a failure repeats. The low 8 bits of each
    // 32-bit draw become one byte.
    std::mt19937 random(seed);
    std::vector<BYTE> bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<BYTE>(random());
    return bytes;
}

TEST(LinkFrame, ConnectFrameHasTheKnownBytes)
{
    // Nine bytes: command 0x01, a four-byte zero length, then the four checksum bytes, with no
    // payload between them.
    const std::vector<BYTE> expected{ 0x01, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xBE, 0x99, 0x99 };
    EXPECT_EQ(EncodeFrame(CMD_CONNECT, {}), expected);
}

TEST(LinkFrame, ChecksumIsAdlerSeededWithDeadBeef)
{
    EXPECT_EQ(ImageChecksum(nullptr, 0), 0xDEADBEEFu);
    // Long enough to cross zlib's deferred-modulo run of 5552 bytes, and all 0xFF to stress it.
    for (const auto& data :
        { RandomBytes(1, 1), RandomBytes(5553, 2), RandomBytes(70000, 3), std::vector<BYTE>(20000, 0xFF) })
        EXPECT_EQ(ImageChecksum(data.data(), data.size()), NaiveImageChecksum(data))
            << "size " << data.size();
}

TEST(LinkFrame, FrameCarriesCommandLengthPayloadAndChecksum)
{
    const auto payload = RandomBytes(300, 4);
    const auto frame = EncodeFrame(CMD_DATA, payload);
    // Nine bytes of overhead: one command byte, four length bytes and four checksum bytes around
    // the 300 payload bytes, 309 in all.
    ASSERT_EQ(frame.size(), payload.size() + 9);
    EXPECT_EQ(frame[0], CMD_DATA);
    EXPECT_EQ(ReadLe32(&frame[1]), 300u);
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), frame.begin() + 5));
    // The checksum covers the command, the length and the payload, that is, every byte except its
    // own four at the end.
    const std::vector<BYTE> covered(frame.begin(), frame.end() - 4);
    EXPECT_EQ(ReadLe32(&frame[frame.size() - 4]), NaiveImageChecksum(covered));
}

TEST(LinkFrame, PayloadLimitIs8192Bytes)
{
    const std::vector<BYTE> largest(8192, 0x5A), tooLarge(8193, 0x5A);
    // 8192 + 9 = 8201. One byte more and the vector overload returns an empty frame instead.
    EXPECT_EQ(EncodeFrame(CMD_DATA, largest).size(), 8201u);
    EXPECT_TRUE(EncodeFrame(CMD_DATA, tooLarge).empty());
    // The buffer is filled with a marker, so any byte written for the refused payload would show
    // at out[0].
    std::vector<BYTE> out(8202, 0xEE);
    EXPECT_EQ(EncodeFrame(CMD_DATA, tooLarge.data(), 8193, out.data()), 0u);
    EXPECT_EQ(out[0], 0xEE) << "nothing may be written for a refused payload";
}

TEST(LinkFrame, ImageHeaderPayloadIsLittleEndianWithZeroReserved)
{
    BYTE out[16];
    // Only the two sizes are set. The other two fields are zero and come out as eight zero bytes
    // after the two little-endian sizes.
    EncodeImageHeader({ 0x11223344, 0xA0B0C0D0, 0, 0 }, out);
    const std::vector<BYTE> expected{ 0x44, 0x33, 0x22, 0x11, 0xD0, 0xC0, 0xB0, 0xA0, 0, 0, 0, 0, 0, 0, 0,
        0 };
    EXPECT_EQ(std::vector<BYTE>(out, out + 16), expected);
    const auto decoded = DecodeImageHeader(std::span<const BYTE>(out, 16));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->compressedSize, 0x11223344u);
    EXPECT_EQ(decoded->uncompressedSize, 0xA0B0C0D0u);
    // A span one byte short of the 16-byte payload decodes to nothing.
    EXPECT_FALSE(DecodeImageHeader(std::span<const BYTE>(out, 15)));
}

TEST(LinkFrame, FlashTimeout)
{
    struct Row {
        DWORD size;
        DWORD expected;
    };
    // The rows fit 2 × (2000 × (1 + size / 131072) + 10 × size) with integer division: 131071
    // keeps the base at 2000, 131072 raises it to 4000, and 1048576 gives 2 × (18000 + 10485760) =
    // 21007520.
    const Row rows[] = {
        { 0, 4000 }, { 131071, 2 * (2000 + 1310710) }, { 131072, 2 * (4000 + 1310720) },
        { 1048576, 21007520 },
        { 0xFFFFFFFFu, 0xFFFFFFFEu }, // would overflow; clamped short of an endless wait
    };
    for (const Row& row : rows)
        EXPECT_EQ(FlashTimeout(row.size), row.expected) << "size " << row.size;
}

TEST(LinkFrame, BlockCount)
{
    // Blocks are 4096 bytes and a partial block counts whole: 4097 needs 2, 1048576 needs 256, and
    // an empty stream needs none.
    const std::pair<DWORD, DWORD> rows[]
        = { { 0, 0 }, { 1, 1 }, { 4096, 1 }, { 4097, 2 }, { 8192, 2 }, { 1048576, 256 } };
    for (auto [size, blocks] : rows)
        EXPECT_EQ(BlockCount(size), blocks) << "size " << size;
}

TEST(FrameReader, ReassemblesFramesFedOneByteAtATime)
{
    const auto payload = RandomBytes(4096, 5);
    auto stream = EncodeFrame(CMD_DATA, payload);
    const auto flash = EncodeFrame(CMD_FLASH, {});
    // A second frame right behind the first checks that the reader starts cleanly on the byte
    // after a frame ends.
    stream.insert(stream.end(), flash.begin(), flash.end());

    FrameReader reader;
    std::vector<std::pair<BYTE, std::size_t>> frames;
    for (BYTE byte : stream) {
        std::size_t used = 0;
        // Fed one byte at a time, each call must consume its byte whether or not that byte
        // completes a frame.
        const auto result = reader.Feed(&byte, 1, used);
        EXPECT_EQ(used, 1u);
        ASSERT_NE(result, FrameReader::Result::BadChecksum);
        // Current() is read straight after Frame is returned, before the next Feed can begin
        // another frame.
        if (result == FrameReader::Result::Frame)
            frames.emplace_back(reader.Current().command, reader.Current().payload.size());
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], std::make_pair(BYTE{ CMD_DATA }, std::size_t{ 4096 }));
    EXPECT_EQ(frames[1], std::make_pair(BYTE{ CMD_FLASH }, std::size_t{ 0 }));
}

TEST(FrameReader, StopsAfterEachFrameInABuffer)
{
    auto stream = EncodeFrame(CMD_CONNECT, {});
    const auto header = EncodeFrame(CMD_DATA, std::vector<BYTE>(16, 0));
    stream.insert(stream.end(), header.begin(), header.end());
    FrameReader reader;
    std::size_t used = 0;
    ASSERT_EQ(reader.Feed(stream.data(), stream.size(), used), FrameReader::Result::Frame);
    // Feed stops at the end of the first frame, 9 bytes for an empty connect frame, and reports in
    // used how far it got. The caller passes the rest in a new call.
    EXPECT_EQ(used, 9u);
    EXPECT_EQ(reader.Current().command, CMD_CONNECT);
    std::size_t more = 0;
    ASSERT_EQ(reader.Feed(stream.data() + used, stream.size() - used, more), FrameReader::Result::Frame);
    EXPECT_EQ(reader.Current().payload.size(), 16u);
}

TEST(FrameReader, ReportsDamage)
{
    struct Row {
        const char* name;
        std::vector<BYTE> bytes;
        FrameReader::Result expected;
    };
    auto flipped = EncodeFrame(CMD_DATA, RandomBytes(100, 6));
    // Offset 50 lies inside the 100-byte payload, which starts after the five prefix bytes.
    flipped[50] ^= 0x01;
    auto badSum = EncodeFrame(CMD_CONNECT, {});
    // Flips the top bit of the last checksum byte and leaves the command, length and payload
    // intact.
    badSum[8] ^= 0x80;
    // In the first BadLength row the length bytes read little-endian as 0x2001 = 8193, one past
    // the 8192 limit. The NeedMore row claims 16 bytes and stops after its prefix.
    const Row rows[] = {
        { "payload bit flipped", flipped, FrameReader::Result::BadChecksum },
        { "checksum byte wrong", badSum, FrameReader::Result::BadChecksum },
        // Reported after the five prefix bytes, without waiting for the claimed payload.
        { "length beyond the largest payload", { 0x02, 0x01, 0x20, 0x00, 0x00 },
            FrameReader::Result::BadLength },
        { "length of 4 GiB", { 0x02, 0xFF, 0xFF, 0xFF, 0xFF }, FrameReader::Result::BadLength },
        { "prefix only", { 0x02, 0x10, 0x00, 0x00, 0x00 }, FrameReader::Result::NeedMore },
    };
    // A fresh reader for each row, so state left over from one damaged stream cannot affect the
    // next.
    for (const Row& row : rows) {
        FrameReader reader;
        std::size_t used = 0;
        EXPECT_EQ(reader.Feed(row.bytes.data(), row.bytes.size(), used), row.expected) << row.name;
    }
}

} // namespace
