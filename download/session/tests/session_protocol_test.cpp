// Request bytes and reply checks of the controller session.
#include "SessionProtocol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Narrows each int to a BYTE, so expected bytes can be written as plain literals such as 0x92 or
// 0x34.
SessionBytes Bytes(std::initializer_list<int> values)
{
    SessionBytes bytes;
    for (int v : values)
        bytes.push_back(static_cast<BYTE>(v));
    return bytes;
}

// Appends the characters of text after the header; callers give text an explicit length, so a
// trailing zero such as the one in "metrics\0" is part of the expected bytes.
SessionBytes WithText(SessionBytes head, const std::string& text)
{
    head.insert(head.end(), text.begin(), text.end());
    return head;
}

} // namespace

TEST(SessionRequests, DeviceRequestsHaveTheirExactBytes)
{
    // The five-byte header 0x92 0 0 0 0 is followed by the command word and its zero: 5 + 8 = 13
    // bytes here, and 5 + 10 = 15 for sysupdate.
    EXPECT_EQ(DeviceInfoFirstRequest(), WithText(Bytes({ 0x92, 0, 0, 0, 0 }), std::string("metrics\0", 8)));
    EXPECT_EQ(DeviceInfoFirstRequest().size(), 13u);
    EXPECT_EQ(UpdateRequest(), WithText(Bytes({ 0x92, 0, 0, 0, 0 }), std::string("sysupdate\0", 10)));
    EXPECT_EQ(UpdateRequest().size(), 15u);
    // A continuation sets byte 1 to 1 and carries the part number low byte first in bytes 3 and 4:
    // 0x1234 becomes 0x34, 0x12.
    EXPECT_EQ(DeviceInfoNextRequest(5), Bytes({ 0x92, 1, 0, 5, 0 }));
    EXPECT_EQ(DeviceInfoNextRequest(0x1234), Bytes({ 0x92, 1, 0, 0x34, 0x12 }));
}

TEST(SessionRequests, CardFirstRequestPadsTheNameToAnEvenField)
{
    // The field holds the name and one zero, rounded up to an even length: "ab" needs 3 and gets
    // 4, "rqcpu601.osx" needs 13 and gets 14, and the empty name still gets 2.
    const struct {
        const char* name;
        std::size_t field;
    } rows[] = {
        { "a", 2 }, // name and zero fill the field exactly
        { "ab", 4 }, // an odd length with the zero rounds up
        { "rqcpu601.osx", 14 },
        { "", 2 },
    };
    const SessionBytes block = { 1, 2, 3 };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SessionBytes r = CardFirstRequest(row.name, block, false);
        // Six header bytes, the name field, then the block: for "ab" that is 6 + 4 + 3 = 13 bytes;
        // bytes 2 and 3 hold the block length and bytes 4 and 5 the field length, both low byte
        // first.
        ASSERT_EQ(r.size(), 6 + row.field + block.size());
        EXPECT_EQ(r[0], 0x2F);
        EXPECT_EQ(r[1], 0);
        EXPECT_EQ(r[2] | (r[3] << 8), 3);
        EXPECT_EQ(static_cast<std::size_t>(r[4] | (r[5] << 8)), row.field);
        EXPECT_EQ(std::string(r.begin() + 6, r.begin() + 6 + static_cast<long>(std::string(row.name).size())),
            row.name);
        for (std::size_t i = 6 + std::string(row.name).size(); i < 6 + row.field; ++i)
            EXPECT_EQ(r[i], 0) << "fill byte " << i;
        EXPECT_EQ(SessionBytes(r.end() - 3, r.end()), block);
    }
}

TEST(SessionRequests, CardRequestsCarryTheMoreFlagAndLength)
{
    const SessionBytes full(kCardBlockSize, 0xAB);
    const SessionBytes first = CardFirstRequest("x.osx", full, true);
    // "x.osx" plus its zero is 6, already even, so the field adds 6; byte 1 is the more flag and
    // bytes 2 and 3 give 4000.
    ASSERT_EQ(first.size(), 6 + 6 + kCardBlockSize);
    EXPECT_EQ(first[1], 1);
    EXPECT_EQ(first[2] | (first[3] << 8), 4000);

    // A continuation has only a four-byte header of 0x30, the more flag and the length; an empty
    // last block is that header with length zero.
    const SessionBytes next = CardNextRequest(full, true);
    ASSERT_EQ(next.size(), 4 + kCardBlockSize);
    EXPECT_EQ(next[0], 0x30);
    EXPECT_EQ(next[1], 1);
    EXPECT_EQ(next[2] | (next[3] << 8), 4000);

    EXPECT_EQ(CardNextRequest({}, false), Bytes({ 0x30, 0, 0, 0 }));
}

TEST(SessionRequests, RequestsBeyondTheControllersLimitAreNotBuilt)
{
    const SessionBytes full(kCardBlockSize, 1);
    const SessionBytes tooLarge(kCardBlockSize + 1, 1);
    EXPECT_TRUE(CardFirstRequest("x", tooLarge, false).empty());
    EXPECT_TRUE(CardNextRequest(tooLarge, false).empty());
    // 6 + 994 + 4000 is the largest first request.
    EXPECT_EQ(CardFirstRequest(std::string(993, 'n'), full, true).size(), kCardFirstRequestLimit);
    EXPECT_TRUE(CardFirstRequest(std::string(994, 'n'), full, true).empty());
}

TEST(SessionRequests, CardFileNameDropsEitherFolderSeparator)
{
    // The name is whatever follows the last slash or backslash; a path ending in a separator
    // yields an empty name.
    EXPECT_EQ(CardFileName("/home/u/os/rqcpu601.osx"), "rqcpu601.osx");
    EXPECT_EQ(CardFileName("c:\\os\\lm5r_341.osx"), "lm5r_341.osx");
    EXPECT_EQ(CardFileName("plain.osx"), "plain.osx");
    EXPECT_EQ(CardFileName("dir/"), "");
}

TEST(DeviceInfoReply, PartsAreReadFromTheirOffsets)
{
    // Byte 0 is a status, byte 3 equal to 3 means more parts follow, byte 5 gives the part count,
    // and the line starts at byte 7 and ends at the first zero or the reply's end; a reply under
    // six bytes yields the defaults.
    const struct {
        const char* what;
        SessionBytes reply;
        bool more;
        int count;
        std::string line;
    } rows[] = {
        { "first of several",
            WithText(Bytes({ 0, 0, 0, 3, 0, 1, 0 }), std::string("Processor Type: RQ-CPU601\0", 26)), true, 1,
            "Processor Type: RQ-CPU601" },
        { "last part", WithText(Bytes({ 0, 0, 0, 0, 0, 5, 0 }), std::string("MMC: none\0", 10)), false, 5,
            "MMC: none" },
        { "byte 3 other than 3 ends", WithText(Bytes({ 0, 0, 0, 1, 0, 2, 0 }), std::string("x\0", 2)), false,
            2, "x" },
        { "line without its zero ends at the reply", WithText(Bytes({ 0, 0, 0, 3, 0, 2, 0 }), "abc"), true, 2,
            "abc" },
        { "text stops at the first zero", WithText(Bytes({ 0, 0, 0, 3, 0, 2, 0 }), std::string("ab\0cd", 5)),
            true, 2, "ab" },
        { "no text at all", Bytes({ 0, 0, 0, 3, 0, 7, 0 }), true, 7, "" },
        { "long line", WithText(Bytes({ 0, 0, 0, 3, 0, 9, 0 }), std::string(5000, 'L') + '\0' + "tail"), true,
            9, std::string(5000, 'L') },
        { "error status keeps the layout", Bytes({ 9, 0, 0, 0, 0, 0, 0, 0 }), false, 0, "" },
        { "six bytes", Bytes({ 0, 0, 0, 3, 0, 7 }), true, 7, "" },
        { "too short for byte 5", Bytes({ 0, 0, 0, 3, 0 }), false, 0, "" },
        { "empty", Bytes({}), false, 0, "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const DeviceInfoPart part = ReadDeviceInfoReply(row.reply);
        EXPECT_EQ(part.morePartsFollow, row.more);
        EXPECT_EQ(part.partCount, row.count);
        EXPECT_EQ(part.line, row.line);
    }
}

TEST(DeviceInfoReply, LinesNameTheDeviceAndItsVersion)
{
    // A Processor Type line sets the name to the text after its last blank; a Version operating
    // system line sets the version to the text two characters past its last colon, empty when
    // fewer remain; other lines change nothing.
    const struct {
        const char* line;
        const char* name;
        const char* version;
    } rows[] = {
        { "Processor Type: RQ-CPU601", "RQ-CPU601", "-" },
        { "Processor Type: LM5R 342B", "342B", "-" }, // the text after the last blank
        { "Processor Type: ", "", "-" },
        { "Version operating system: V4.01", "-", "V4.01" },
        { "Version operating system: build: V2", "-", "V2" }, // after the last colon
        { "Version operating system:", "-", "" }, // nothing after the colon
        { "Version operating system:x", "-", "" }, // one character: not two after the colon
        { "Version operating system", "-", "" },
        { "Serial number: 77", "-", "-" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        DeviceIdentity identity{ "-", "-" };
        TakeDeviceInfoLine(row.line, identity);
        EXPECT_EQ(identity.name, row.name);
        EXPECT_EQ(identity.osVersion, row.version);
    }
}

TEST(CardReply, OnlyAZeroFirstByteIsAccepted)
{
    // A reply is accepted only when it has a first byte and that byte is zero, so an empty reply
    // is refused.
    EXPECT_TRUE(CardReplyAccepted(Bytes({ 0, 0 })));
    EXPECT_TRUE(CardReplyAccepted(Bytes({ 0 })));
    EXPECT_FALSE(CardReplyAccepted(Bytes({ 5, 0 })));
    EXPECT_FALSE(CardReplyAccepted(Bytes({ 0xFF })));
    EXPECT_FALSE(CardReplyAccepted(Bytes({})));
}
