/*
 * Tests BootLoaderSim with a recording line and a clock the test moves by hand. Rig owns the
 * options, a RecordingLine that stamps each answered byte with the rig's current time, and the
 * loader. Advance ticks the loader at each due deadline up to a time, Send feeds bytes at the
 * current time, and Transfer plays the start byte and then the records 5 ms apart. The tests
 * compare the sent bytes and their times, the waits asked of the line, the records handed to
 * onFlashed, and the summary text. PcReadsFlashReplies models how the PC reads the flash result,
 * so the simulated timing can be checked against it.
 */
#include <smallboot/BootLoaderSim.h>

#include <gtest/gtest.h>

#include <optional>

using namespace smallboot;

namespace {

// One byte the loader answered, with the rig time at the moment of the Answer call.
struct Sent {
    std::uint64_t at;
    BYTE byte;
};

class RecordingLine : public SimLine {
public:
    // Keeps a reference to the rig's clock, so each stamp uses the time when the byte is answered,
    // not when the line was built.
    explicit RecordingLine(const std::uint64_t& clock)
        : m_clock(clock)
    {
    }
    void Answer(const BYTE* bytes, std::size_t size) override
    {
        for (std::size_t i = 0; i < size; ++i)
            sent.push_back({ m_clock, bytes[i] });
    }
    // Waits are recorded, not slept, so delays and slow faults show up only in waits and never
    // shift the stamps.
    void Wait(DWORD platformMs) override { waits.push_back(platformMs); }
    void DropPendingInput() override { }
    void Drop() override { ++drops; }

    // The bytes sent from index first onward, without their times.
    std::vector<BYTE> BytesFrom(std::size_t first) const
    {
        std::vector<BYTE> bytes;
        for (std::size_t i = first; i < sent.size(); ++i)
            bytes.push_back(sent[i].byte);
        return bytes;
    }

    std::vector<Sent> sent;
    std::vector<DWORD> waits;
    int drops = 0;

private:
    const std::uint64_t& m_clock;
};

// Four records in the loader's form, each ending in the plain sum of its other bytes: a linear
// address of 0x0001, four data bytes at 0x0010, two at 0x0014, and the end record. For example,
// 02+00+14+00+AB+CD is 0x18E, which keeps 0x8E.
const std::vector<std::vector<BYTE>> kRecords = {
    { 0x02, 0x00, 0x00, 0x04, 0x00, 0x01, 0x07 },
    { 0x04, 0x00, 0x10, 0x00, 0x01, 0x02, 0x03, 0x04, 0x1E },
    { 0x02, 0x00, 0x14, 0x00, 0xAB, 0xCD, 0x8E },
    { 0x00, 0x00, 0x00, 0x01, 0x01 },
};

// Drives one loader with a clock of its own, as the program's loop does.
struct Rig {
    // The initialisers follow the declaration order options, now, line, sim, so sim is built only
    // after the options and line it is given.
    explicit Rig(BootSimOptions opts)
        : options(std::move(opts))
        , line(now)
        , sim(options, line)
    {
        sim.onFlashed = [this](const BootLoaderSim::Records& records) { flashed = records; };
        sim.onSessionEnd = [this] { ++sessionEnds; };
    }

    // Ticks at each deadline in turn rather than once at to, so every timed step happens and is
    // stamped at its own time. A deadline already past is ticked at now and never moves the clock
    // back; afterwards now becomes to.
    void Advance(std::uint64_t to)
    {
        while (sim.NextDeadline() && *sim.NextDeadline() <= to) {
            now = std::max(now, *sim.NextDeadline());
            sim.Tick(now);
        }
        now = to;
    }
    void Send(std::vector<BYTE> bytes) { sim.Receive(bytes.data(), bytes.size(), now); }
    // Identification, start byte and all records; returns the index of the first flash byte.
    std::size_t Transfer(const std::vector<std::vector<BYTE>>& records)
    {
        Advance(now);
        Send({ kStartTransfer });
        for (const auto& record : records) {
            now += 5;
            Send(record);
        }
        return line.sent.size();
    }

    BootSimOptions options;
    std::uint64_t now = 0;
    RecordingLine line;
    BootLoaderSim sim;
    std::optional<BootLoaderSim::Records> flashed;
    int sessionEnds = 0;
};

BootSimOptions For(const char* family)
{
    BootSimOptions options;
    options.family = FindTargetFamily(family);
    return options;
}

TEST(BootLoaderSim, AcceptsAWholeTransferAndKeepsTheRecords)
{
    Rig rig(For("CPU383"));
    const std::size_t flashAt = rig.Transfer(kRecords);
    // 100000 ms is far past the flash here, so the result has been sent.
    rig.Advance(100000);

    // Identification, one acknowledgement per record, then the flash result.
    ASSERT_GE(rig.line.sent.size(), 1u + kRecords.size() + 1);
    // 0x77 is the CPU383 identification, sent at time 0 before the start byte.
    EXPECT_EQ(rig.line.sent[0].byte, 0x77);
    EXPECT_EQ(rig.line.sent[0].at, 0u);
    for (std::size_t i = 0; i < kRecords.size(); ++i)
        EXPECT_EQ(rig.line.sent[1 + i].byte, kRecords[i].back()) << "record " << i + 1;
    EXPECT_EQ(rig.line.sent.at(flashAt).byte, kFlashDone);
    ASSERT_TRUE(rig.flashed);
    EXPECT_EQ(*rig.flashed, kRecords);
    EXPECT_EQ(rig.sessionEnds, 1);
    // bytes=6 is the four plus two data bytes; data_records counts only the two type-0x00 records.
    EXPECT_EQ(rig.sim.Summary(),
        "sessions=1 records=4 data_records=2 bytes=6 rejected=0 after_end=0 stray=0 flash=passed error=none");
}

TEST(BootLoaderSim, AnnouncesUntilTheStartByteAndAgainAfterASession)
{
    BootSimOptions options = For("ZT-PLC");
    options.announceMs = 500;
    Rig rig(options);
    // With a 500 ms period, announcements at 0, 500 and 1000 fit within 1200 ms.
    rig.Advance(1200);
    ASSERT_EQ(rig.line.sent.size(), 3u);
    EXPECT_EQ(rig.line.sent[2].at, 1000u);
    // These two bytes appear as stray=2 in the summary checked below.
    rig.Send({ 0x12, 0x34 }); // noise before the start byte is ignored
    rig.Send({ kStartTransfer });
    rig.Advance(10000);
    EXPECT_EQ(rig.line.sent.size(), 3u) << "no identification while records are awaited";

    // The start byte came at 1200 and nothing followed it, so the session is abandoned kAbandonMs
    // later.
    rig.Advance(1200 + BootLoaderSim::kAbandonMs);
    EXPECT_EQ(rig.sessionEnds, 1);
    EXPECT_NE(rig.sim.Summary().find("stray=2 flash=none error=nothing from the PC for 20000 ms"),
        std::string::npos)
        << rig.sim.Summary();
    // After the session ends the loader announces again, with 0x88, the ZT-PLC identification.
    rig.Advance(1200 + BootLoaderSim::kAbandonMs + 500);
    EXPECT_EQ(rig.line.sent.back().byte, 0x88);
}

TEST(BootLoaderSim, RejectedRecordEndsTheSessionWithoutFlashing)
{
    struct Row {
        const char* name;
        unsigned nakRecord;
        std::vector<std::vector<BYTE>> records;
        const char* error;
    };
    // Flipping the low bit of 0xAB makes record 3's bytes add up to 0x8D against its sum byte
    // 0x8E.
    auto damaged = kRecords;
    damaged[2][4] ^= 0x01;
    const Row rows[] = {
        { "nak fault on record 2", 2, kRecords, "error=record 2: answered wrongly on request" },
        { "damaged record 3", 0, damaged, "error=record 3: sum 0x8E but the bytes add up to 0x8D" },
    };
    for (const Row& row : rows) {
        BootSimOptions options;
        options.faults.nakRecord = row.nakRecord;
        Rig rig(options);
        rig.Advance(0);
        rig.Send({ kStartTransfer });
        std::size_t sent = 0;
        // Sends records until an answer differs from a record's sum; sent keeps the count from
        // before that record.
        for (const auto& record : row.records) {
            sent = rig.line.sent.size();
            rig.Send(record);
            if (rig.line.sent.back().byte != record.back())
                break;
        }
        rig.Advance(500);
        EXPECT_EQ(rig.line.sent.size(), sent + 1) << row.name << ": nothing after the negative answer";
        EXPECT_FALSE(rig.flashed) << row.name;
        EXPECT_EQ(rig.sessionEnds, 1) << row.name;
        EXPECT_NE(rig.sim.Summary().find(row.error), std::string::npos)
            << row.name << ": " << rig.sim.Summary();
        EXPECT_NE(rig.sim.Summary().find("rejected=1"), std::string::npos) << row.name;
        rig.Advance(2000);
        // 0x99 is the identification the protocol test gives for None.
        EXPECT_EQ(rig.line.sent.back().byte, 0x99) << row.name << ": announces again";
    }
}

// The download program's flash phase: a first read of 5 s (25 s for files without type), then
// for typed files a wait loop that reads up to 5 s, purges what else came and looks at the byte.
enum class PcVerdict { Success, FlashTimeout, FlashFailed };

// Replays the sent bytes against the PC's reads. A read takes the next byte if it arrives within
// timeout of readStart; otherwise it times out and readStart moves on by the timeout. In the typed
// loop, only the last byte read counts, and held is cleared after each busy. A 5 s read that gets
// nothing therefore counts as a failure. Example: busy bytes 2 s apart are each found within the 5
// s read.
PcVerdict PcReadsFlashReplies(const std::vector<Sent>& bytes, std::uint64_t lastAck, bool typed)
{
    std::size_t next = 0;
    std::uint64_t readStart = lastAck;
    auto read = [&](std::uint64_t timeout) -> std::optional<BYTE> {
        if (next < bytes.size() && bytes[next].at <= readStart + timeout) {
            readStart = bytes[next].at;
            return bytes[next++].byte;
        }
        readStart += timeout;
        return std::nullopt;
    };
    // The first read starts at the last acknowledgement and lasts 5 s for typed families and 25 s
    // for untyped ones.
    const auto first = read(typed ? 5000 : 25000);
    if (!first)
        return PcVerdict::FlashTimeout;
    if (*first == kFlashDone)
        return PcVerdict::Success;
    if (!typed || *first != kFlashBusy)
        return PcVerdict::FlashFailed;
    BYTE held = *first;
    for (;;) {
        if (const auto byte = read(5000))
            held = *byte;
        // Drops every byte that arrived by the end of the read, so repeated busy bytes do not pile
        // up ahead of the result.
        while (next < bytes.size() && bytes[next].at <= readStart) // the purge
            ++next;
        if (held == kFlashDone)
            return PcVerdict::Success;
        if (held != kFlashBusy)
            return PcVerdict::FlashFailed;
        held = 0;
    }
}

TEST(BootLoaderSim, FlashRepliesSatisfyThePcForEveryFlashTime)
{
    struct Row {
        const char* family;
        std::uint32_t flashMs;
        PcVerdict verdict;
    };
    // For None, 23000 ms plus the 1 s settle still falls inside the 25 s first read, and 30000
    // does not. Typed families survive 120 s because their busy bytes keep the PC reading.
    const Row rows[] = {
        { "CPU383", 0, PcVerdict::Success },
        { "CPU383", 1000, PcVerdict::Success },
        { "CPU383", 3999, PcVerdict::Success },
        { "LM5R-341", 4500, PcVerdict::Success },
        { "ZT-PLC", 5000, PcVerdict::Success },
        { "LM5R-342", 9001, PcVerdict::Success },
        { "CPU383", 120000, PcVerdict::Success },
        { "None", 1000, PcVerdict::Success },
        { "None", 23000, PcVerdict::Success },
        { "None", 30000, PcVerdict::FlashTimeout },
    };
    for (const Row& row : rows) {
        BootSimOptions options = For(row.family);
        options.flashMs = row.flashMs;
        Rig rig(options);
        const std::size_t first = rig.Transfer(kRecords);
        // The end record is acknowledged at rig.now, which is where the PC's first read begins.
        const std::uint64_t lastAck = rig.now;
        rig.Advance(lastAck + 200000);
        const std::vector<Sent> replies(
            rig.line.sent.begin() + static_cast<std::ptrdiff_t>(first), rig.line.sent.end());
        const bool typed = options.family->reportsBusy;
        EXPECT_EQ(PcReadsFlashReplies(replies, lastAck, typed), row.verdict)
            << row.family << " " << row.flashMs;
        // A busy byte would fail the untyped PC on its first read, so none may be sent.
        if (!typed) {
            for (const Sent& sent : replies)
                EXPECT_NE(sent.byte, kFlashBusy) << row.family << ": a busy byte fails files without type";
        }
    }
}

TEST(BootLoaderSim, FlashFaultsChangeOnlyTheResult)
{
    struct Row {
        const char* name;
        const char* family;
        BootFaults faults;
        std::vector<BYTE> replies; // after the last acknowledgement
        bool stored;
    };
    const Row rows[] = {
        { "flash error, untyped", "None", { .flashError = true }, { kFlashFailed }, false },
        { "flash error, typed", "CPU383", { .flashError = true }, { kFlashBusy, kFlashBusy, kFlashFailed },
            false },
        { "no flash reply", "CPU383", { .noFlashReply = true }, {}, true },
        { "no fault", "CPU383", {}, { kFlashBusy, kFlashBusy, kFlashDone }, true },
        { "busy bytes stop after the first", "CPU383", { .busyStop = 1 }, { kFlashBusy, kFlashDone }, true },
    };
    for (const Row& row : rows) {
        BootSimOptions options = For(row.family);
        options.flashMs = 5000;
        options.faults = row.faults;
        Rig rig(options);
        const std::size_t first = rig.Transfer(kRecords);
        // Nothing but the replies while a PC may still wait for the result (25 s at most).
        const std::uint64_t flashEnd = rig.now + BootLoaderSim::kSettleMs + options.flashMs;
        rig.Advance(flashEnd + 25000);
        EXPECT_EQ(rig.line.BytesFrom(first), row.replies) << row.name;
        EXPECT_EQ(rig.sessionEnds, 1) << row.name;
        // By 40 s after the flash, the restarted loader has announced with its family's
        // identification.
        rig.Advance(flashEnd + 40000);
        EXPECT_EQ(rig.line.sent.back().byte, options.family->identification)
            << row.name << ": restarted loader announces again";
        // No flash reply still hands the records over; only a flash error keeps them back.
        EXPECT_EQ(rig.flashed.has_value(), row.stored) << row.name;
    }
}

TEST(BootLoaderSim, WrongIdentificationAndSilence)
{
    BootSimOptions wrong = For("CPU383");
    wrong.faults.wrongId = true;
    Rig rig(wrong);
    rig.Advance(0);
    ASSERT_EQ(rig.line.sent.size(), 1u);
    EXPECT_NE(rig.line.sent[0].byte, 0x77);

    BootSimOptions silent;
    silent.faults.silent = true;
    // A silent loader still takes and flashes the records but sends nothing, not even an
    // announcement.
    silent.flashMs = 0;
    Rig quiet(silent);
    quiet.Transfer(kRecords);
    quiet.Advance(100000);
    EXPECT_TRUE(quiet.line.sent.empty());
    EXPECT_TRUE(quiet.flashed) << "a silent loader still takes the records";
}

TEST(BootLoaderSim, StepFaultsHappenOnceAtTheirStep)
{
    // foreign is what ForeignIdentification gives for None, and id:wrong sends it in place of
    // 0x99.
    const BYTE none = 0x99, cpu383 = 0x77, foreign = ForeignIdentification(*FindTargetFamily("None"));
    struct Row {
        const char* fault;
        const char* family;
        std::vector<BYTE> sent; // everything up to the flash result (kRecords' sums: 07 1E 8E 01)
        std::vector<DWORD> waits;
        bool dropped;
        bool stored;
    };
    // A slow fault on a step answered at once waits the full MS, as with 600 for the start byte
    // and 700 for record 2. id:drop:400 waits 400 before the drop, while record:4:drop drops with
    // a wait of 0. Faults ending in wrong or a drop leave nothing stored.
    const Row rows[] = {
        { "id:wrong", "None", { foreign, 0x07, 0x1E, 0x8E, 0x01, kFlashDone }, {}, false, true },
        { "id:double", "None", { none, none, 0x07, 0x1E, 0x8E, 0x01, kFlashDone }, {}, false, true },
        { "id:silence", "None", {}, {}, false, true },
        { "id:drop:400", "None", {}, { 400 }, true, false },
        { "start:wrong", "None", { none, none, 0x07, 0x1E, 0x8E, 0x01, kFlashDone }, {}, false, true },
        { "start:double", "None", { none, none, none, 0x07, 0x1E, 0x8E, 0x01, kFlashDone }, {}, false, true },
        { "start:slow:600", "None", { none, 0x07, 0x1E, 0x8E, 0x01, kFlashDone }, { 600 }, false, true },
        { "record:3:wrong", "None", { none, 0x07, 0x1E, NegativeAcknowledge(0x8E, 0x8E) }, {}, false, false },
        { "record:2:double", "None", { none, 0x07, 0x1E, 0x1E, 0x8E, 0x01, kFlashDone }, {}, false, true },
        { "record:2:silence", "None", { none, 0x07 }, {}, false, true },
        { "record:2:slow:700", "None", { none, 0x07, 0x1E, 0x8E, 0x01, kFlashDone }, { 700 }, false, true },
        { "record:4:drop", "None", { none, 0x07, 0x1E, 0x8E }, { 0 }, true, false },
        { "flash:double", "None", { none, 0x07, 0x1E, 0x8E, 0x01, kFlashDone, kFlashDone }, {}, false, true },
        { "flash:silence", "None", { none, 0x07, 0x1E, 0x8E, 0x01 }, {}, false, true },
        { "flash:wrong", "None", { none, 0x07, 0x1E, 0x8E, 0x01, kFlashFailed }, {}, false, false },
        // The result is due 1 s (settle) + 5 s (flash) after the end record; held until 9 s.
        { "flash:slow:9000", "None", { none, 0x07, 0x1E, 0x8E, 0x01, kFlashDone }, { 3000 }, false, true },
        { "busy:2:wrong", "CPU383", { cpu383, 0x07, 0x1E, 0x8E, 0x01, kFlashBusy, kFlashFailed }, {}, false,
            false },
        { "busy:2:double", "CPU383",
            { cpu383, 0x07, 0x1E, 0x8E, 0x01, kFlashBusy, kFlashBusy, kFlashBusy, kFlashDone }, {}, false,
            true },
        // The second busy byte is due 2 s after the first; held until 4.5 s after it.
        { "busy:2:slow:4500", "CPU383",
            { cpu383, 0x07, 0x1E, 0x8E, 0x01, kFlashBusy, kFlashBusy, kFlashDone }, { 2500 }, false, true },
        { "busy:1:drop", "CPU383", { cpu383, 0x07, 0x1E, 0x8E, 0x01 }, { 0 }, true, false },
    };
    for (const Row& row : rows) {
        BootSimOptions options = For(row.family);
        options.flashMs = 5000;
        options.busyMs = 2000;
        options.announceMs = 60000; // one announcement only, before the start byte
        std::string error;
        auto fault = ParseStepFault(row.fault, kTransferSteps, error);
        ASSERT_TRUE(fault) << error;
        options.faults.steps.Add(*fault);
        Rig rig(options);
        rig.Transfer(kRecords);
        // 500 ms past the normal result time is enough here, because the announcement period of 60
        // s keeps later announcements out.
        rig.Advance(rig.now + BootLoaderSim::kSettleMs + options.flashMs + 500);
        EXPECT_EQ(rig.line.BytesFrom(0), row.sent) << row.fault;
        std::vector<DWORD> waits = rig.line.waits;
        EXPECT_EQ(waits, row.waits) << row.fault;
        EXPECT_EQ(rig.line.drops, row.dropped ? 1 : 0) << row.fault;
        EXPECT_EQ(rig.sim.Dropped(), row.dropped) << row.fault;
        EXPECT_EQ(rig.flashed.has_value(), row.stored) << row.fault;
    }
}

TEST(BootLoaderSim, RecordsBehindTheEndRecordAreAcknowledgedAndKept)
{
    auto records = kRecords;
    // A data record after the end record: 01+20+5A is 0x7B, its sum byte.
    records.push_back({ 0x01, 0x00, 0x20, 0x00, 0x5A, 0x7B });
    Rig rig(For("None"));
    const std::size_t first = rig.Transfer(records);
    // It is acknowledged with its sum like any other, kept in the records passed to onFlashed, and
    // counted as after_end=1.
    EXPECT_EQ(rig.line.sent.at(first - 1).byte, 0x7B);
    rig.Advance(rig.now + 100000);
    ASSERT_TRUE(rig.flashed);
    EXPECT_EQ(*rig.flashed, records);
    EXPECT_NE(rig.sim.Summary().find("after_end=1"), std::string::npos) << rig.sim.Summary();
}

TEST(BootLoaderSim, DelayComesBeforeEveryAnswer)
{
    BootSimOptions options;
    options.delayMs = 300;
    Rig rig(options);
    const std::size_t first = rig.Transfer(kRecords);
    rig.Advance(rig.now + 100000);
    EXPECT_GT(rig.line.sent.size(), first);
    // Each Answer here is one byte, so every sent byte should be matched by one 300 ms wait.
    EXPECT_EQ(rig.line.waits.size(), rig.line.sent.size());
    for (DWORD wait : rig.line.waits)
        EXPECT_EQ(wait, 300u);
}

} // namespace
