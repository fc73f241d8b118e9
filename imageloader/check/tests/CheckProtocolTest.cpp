// The request bytes for the identification file and the parsing of untrusted replies.
#include "CheckProtocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Builds a read reply: the status, a zero, the contents length as two little-endian bytes, two
// zeros, then contents counting up from fill. For example, ReadReply(0, 300) gives 306 bytes with
// length bytes 0x2C and 0x01.
std::vector<BYTE> ReadReply(BYTE status, std::size_t contents, BYTE fill = 0x5A)
{
    std::vector<BYTE> reply
        = { status, 0, static_cast<BYTE>(contents), static_cast<BYTE>(contents >> 8), 0, 0 };
    for (std::size_t i = 0; i < contents; ++i)
        reply.push_back(static_cast<BYTE>(fill + i));
    return reply;
}

} // namespace

// The request is 33 bytes: the service code, a zero, the length 29 (28 name characters plus the
// terminator) as two bytes, then the name, with its zero at index 32.
TEST(CheckProtocol, RequestCarriesServiceCodeLengthAndTerminatedName)
{
    for (CheckStep service : { CHECK_STEP_FILE_INFO, CHECK_STEP_READ_FILE }) {
        const HwIdentRequest request = MakeHwIdentRequest(service);
        EXPECT_EQ(request[0], static_cast<BYTE>(service));
        EXPECT_EQ(request[1], 0);
        EXPECT_EQ(request[2], 29);
        EXPECT_EQ(request[3], 0);
        EXPECT_EQ(std::memcmp(request.data() + 4, "disk_sys\\project\\HWIdent.bin", 28), 0);
        EXPECT_EQ(request[32], 0) << "the name ends with its zero byte at the last position";
    }
}

TEST(CheckProtocol, FileInfoReplyNeedsStatusZero)
{
    EXPECT_TRUE(FileInfoReplyOk(std::vector<BYTE>{ 0, 0, 128, 0, 0, 0 }));
    EXPECT_TRUE(FileInfoReplyOk(std::vector<BYTE>{ 0 }));
    EXPECT_FALSE(FileInfoReplyOk(std::vector<BYTE>{ 1, 0, 0, 0, 0, 0 }));
    EXPECT_FALSE(FileInfoReplyOk(std::vector<BYTE>{ 0xFF }));
    EXPECT_FALSE(FileInfoReplyOk(std::vector<BYTE>{})) << "an empty reply is no success";
}

TEST(CheckProtocol, ReadReplyAcceptsOnlyStatusZeroWithWholeIdentification)
{
    struct Case {
        const char* what;
        std::vector<BYTE> reply;
        bool ok;
    };
    // 134 bytes is the 6-byte head plus the 128 identification bytes; anything shorter fails.
    const Case cases[] = {
        { "exactly 134 bytes", ReadReply(0, 128), true },
        { "longer file, first 128 bytes kept", ReadReply(0, 300), true },
        { "one byte short", ReadReply(0, 127), false },
        { "head only", ReadReply(0, 0), false },
        { "status byte only", { 0 }, false },
        { "empty", {}, false },
        { "error status with contents", ReadReply(1, 128), false },
    };
    for (const Case& c : cases) {
        HwIdent ident;
        // 0xEE marks untouched bytes, so the checks below show whether the reply's contents were
        // copied.
        ident.fill(0xEE);
        EXPECT_EQ(ReadHwIdentReply(c.reply, ident), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(ident[0], 0x5A) << c.what;
            EXPECT_EQ(ident[127], static_cast<BYTE>(0x5A + 127)) << c.what;
        } else {
            EXPECT_EQ(ident[0], 0xEE) << c.what << ": a failed read leaves the identification alone";
        }
    }
}
