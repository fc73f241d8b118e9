// The bytes of the font and text download: header and data packets as the controller reads
// them, the block arithmetic of a file, and replies (good, refused, short) with their messages.
#include <targetpages/fonttext/panel_packets.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(PanelPackets, HeaderCarriesCommandSizeAndTheNameWithItsTerminator)
{
    // The size 1025 is 0x0401 and goes out low byte first as 0x01, 0x04; the name length 7 counts
    // the characters but not the zero that follows them.
    EXPECT_EQ(BuildHeaderPacket(FontFileCommand, 1025, "Big.xft"),
        (Bytes{ 0x5A, 1, 1, 0, 0x01, 0x04, 7, 0, 'B', 'i', 'g', '.', 'x', 'f', 't', 0 }));
    // Only the low 16 bits of a size go out.
    EXPECT_EQ(BuildHeaderPacket(TextDatabaseCommand, 0x12345, "t"),
        (Bytes{ 0x5B, 1, 1, 0, 0x45, 0x23, 1, 0, 't', 0 }));
    // A 300-character name is cut to 255 characters: the length field reads 255, the packet is 9
    // bytes plus those 255, and its last byte is still the terminating zero.
    const std::string longName(300, 'n');
    const Bytes cut = BuildHeaderPacket(FontFileCommand, 0, longName);
    EXPECT_EQ(cut.size(), 9u + 255u);
    EXPECT_EQ(cut[6] | (cut[7] << 8), 255);
    EXPECT_EQ(cut.back(), 0);
}

TEST(PanelPackets, DataPacketHoldsCountDataAndFourTrailingBytes)
{
    const Bytes data{ 1, 2, 3 };
    EXPECT_EQ(BuildDataPacket(FontFileCommand, false, 2, data),
        (Bytes{ 0x5A, 0, 2, 0, 3, 0, 1, 2, 3, 0, 0, 0, 0 }));
    // Byte 1 carries the flag and bytes 2 and 3 the number, low byte first, so 0x0102 puts 1 in
    // byte 3, just as 2 put 2 in byte 2 above.
    EXPECT_EQ(BuildDataPacket(TextDatabaseCommand, true, 0x0102, data)[1], 1);
    EXPECT_EQ(BuildDataPacket(TextDatabaseCommand, true, 0x0102, data)[3], 1);
    // 1500 bytes are cut to 1024, so the packet is those 1024 plus 6 leading and 4 trailing bytes;
    // with no data only those 10 remain.
    const Bytes full(1500, 0xAB);
    const Bytes packet = BuildDataPacket(FontFileCommand, true, 3, full);
    EXPECT_EQ(packet.size(), 1024u + 10u) << "at most 1024 data bytes";
    EXPECT_EQ(packet[4] | (packet[5] << 8), 1024);
    EXPECT_EQ(BuildDataPacket(FontFileCommand, false, 2, {}).size(), 10u);
}

TEST(PanelPackets, BlocksOfAFile)
{
    // Sizes count in 1024-byte blocks, rounded up, taken from the size's low 16 bits: 65536 gives
    // 0 and 65536 + 1025 gives 2, the same as 1025.
    const std::vector<std::pair<std::uint32_t, std::uint16_t>> cases
        = { { 0, 0 }, { 1, 1 }, { 1024, 1 }, { 1025, 2 }, { 65535, 64 }, { 65536, 0 }, { 65536 + 1025, 2 } };
    for (const auto& [size, blocks] : cases)
        EXPECT_EQ(BlockCountOf(size), blocks) << size;
}

TEST(PanelPackets, RepliesAndTheirMessages)
{
    struct Case {
        Bytes reply;
        bool accepted;
        unsigned string;
    };
    // A first byte of 0 accepts, even in a one-byte reply; a refusal is 1, 0 and then a code, low
    // byte first, so 0x04, 0x04 is 1028. Bytes after the code are ignored. Unlisted codes, any
    // other first bytes and replies shorter than four bytes all give string 13.
    const std::vector<Case> cases = {
        { { 0, 0, 0, 0 }, true, 0 },
        { { 0 }, true, 0 },
        { { 1, 0, 0x04, 0x04 }, false, 18 }, // 1028: not in HALT
        { { 1, 0, 0x13, 0x04 }, false, 7 },
        { { 1, 0, 0x14, 0x04 }, false, 8 },
        { { 1, 0, 0x15, 0x04 }, false, 9 },
        { { 1, 0, 0x16, 0x04 }, false, 10 },
        { { 1, 0, 0x17, 0x04 }, false, 11 },
        { { 1, 0, 0x18, 0x04 }, false, 12 },
        { { 1, 0, 0x19, 0x04 }, false, 14 },
        { { 1, 0, 0x1A, 0x04 }, false, 15 },
        { { 1, 0, 0x1B, 0x04, 0xFF }, false, 16 },
        { { 1, 0, 0x06, 0x04 }, false, 13 }, // 1030 is not listed
        { { 7, 9, 0, 0 }, false, 13 },
        { { 1, 0, 0x04 }, false, 13 }, // too short to hold a code
        { {}, false, 13 },
    };
    for (const Case& c : cases) {
        const TransferReply reply = ReadTransferReply(c.reply);
        EXPECT_EQ(reply.accepted, c.accepted) << c.reply.size();
        if (!c.accepted) {
            // Only refusals carry a message, so accepted replies check nothing more.
            EXPECT_EQ(ErrorStringFor(reply.errorCode), c.string) << c.reply.size();
        }
    }
}

} // namespace
