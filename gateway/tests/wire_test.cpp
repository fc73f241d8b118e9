// Framing and payload decoding of the service messages, fed the way a socket delivers them.
#include <gateway/wire.h>

#include <gtest/gtest.h>

using namespace gateway::wire;

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    // Each int is narrowed to a byte, so values above 255 would wrap; the tests pass only 0 to
    // 255.
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

} // namespace

TEST(FrameDecoder, DeliversFramesFedOneByteAtATime)
{
    // Two frames sent back to back and fed one byte at a time; after each byte, every complete
    // frame is drained, so each frame appears on its last byte and nothing stays buffered.
    const auto first = EncodeFrame(MessageType::ServiceReply, Bytes({ 0, 1, 2, 3 }));
    const auto second = EncodeFrame(MessageType::SymbolResult, EncodeSymbolResult({ SymbolOp::Login, 1 }));
    std::vector<std::uint8_t> stream = first;
    stream.insert(stream.end(), second.begin(), second.end());

    FrameDecoder decoder;
    std::vector<Message> got;
    for (std::uint8_t b : stream) {
        decoder.Feed(&b, 1);
        Message m;
        while (decoder.Next(m) == FrameDecoder::Status::Frame)
            got.push_back(m);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, MessageType::ServiceReply);
    EXPECT_EQ(got[0].payload, Bytes({ 0, 1, 2, 3 }));
    EXPECT_EQ(got[1].type, MessageType::SymbolResult);
    const auto result = DecodeSymbolResult(got[1].payload);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->op, SymbolOp::Login);
    EXPECT_EQ(result->result, 1u);
    EXPECT_EQ(decoder.Buffered(), 0u);
}

TEST(FrameDecoder, PassesServiceBytesThroughUnchanged)
{
    // Byte 2 holds 29, the 28-character name plus a terminator; the name runs from offset 4 to 31,
    // which leaves byte 32 zero.
    std::vector<std::uint8_t> request(33, 0);
    request[0] = 0x31;
    request[2] = 29;
    const std::string name = "disk_sys\\project\\HWIdent.bin";
    std::copy(name.begin(), name.end(), request.begin() + 4);
    const auto frame = EncodeFrame(MessageType::ServiceRequest, request);
    // The frame is a 4-byte length whose first byte here is 34, then the type byte (0x11 for
    // ServiceRequest), then the 33 payload bytes, 38 bytes in all; the length counts the type byte
    // and the payload.
    ASSERT_EQ(frame.size(), 4u + 1u + 33u);
    EXPECT_EQ(frame[0], 34); // length counts the type byte
    EXPECT_EQ(frame[4], 0x11);
    FrameDecoder decoder;
    decoder.Feed(frame.data(), frame.size());
    Message m;
    ASSERT_EQ(decoder.Next(m), FrameDecoder::Status::Frame);
    EXPECT_EQ(m.payload, request);
}

struct BadFrame {
    const char* what;
    std::vector<std::uint8_t> bytes;
};

TEST(FrameDecoder, RefusesMalformedFramesAndStaysFailed)
{
    // A zero length leaves no room for a type byte; the other cases exceed the size limit, name a
    // type the decoder does not know, or use type zero.
    const std::vector<BadFrame> cases = {
        { "empty frame", Bytes({ 0, 0, 0, 0 }) },
        { "length just above the limit", Bytes({ 0x01, 0x00, 0x01, 0x00, 0x91 }) },
        { "length of four gigabytes", Bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0x91 }) },
        { "unknown message type", Bytes({ 1, 0, 0, 0, 0x7F }) },
        { "type zero", Bytes({ 2, 0, 0, 0, 0x00, 0x00 }) },
    };
    for (const BadFrame& c : cases) {
        SCOPED_TRACE(c.what);
        FrameDecoder decoder;
        decoder.Feed(c.bytes.data(), c.bytes.size());
        Message m;
        EXPECT_EQ(decoder.Next(m), FrameDecoder::Status::Error);
        EXPECT_FALSE(decoder.Error().empty());
        // A valid frame afterwards must not be taken: the stream has lost its framing.
        const auto good = EncodeFrame(MessageType::ServiceReply, Bytes({ 0 }));
        // After an error the decoder refuses even a valid frame, because the stream's framing is
        // lost.
        decoder.Feed(good.data(), good.size());
        EXPECT_EQ(decoder.Next(m), FrameDecoder::Status::Error);
    }
}

TEST(FrameDecoder, WaitsForTheRestOfAShortFrame)
{
    const auto frame = EncodeFrame(MessageType::ServiceReply, std::vector<std::uint8_t>(1000, 7));
    FrameDecoder decoder;
    // With one byte of a 1000-byte payload still missing, the decoder reports NeedMore, and the
    // frame completes when that byte arrives.
    decoder.Feed(frame.data(), frame.size() - 1);
    Message m;
    EXPECT_EQ(decoder.Next(m), FrameDecoder::Status::NeedMore);
    decoder.Feed(&frame.back(), 1);
    ASSERT_EQ(decoder.Next(m), FrameDecoder::Status::Frame);
    EXPECT_EQ(m.payload.size(), 1000u);
}

TEST(FrameDecoder, AcceptsTheLargestAllowedFrame)
{
    const auto frame
        = EncodeFrame(MessageType::ServiceReply, std::vector<std::uint8_t>(kMaxMessageSize - 1, 1));
    FrameDecoder decoder;
    decoder.Feed(frame.data(), frame.size());
    Message m;
    ASSERT_EQ(decoder.Next(m), FrameDecoder::Status::Frame);
    EXPECT_EQ(m.payload.size(), kMaxMessageSize - 1);
}

TEST(Payloads, DeviceTableRoundTrip)
{
    // Covers an empty name with no parameters, flags with the top bit set, and a 300-character
    // value, whose length does not fit in a single byte.
    const std::vector<DeviceRecord> devices = {
        { "RQ-CPU702", 4, { { 1000, 15, "COM1" }, { 1001, 10, "192.168.0.5" } } },
        { "", 0, {} },
        { "LM5R-342", 0x80000004u, { { 1001, 10, std::string(300, 'x') } } },
    };
    const auto decoded = DecodeDeviceTable(EncodeDeviceTable(devices));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 3u);
    EXPECT_EQ((*decoded)[0].name, "RQ-CPU702");
    EXPECT_EQ((*decoded)[0].parameters[1].value, "192.168.0.5");
    EXPECT_EQ((*decoded)[2].flags, 0x80000004u);
    EXPECT_EQ((*decoded)[2].parameters[0].value.size(), 300u);
}

struct BadPayload {
    const char* what;
    std::vector<std::uint8_t> bytes;
};

TEST(Payloads, DeviceTableRefusesShortLongAndLyingPayloads)
{
    const auto good = EncodeDeviceTable({ { "A", 4, { { 1000, 15, "COM1" } } } });
    auto trailing = good;
    trailing.push_back(0);
    auto truncated = good;
    truncated.pop_back();
    // As the cases lay it out, the payload holds a 2-byte device count, then per device a 2-byte
    // name length, the name, 4 flag bytes and a 2-byte parameter count; each count must fit in the
    // bytes that remain, and the decoder must end exactly at the payload's last byte.
    const std::vector<BadPayload> cases = {
        { "empty", {} },
        { "count without devices", Bytes({ 1, 0 }) },
        { "huge count", Bytes({ 0xFF, 0xFF, 0, 0 }) },
        { "name longer than the payload", Bytes({ 1, 0, 0xFF, 0x00, 'A' }) },
        { "parameter count beyond the payload", Bytes({ 1, 0, 1, 0, 'A', 4, 0, 0, 0, 0xFF, 0xFF }) },
        { "trailing byte", trailing },
        { "last byte missing", truncated },
    };
    for (const BadPayload& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(DecodeDeviceTable(c.bytes));
    }
}

TEST(Payloads, FixedSizePayloadsRefuseWrongSizes)
{
    // The status payload must be exactly 4 bytes, so 3 and 5 bytes are refused.
    EXPECT_TRUE(DecodeStatus(EncodeStatus(3)));
    EXPECT_FALSE(DecodeStatus(Bytes({ 0, 0, 0 })));
    EXPECT_FALSE(DecodeStatus(Bytes({ 0, 0, 0, 0, 0 })));
    EXPECT_TRUE(DecodeHello(EncodeHello({})));
    EXPECT_FALSE(DecodeHello(Bytes({ 1, 0 })));
    // A hello payload of 2 bytes and a hello reply of 7 bytes are both refused.
    EXPECT_FALSE(DecodeHelloReply(Bytes({ 1, 0, 0, 0, 0, 0, 9 })));
    EXPECT_EQ(DecodeSymbolService(EncodeSymbolService(SymbolOp::ResetOrigin)), SymbolOp::ResetOrigin);
    // The symbol service payload is one op byte: the unknown op 5 is refused, and so is a second
    // byte.
    EXPECT_FALSE(DecodeSymbolService(Bytes({ 5 })));
    EXPECT_FALSE(DecodeSymbolService(Bytes({ 1, 1 })));
    // The symbol result needs a known op followed by 4 result bytes: op 9 is refused, and so is a
    // payload one byte short.
    EXPECT_FALSE(DecodeSymbolResult(Bytes({ 9, 1, 0, 0, 0 })));
    EXPECT_FALSE(DecodeSymbolResult(Bytes({ 1, 1, 0, 0 })));
    const auto open = DecodeOpenChannel(EncodeOpenChannel({ "RQ-CPU702", 7 }));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->device, "RQ-CPU702");
    EXPECT_EQ(open->option, 7u);
    // The name length 3 promises more bytes than the two that follow, so the open-channel payload
    // is refused.
    EXPECT_FALSE(DecodeOpenChannel(Bytes({ 3, 0, 'A', 'B' })));
}
