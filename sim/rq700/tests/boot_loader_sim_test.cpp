/*
 * Tests the download simulator by feeding it encoded frames directly and recording every answer,
 * wait and drop on a fake line, so no port or real time is involved. MakeImage builds a fixed-seed
 * random image and its zlib-compressed form. SendImage replays the connect, the 16-byte header and
 * the compressed data in LINK_BLOCK_SIZE pieces. The tests then compare the recorded answers with
 * expected ack and nak sequences. Each table row builds a fresh simulator and line, so faults and
 * counters from one row cannot reach the next.
 */
#include "BootLoaderSim.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace {

// Keeps every call the simulator makes on its line, so a test can assert the exact order and
// content of answers.
class RecordingLine : public SimLine {
public:
    // Each call becomes one entry, so two bytes sent in a single call show up as one two-byte
    // answer, which the double-ack rows expect.
    void Answer(const BYTE* bytes, std::size_t size) override { answers.emplace_back(bytes, bytes + size); }
    void Wait(DWORD platformMs) override { waits.push_back(platformMs); }
    void DropPendingInput() override { ++drops; }
    void Drop() override { ++lineDrops; }

    std::vector<std::vector<BYTE>> answers;
    std::vector<DWORD> waits;
    int drops = 0;
    int lineDrops = 0;
};

struct Image {
    std::vector<BYTE> raw;
    std::vector<BYTE> compressed;
};

// The generator is seeded with 11, so the same size always yields the same bytes and the same
// compressed length, which keeps the block counts in the tables stable.
Image MakeImage(std::size_t size)
{
    Image image;
    std::mt19937 random(11);
    image.raw.resize(size);
    for (auto& byte : image.raw)
        byte = static_cast<BYTE>(random() % 256); // hardly compresses: several blocks
    // compressBound gives the worst-case output size; compress2 then stores the real size in
    // length, and the vector is shrunk to it.
    uLongf length = compressBound(size);
    image.compressed.resize(length);
    compress2(image.compressed.data(), &length, image.raw.data(), size, 9);
    image.compressed.resize(length);
    return image;
}

void Send(BootLoaderSim& sim, BYTE command, std::span<const BYTE> payload = {})
{
    const auto frame = EncodeFrame(command, payload);
    sim.Receive(frame.data(), frame.size());
}

// Connect, header and every block; returns the number of data blocks.
unsigned SendImage(BootLoaderSim& sim, const Image& image)
{
    Send(sim, CMD_CONNECT);
    BYTE header[16];
    EncodeImageHeader(
        { static_cast<DWORD>(image.compressed.size()), static_cast<DWORD>(image.raw.size()), 0, 0 }, header);
    Send(sim, CMD_DATA, header);
    unsigned blocks = 0;
    // The last piece takes whatever remains; the tests expect a 10000-byte image to need three
    // blocks.
    for (std::size_t at = 0; at < image.compressed.size(); at += LINK_BLOCK_SIZE, ++blocks)
        Send(sim, CMD_DATA,
            std::span(image.compressed)
                .subspan(at, std::min<std::size_t>(LINK_BLOCK_SIZE, image.compressed.size() - at)));
    return blocks;
}

// One-byte vectors so they compare directly with a recorded answer.
const std::vector<BYTE> kAck{ LINK_ACK };
const std::vector<BYTE> kNak{ LINK_NAK };

TEST(BootLoaderSim, AcceptsAWholeDownloadAndKeepsTheImage)
{
    const Image image = MakeImage(10000);
    SimOptions options;
    RecordingLine line;
    BootLoaderSim sim(options, line);
    std::vector<BYTE> flashed;
    int disconnects = 0;
    sim.onFlashed = [&](const std::vector<BYTE>& bytes) { flashed = bytes; };
    sim.onDisconnected = [&] { ++disconnects; };

    const unsigned blocks = SendImage(sim, image);
    Send(sim, CMD_FLASH);
    Send(sim, CMD_DISCONNECT);

    // With three blocks that makes six answers: connect, header, three blocks and flash.
    ASSERT_EQ(line.answers.size(), 3u + blocks)
        << "connect, header, blocks and flash answered; disconnect not";
    for (const auto& answer : line.answers)
        EXPECT_EQ(answer, kAck);
    EXPECT_EQ(flashed, image.raw);
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(sim.Stats().blocks, blocks);
    EXPECT_EQ(sim.Stats().bytes, image.compressed.size());
    EXPECT_EQ(sim.Stats().check, "passed");
    // The trailing space keeps "blocks=3" from matching a longer count such as 30.
    EXPECT_NE(sim.Summary().find("blocks=3 "), std::string::npos) << sim.Summary();
}

TEST(BootLoaderSim, FaultsChangeOnlyTheirAnswer)
{
    const Image image = MakeImage(10000); // three blocks
    struct Row {
        const char* name;
        SimFaults faults;
        std::vector<std::vector<BYTE>> answers; // connect, header, block 1..3, flash
    };
    const std::vector<BYTE> two{ LINK_ACK, LINK_ACK };
    // Each row differs from the all-ack sequence only where its fault acts: block 2 is the fourth
    // answer (after connect, header and block 1), "no flash answer" loses the last entry, and
    // "silent" leaves nothing at all.
    const Row rows[] = {
        { "wrong ack on block 2", { .wrongAckBlock = 2 }, { kAck, kAck, kAck, kNak, kAck, kAck } },
        { "two bytes on block 3", { .doubleAckBlock = 3 }, { kAck, kAck, kAck, kAck, two, kAck } },
        { "no flash answer", { .noFlashAck = true }, { kAck, kAck, kAck, kAck, kAck } },
        { "silent", { .silent = true }, {} },
    };
    for (const Row& row : rows) {
        SimOptions options;
        options.faults = row.faults;
        RecordingLine line;
        BootLoaderSim sim(options, line);
        SendImage(sim, image);
        Send(sim, CMD_FLASH);
        EXPECT_EQ(line.answers, row.answers) << row.name;
    }
}

TEST(BootLoaderSim, StepFaultsHappenOnceAtTheirStep)
{
    const Image image = MakeImage(10000); // three blocks
    const std::vector<BYTE> two{ LINK_ACK, LINK_ACK };
    struct Row {
        const char* fault;
        std::vector<std::vector<BYTE>> answers; // connect, header, block 1..3, flash, then a second connect
        std::vector<DWORD> waits; // besides the flash time (0 here)
        bool dropped;
    };
    const Row rows[] = {
        { "connect:wrong", { kNak, kAck, kAck, kAck, kAck, kAck, kAck }, {}, false },
        { "connect:2:double", { kAck, kAck, kAck, kAck, kAck, kAck, two }, {}, false },
        { "header:slow:900", { kAck, kAck, kAck, kAck, kAck, kAck, kAck }, { 900 }, false },
        { "block:2:silence", { kAck, kAck, kAck }, {}, false },
        { "block:3:double", { kAck, kAck, kAck, kAck, two, kAck, kAck }, {}, false },
        { "flash:wrong", { kAck, kAck, kAck, kAck, kAck, kNak, kAck }, {}, false },
        { "disconnect:double", { kAck, kAck, kAck, kAck, kAck, kAck, two, kAck }, {}, false },
        { "block:1:drop:300", { kAck, kAck }, { 300 }, true },
    };
    for (const Row& row : rows) {
        SimOptions options;
        // With no flash time the only non-zero waits left after the filter below are those a fault
        // causes.
        options.flashMs = 0;
        std::string error;
        // Rows without an occurrence number, such as "connect:wrong", hit the first occurrence;
        // the second connect in that row is acked again.
        auto fault = ParseStepFault(row.fault, kLinkSteps, error);
        ASSERT_TRUE(fault) << error;
        options.faults.steps.Add(*fault);
        RecordingLine line;
        BootLoaderSim sim(options, line);
        SendImage(sim, image);
        Send(sim, CMD_FLASH);
        Send(sim, CMD_DISCONNECT);
        // A second connect shows whether a fault lasts beyond its step: "block:2:silence" leaves
        // it unanswered, as it does every answer after block 1.
        Send(sim, CMD_CONNECT);
        EXPECT_EQ(line.answers, row.answers) << row.fault;
        std::vector<DWORD> waits;
        for (DWORD wait : line.waits) {
            if (wait != 0)
                waits.push_back(wait);
        }
        EXPECT_EQ(waits, row.waits) << row.fault;
        // "block:1:drop:300" waits 300 ms and drops the line once, before block 1 is answered, so
        // only connect and header get answers.
        EXPECT_EQ(line.lineDrops, row.dropped ? 1 : 0) << row.fault;
        EXPECT_EQ(sim.Dropped(), row.dropped) << row.fault;
    }
}

TEST(BootLoaderSim, RejectsDamagedFramesAndBadImages)
{
    const Image image = MakeImage(10000);
    SimOptions options;
    RecordingLine line;
    BootLoaderSim sim(options, line);

    auto damaged = EncodeFrame(CMD_CONNECT, {});
    // Flipping one bit inside the encoded frame must make the frame check fail: a nak, one bad
    // frame counted and one discard of pending input.
    damaged[6] ^= 0x40;
    sim.Receive(damaged.data(), damaged.size());
    EXPECT_EQ(line.answers.back(), kNak);
    EXPECT_EQ(sim.Stats().badFrames, 1u);
    EXPECT_EQ(line.drops, 1);

    // Header announces one byte more than is sent: the flash check must fail.
    Send(sim, CMD_CONNECT);
    BYTE header[16];
    // The header announces one byte more than is sent, so the data never reaches the announced
    // size.
    EncodeImageHeader(
        { static_cast<DWORD>(image.compressed.size() + 1), static_cast<DWORD>(image.raw.size()), 0, 0 },
        header);
    Send(sim, CMD_DATA, header);
    for (std::size_t at = 0; at < image.compressed.size(); at += LINK_BLOCK_SIZE)
        Send(sim, CMD_DATA,
            std::span(image.compressed)
                .subspan(at, std::min<std::size_t>(LINK_BLOCK_SIZE, image.compressed.size() - at)));
    bool flashed = false;
    // Set only after the data, and it must not be called when the check fails.
    sim.onFlashed = [&](const std::vector<BYTE>&) { flashed = true; };
    Send(sim, CMD_FLASH);
    EXPECT_EQ(line.answers.back(), kNak);
    EXPECT_FALSE(flashed);
    EXPECT_EQ(sim.Stats().check, "compressed size differs from the header");

    // Data without a connect first, and a short header after one.
    RecordingLine fresh;
    BootLoaderSim other(options, fresh);
    Send(other, CMD_DATA, std::vector<BYTE>(100, 1));
    Send(other, CMD_CONNECT);
    // Fifteen bytes are one short of the 16-byte header, so the header is refused after a valid
    // connect.
    Send(other, CMD_DATA, std::vector<BYTE>(15, 0));
    EXPECT_EQ(fresh.answers, (std::vector<std::vector<BYTE>>{ kNak, kAck, kNak }));
}

} // namespace
