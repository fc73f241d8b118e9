// The stored forms of the CAN settings: what a page reads from its entries and writes back.
#include <targetpages/canlink/can_words.h>

#include <gtest/gtest.h>

namespace {

TEST(RoutingWord, EncodesTheNodeIdWithTheRoutingFlagAsSigned16Bits)
{
    struct Case {
        const char* name;
        bool routing;
        LONG nodeId;
        const char* stored;
    };
    // Routing sets bit 15 and the result prints as a signed 16-bit number: 0x8000 | 5 is 32773,
    // shown as 32773 - 65536 = -32763. A typed 0x12345 keeps only 0x2345, which is 9029.
    const Case cases[] = {
        { "routing off keeps the node id", false, 5, "5" },
        { "routing on sets bit 15", true, 5, "-32763" },
        { "highest node id with routing", true, 127, "-32641" },
        { "a typed id beyond 16 bits keeps its low 16 bits", false, 0x12345, "9029" },
        { "a negative typed id is its 16-bit value", false, -1, "-1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeRoutingWord(c.routing, c.nodeId), c.stored);
    }
}

TEST(RoutingWord, DecodesBit15AndTheLowByte)
{
    struct Case {
        LONG stored;
        bool routing;
        int nodeId;
    };
    // Routing is bit 15 whether the text was stored signed or unsigned, so 32773 and -32763 both
    // decode to routing with id 5. The node id is only the low byte, so 0x1FF drops bit 8 and
    // gives 0xFF.
    const Case cases[] = { { -32763, true, 5 }, { 5, false, 5 }, { 32773, true, 5 }, { 0, false, 0 },
        { 0x1FF, false, 0xFF } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const RoutingWord word = DecodeRoutingWord(c.stored);
        EXPECT_EQ(word.routing, c.routing);
        EXPECT_EQ(word.nodeId, c.nodeId);
    }
}

TEST(GlideNetWord, EncodesAsUnsigned32BitDecimal)
{
    // On is bit 31, remote run bit 30 and send I/O bit 29, with the id in the low bits. All three
    // with id 3 make 0xE0000003, printed unsigned as 3758096387.
    EXPECT_EQ(EncodeGlideNetWord(true, false, false, 1), "2147483649");
    EXPECT_EQ(EncodeGlideNetWord(true, true, false, 1), "3221225473");
    EXPECT_EQ(EncodeGlideNetWord(false, false, true, 8), "536870920");
    EXPECT_EQ(EncodeGlideNetWord(false, false, false, 1), "1");
    EXPECT_EQ(EncodeGlideNetWord(true, true, true, 3), "3758096387");
}

TEST(GlideNetWord, DecodesWhatTheEncoderWrote)
{
    // The page reads entries with 32-bit wrap-around: 3221225473 reads as a negative number.
    const GlideNetWord word = DecodeGlideNetWord(static_cast<LONG>(3221225473u));
    EXPECT_TRUE(word.on);
    EXPECT_TRUE(word.remoteRun);
    EXPECT_FALSE(word.sendIo);
    EXPECT_EQ(word.id, 1);
    const GlideNetWord off = DecodeGlideNetWord(0x20000007);
    EXPECT_FALSE(off.on);
    EXPECT_FALSE(off.remoteRun);
    EXPECT_TRUE(off.sendIo);
    EXPECT_EQ(off.id, 7);
}

TEST(ParticipantWord, SevenFourBitFieldsFromTheLowestUp)
{
    // Field k sits in bits 4k to 4k+3, so 0x432 (1074) holds 2, 3 and 4 in the first three fields
    // and 0 in the rest.
    const ParticipantFields fields = DecodeParticipantWord(0x432);
    EXPECT_EQ(fields, (ParticipantFields{ 2, 3, 4, 0, 0, 0, 0 }));
    EXPECT_EQ(EncodeParticipantWord(fields), "1074");
    EXPECT_EQ(DecodeParticipantWord(0), ParticipantFields{});
    const ParticipantFields full{ 2, 3, 4, 5, 6, 7, 8 };
    EXPECT_EQ(EncodeParticipantWord(full), std::to_string(0x8765432));
    EXPECT_EQ(DecodeParticipantWord(0x8765432), full);
    EXPECT_EQ(EncodeParticipantWord({}), "0");
}

} // namespace
