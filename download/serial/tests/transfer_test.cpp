// The whole transfer against a boot loader that a test script plays on a pseudo-terminal in
// this process: the bytes on the wire, what the user is told, and how each failure ends.
#include "OsTransfer.h"
#include "OsTransferTexts.h"
#include "os_fixture.h"
#include "recording_observer.h"
#include "scripted_loader.h"
#include "watched_notice.h"

#include <platform/base.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

// 15 s acknowledgement wait = 300 ms, 25 s flash wait = 500 ms, 5 s flash step = 100 ms,
// 2 s opening wait = 40 ms.
constexpr double kTimeScale = 0.02;
// Loader pause before a flash reply: the transfer discards what comes before it waits.
constexpr int kFlashReplyPauseMs = 30;

using Records = std::vector<std::vector<BYTE>>;

// prefix is taken by value and extended. Concat(lines, { 0x66 }) is the start byte followed by
// each line's wire bytes, the exact stream a loader should receive.
std::vector<BYTE> Concat(const std::vector<std::string>& lines, std::vector<BYTE> prefix = {})
{
    for (const std::string& line : lines) {
        const std::vector<BYTE> bytes = WireBytes(line);
        prefix.insert(prefix.end(), bytes.begin(), bytes.end());
    }
    return prefix;
}

bool Contains(const std::vector<std::string>& events, const std::string& event)
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

class OsTransferOverPty : public ::testing::Test {
protected:
    // Every fixture test starts at the short time scale; tests that need longer waits raise it
    // themselves.
    void SetUp() override { SetTimeScale(kTimeScale); }
    void TearDown() override
    {
        // Ends the script before the scale goes back to 1.0, so the script cannot go on reading at
        // real-time limits.
        m_loader.Join();
        SetTimeScale(1.0);
    }

    void StartLoader(ScriptedLoader::Script script)
    {
        std::string error;
        ASSERT_TRUE(m_loader.Start(std::move(script), error)) << error;
        m_transfer.SetPortName(m_loader.Port());
    }

    // The image is held by m_files and lives as long as the fixture.
    OsTransferResult Run(const std::string& text, OsTargetType target)
    {
        OsImage& image = m_files.Load(text);
        return m_transfer.RunTransfer(image, target);
    }

    OsFixture m_files;
    // m_loader is destroyed after m_transfer and m_observer, but TearDown has already joined its
    // thread.
    ScriptedLoader m_loader;
    RecordingObserver m_observer;
    COsTransfer m_transfer{ m_observer };
};

// A loader that does everything right and then reports the flash as done.
void GoodLoader(ScriptedLoader& loader, BYTE identification)
{
    // Without a start byte the script ends, and the transfer gets nothing more.
    if (!loader.AnnounceUntilStart({ identification }))
        return;
    // Each record is answered with its own sum byte until the end record. The pause then lets the
    // transfer begin its flash wait before 0xAA comes.
    loader.AnswerRecords(SumAnswer);
    loader.Pause(kFlashReplyPauseMs);
    loader.Send({ 0xAA });
}

TEST_F(OsTransferOverPty, SendsTheStartByteAndEachRecordsWireBytes)
{
    struct Row {
        const char* name;
        std::vector<std::string> info; // not sent
        std::vector<std::string> sent;
        OsTargetType target;
        BYTE identification;
    };
    const std::vector<std::string> data = DataLines(3);
    std::vector<std::string> behindEnd = data;
    // One more line behind the data, which the script below still reads and acknowledges.
    behindEnd.push_back(HexLine(0x40, 0, { 1, 2, 3 }));
    const Row rows[] = {
        { "with information", InfoLines("CPU383", "V1.0"), data, OsTargetType::Cpu383, 0x77 },
        { "address record first: no information", {}, data, OsTargetType::None, 0x99 },
        { "lines behind the end record go out too", InfoLines("LM5R-341", "V2"), behindEnd,
            OsTargetType::Lm5r341, 0x55 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedLoader loader;
        std::string error;
        // The script reads exactly as many records as there are sent lines, the line behind the
        // end record included.
        const std::size_t records = row.sent.size();
        ASSERT_TRUE(loader.Start(
            [&](ScriptedLoader& l) {
                if (!l.AnnounceUntilStart({ row.identification }))
                    return;
                // Unlike AnswerRecords, this loop does not stop at the end record, so it also
                // reads the line behind it.
                for (std::size_t i = 0; i < records; ++i) {
                    const auto record = l.ReadRecord();
                    if (!record)
                        return;
                    // The record's last byte is its sum, the answer a correct loader gives.
                    l.Send({ record->back() });
                }
                l.Pause(kFlashReplyPauseMs);
                l.Send({ 0xAA });
            },
            error))
            << error;
        RecordingObserver observer;
        COsTransfer transfer(observer);
        transfer.SetPortName(loader.Port());
        std::vector<std::string> lines = row.info;
        lines.insert(lines.end(), row.sent.begin(), row.sent.end());
        OsFixture files;
        OsImage& image = files.Load(JoinCrLf(lines));

        EXPECT_EQ(transfer.RunTransfer(image, row.target), OsTransferResult::Succeeded);
        loader.Join();
        // The wire must carry one 0x66 start byte and then the sent lines only; information lines
        // never go out.
        EXPECT_EQ(loader.Received(), Concat(row.sent, { 0x66 }));
        EXPECT_FALSE(transfer.IsPortOpen());

        const auto progress = observer.Progress();
        ASSERT_FALSE(progress.empty());
        const OsTransferProgress& last = progress.back();
        // The bar counts every file line, information included, while recordsTotal counts only the
        // lines sent.
        EXPECT_EQ(last.barUpper, static_cast<int>(lines.size()));
        EXPECT_EQ(last.barPosition, 0); // reset when the records are through
        EXPECT_EQ(last.recordsSent, records);
        EXPECT_EQ(last.recordsTotal, records);
        EXPECT_EQ(last.bytesSent, Concat(row.sent).size());
        EXPECT_EQ(last.bytesTotal, last.bytesSent);
        // The report before the reset shows the bar at the number of records sent.
        EXPECT_EQ(progress[progress.size() - 2].barPosition, static_cast<int>(records));
    }
}

TEST_F(OsTransferOverPty, ASuccessfulTransferTellsTheUserEachStep)
{
    StartLoader([](ScriptedLoader& l) { GoodLoader(l, 0x99); });
    // German makes LastStatusText return the German text for the final status.
    m_transfer.SetLanguage(LANG_GERMAN);
    EXPECT_EQ(Run(JoinCrLf(DataLines(2)), OsTargetType::None), OsTransferResult::Succeeded);

    const std::vector<std::string> expected{
        "phase opening",
        "status 106",
        "phase waiting",
        "status 114",
        "phase sending",
        "icon download 136",
        "status 115",
        "phase flashing",
        "icon flash 146",
        "icon flash 136",
        "status 102",
        "status 119",
        "phase ended",
        "finished succeeded",
    };
    // The whole order is compared, so any extra, missing or swapped report fails.
    EXPECT_EQ(m_observer.Events(), expected);
    EXPECT_EQ(m_observer.LastStatusText(), "Betriebssystem erfolgreich übertragen!");
    EXPECT_TRUE(m_observer.MessageBoxes().empty());
}

TEST_F(OsTransferOverPty, LoaderAnswersThatStopTheRecordTransfer)
{
    struct Row {
        const char* name;
        OsTargetType target;
        BYTE identification;
        // Answer to the record with this 1-based number; records before get their sum.
        unsigned badRecord;
        std::optional<BYTE> badAnswer; // nullopt: no answer at all
        OsTransferResult result;
        unsigned statusId;
        std::size_t recordsOnWire; // records the loader received
    };
    // "two's complement" answers the second record with 0x100 minus its sum and ends after 2
    // records. "no answer" leaves the third without a reply, giving a timeout with 3 on the wire.
    // 0x55 is not the identification a Cpu383 loader gives, so no start byte is sent.
    const Row rows[] = {
        { "two's complement instead of the sum", OsTargetType::None, 0x99, 2, BYTE{ 0 },
            OsTransferResult::WrongAcknowledge, 113, 2 },
        { "no answer to a record", OsTargetType::None, 0x99, 3, std::nullopt, OsTransferResult::Timeout, 112,
            3 },
        { "loader of another family", OsTargetType::Cpu383, 0x55, 0, std::nullopt,
            OsTransferResult::WrongAcknowledge, 113, 0 },
        { "silent loader", OsTargetType::None, 0x00, 0, std::nullopt, OsTransferResult::Timeout, 112, 0 },
    };
    const std::vector<std::string> lines = DataLines(4);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedLoader loader;
        std::string error;
        ASSERT_TRUE(loader.Start(
            [&](ScriptedLoader& l) {
                // An identification of 0x00 marks the silent loader. It only listens for 400 ms,
                // so Received shows whether the transfer wrote anything.
                if (row.identification == 0x00) {
                    l.ReadFor(400);
                    return;
                }
                // Announces every 5 ms but gives up after 400 ms, well past the transfer's 40 ms
                // opening wait.
                if (!l.AnnounceUntilStart({ row.identification }, 5, 400))
                    return;
                unsigned number = 0;
                l.AnswerRecords([&](const std::vector<BYTE>& record) -> std::optional<BYTE> {
                    // number counts records from 1. A badRecord of 0 never matches, but those rows
                    // never reach the records anyway.
                    if (++number != row.badRecord)
                        return record.back();
                    if (!row.badAnswer)
                        return std::nullopt;
                    // Example: a sum of 0x3C is answered with 0xC4, which the transfer must
                    // reject.
                    return static_cast<BYTE>(0x100 - record.back()); // the text file's checksum
                });
            },
            error))
            << error;
        RecordingObserver observer;
        COsTransfer transfer(observer);
        transfer.SetPortName(loader.Port());
        OsFixture files;
        EXPECT_EQ(transfer.RunTransfer(files.Load(JoinCrLf(lines)), row.target), row.result);
        loader.Join();

        std::vector<BYTE> expectedWire;
        // With no records on the wire, even the start byte must be missing, so the expected stream
        // stays empty.
        if (row.recordsOnWire > 0)
            expectedWire = Concat(
                std::vector<std::string>(lines.begin(), lines.begin() + row.recordsOnWire), { 0x66 });
        EXPECT_EQ(loader.Received(), expectedWire);
        const auto ids = observer.StatusIds();
        ASSERT_GE(ids.size(), 2u);
        // Closing the port reports the not-initialized status just before the row's failure text.
        EXPECT_EQ(ids[ids.size() - 2], TransferString::PortNotInitialized);
        EXPECT_EQ(ids.back(), row.statusId);
        EXPECT_TRUE(Contains(observer.Events(), "icon download 137"));
        EXPECT_FALSE(Contains(observer.Events(), "phase flashing"));
        EXPECT_FALSE(transfer.IsPortOpen());
        EXPECT_TRUE(observer.MessageBoxes().empty());
        if (row.recordsOnWire > 0) {
            // Even a failed record phase resets the bar, and recordsSent stops at the records the
            // loader got.
            EXPECT_EQ(observer.Progress().back().barPosition, 0);
            EXPECT_EQ(observer.Progress().back().recordsSent, row.recordsOnWire);
        }
    }
}

TEST_F(OsTransferOverPty, FlashRepliesEndTheTransfer)
{
    struct Row {
        const char* name;
        OsTargetType target;
        std::vector<std::vector<BYTE>>
            replies; // sent kFlashReplyPauseMs apart after the last acknowledgement
        OsTransferResult result;
        unsigned flashIcon;
    };
    // Typed targets may send 0x55 (busy) before 0xAA, but 0x55 ends an untyped run. A typed run
    // fails on any byte that is neither, and silence gives a flash time-out. In "done right behind
    // busy", both bytes come in one write.
    const Row rows[] = {
        { "untyped done", OsTargetType::None, { { 0xAA } }, OsTransferResult::Succeeded, TransferIcon::Done },
        { "typed busy then done", OsTargetType::ZtPlc, { { 0x55 }, { 0x55 }, { 0xAA } },
            OsTransferResult::Succeeded, TransferIcon::Done },
        { "typed done right behind busy", OsTargetType::Cpu383, { { 0x55 }, { 0x55, 0xAA } },
            OsTransferResult::Succeeded, TransferIcon::Done },
        { "untyped busy", OsTargetType::None, { { 0x55 } }, OsTransferResult::FlashFailed,
            TransferIcon::Failed },
        { "typed error byte", OsTargetType::Lm5r342, { { 0x55 }, { 0xEE } }, OsTransferResult::FlashFailed,
            TransferIcon::Failed },
        { "no reply", OsTargetType::None, {}, OsTransferResult::FlashTimeout, TransferIcon::Failed },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedLoader loader;
        std::string error;
        ASSERT_TRUE(loader.Start(
            [&](ScriptedLoader& l) {
                // The loader announces the identification that matches the row's target, so every
                // row reaches the flash phase.
                if (!l.AnnounceUntilStart({ LoaderIdentification(row.target) }))
                    return;
                l.AnswerRecords(SumAnswer);
                for (const auto& reply : row.replies) {
                    l.Pause(kFlashReplyPauseMs);
                    l.Send(reply);
                }
            },
            error))
            << error;
        RecordingObserver observer;
        COsTransfer transfer(observer);
        transfer.SetPortName(loader.Port());
        OsFixture files;
        EXPECT_EQ(transfer.RunTransfer(files.Load(JoinCrLf(DataLines(1))), row.target), row.result);
        loader.Join();

        // Every row shows icon 146 when flashing starts, then the row's own end icon.
        EXPECT_TRUE(Contains(observer.Events(), "icon flash 146"));
        EXPECT_TRUE(Contains(observer.Events(), "icon flash " + std::to_string(row.flashIcon)));
        EXPECT_FALSE(transfer.IsPortOpen());
        const auto boxes = observer.MessageBoxes();
        if (row.result == OsTransferResult::Succeeded) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(observer.StatusIds().back(), TransferString::Transferred);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, OsTransferText(OsTransferResultStringId(row.result), LANG_ENGLISH));
            // The box carries the failure; the status line is left at closing's text.
            EXPECT_EQ(observer.StatusIds().back(), TransferString::PortNotInitialized);
        }
    }
}

TEST_F(OsTransferOverPty, IdentificationBytesOfAnEarlierRunDoNotCount)
{
    // The first loader announces with three bytes at once, the second with one: bytes left over
    // from the first must not be ORed into the second's identification.
    StartLoader([](ScriptedLoader& l) {
        // Three identification bytes go out every 50 ms, so more can wait unread when the start
        // byte is sent.
        if (!l.AnnounceUntilStart({ 0x99, 0x99, 0x99 }, 50))
            return;
        l.AnswerRecords(SumAnswer);
        l.Pause(kFlashReplyPauseMs);
        l.Send({ 0xAA });
    });
    ASSERT_EQ(Run(JoinCrLf(DataLines(1)), OsTargetType::None), OsTransferResult::Succeeded);
    // The first script must end before the second loader starts, so the first run is over.
    m_loader.Join();

    ScriptedLoader second;
    std::string error;
    ASSERT_TRUE(second.Start([](ScriptedLoader& l) { GoodLoader(l, 0x77); }, error)) << error;
    // The same m_transfer runs again on the new port, so any identification bytes it kept from the
    // first run would reach the second.
    m_transfer.SetPortName(second.Port());
    // 0x77 is what a Cpu383 loader announces. ORed with a leftover 0x99 it would become 0xFF, and
    // the run would end with WrongAcknowledge.
    EXPECT_EQ(Run(JoinCrLf(DataLines(1)), OsTargetType::Cpu383), OsTransferResult::Succeeded);
}

TEST_F(OsTransferOverPty, MissingPortIsReportedAndNothingRuns)
{
    m_transfer.SetPortName("/dev/corvane-no-such-port");
    EXPECT_EQ(Run(JoinCrLf(DataLines(1)), OsTargetType::None), OsTransferResult::PortNotOpened);
    const auto boxes = m_observer.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Download-Error");
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Information);
    // rfind(..., 0) == 0 demands that the box text begin with the system's text, a stricter check
    // than anywhere in it.
    EXPECT_EQ(boxes[0].text.rfind(ErrorText(ERROR_FILE_NOT_FOUND), 0), 0u) << boxes[0].text;
    // Exactly two statuses: nothing runs past the failed opening.
    EXPECT_EQ(m_observer.StatusIds(),
        (std::vector<unsigned>{ TransferString::PortNotInitialized, TransferString::PortInitFailed }));
    EXPECT_EQ(m_observer.Events().back(), "finished port not opened");
    EXPECT_FALSE(m_transfer.IsPortOpen());
}

TEST_F(OsTransferOverPty, TogglePortOpensAndCloses)
{
    // The script only listens, so the pseudo-terminal exists while the port is toggled.
    StartLoader([](ScriptedLoader& l) { l.ReadFor(200); });
    m_transfer.TogglePort();
    EXPECT_TRUE(m_transfer.IsPortOpen());
    m_transfer.TogglePort();
    EXPECT_FALSE(m_transfer.IsPortOpen());
    EXPECT_EQ(m_observer.StatusIds(),
        (std::vector<unsigned>{ TransferString::PortInitialized, TransferString::PortNotInitialized }));
}

TEST_F(OsTransferOverPty, TransferWithoutALoadedFileOpensNothing)
{
    OsImage empty;
    m_transfer.SetPortName("/dev/corvane-no-such-port");
    // The port path does not exist, yet no box appears: the missing file ends the run before the
    // port is tried.
    EXPECT_EQ(m_transfer.RunTransfer(empty, OsTargetType::None), OsTransferResult::NoFile);
    EXPECT_TRUE(m_observer.MessageBoxes().empty());
}

TEST_F(OsTransferOverPty, AbortEndsEachPhaseAtOnce)
{
    // The acknowledgement wait is 1.5 s and the flash wait 2.5 s here: an abort that did not end
    // them would show as a time-out result instead.
    SetTimeScale(0.1);
    enum class AbortBy { Phase, LoaderInAckWait, LoaderInFlashWait };
    struct Row {
        const char* name;
        AbortBy by;
        OsTransferPhase phase; // for AbortBy::Phase
        const char* icon;
    };
    const Row rows[] = {
        { "while waiting to open", AbortBy::Phase, OsTransferPhase::OpeningPort, nullptr },
        { "when the loader is due", AbortBy::Phase, OsTransferPhase::WaitingForLoader, nullptr },
        { "while waiting for an acknowledgement", AbortBy::LoaderInAckWait, {}, "icon download 137" },
        { "while the controller flashes", AbortBy::LoaderInFlashWait, {}, "icon flash 137" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingObserver observer;
        COsTransfer transfer(observer);
        ScriptedLoader loader;
        std::string error;
        ASSERT_TRUE(loader.Start(
            [&](ScriptedLoader& l) {
                // In phase rows the loader only listens, and the abort comes from the onPhase
                // hook.
                if (row.by == AbortBy::Phase) {
                    l.ReadFor(1000);
                    return;
                }
                if (!l.AnnounceUntilStart({ 0x99 }, 20, 5000))
                    return;
                unsigned number = 0;
                l.AnswerRecords([&](const std::vector<BYTE>& record) -> std::optional<BYTE> {
                    // On the third record, the loader waits 50 ms so the transfer is inside its
                    // acknowledgement wait, aborts, and sends no answer.
                    if (row.by == AbortBy::LoaderInAckWait && ++number == 3) {
                        l.Pause(50); // the transfer now waits for this record's answer
                        transfer.Abort();
                        return std::nullopt;
                    }
                    return record.back();
                });
                if (row.by == AbortBy::LoaderInFlashWait) {
                    // 100 ms is well inside the 2.5 s flash wait, so only the abort can end it
                    // this early.
                    l.Pause(100);
                    transfer.Abort();
                }
            },
            error))
            << error;
        transfer.SetPortName(loader.Port());
        if (row.by == AbortBy::Phase) {
            observer.onPhase = [&](OsTransferPhase phase) {
                // Abort runs on a separate thread that is joined at once, so the request is set
                // before the hook returns to the transfer.
                if (phase == row.phase)
                    std::thread([&transfer] { transfer.Abort(); }).join();
            };
        }
        OsFixture files;
        EXPECT_EQ(transfer.RunTransfer(files.Load(JoinCrLf(DataLines(4))), OsTargetType::None),
            OsTransferResult::Aborted);
        loader.Join();
        EXPECT_FALSE(transfer.IsPortOpen());
        EXPECT_FALSE(transfer.AbortRequested()); // forgotten once the run is over
        const auto events = observer.Events();
        EXPECT_EQ(events.back(), "finished aborted");
        // Status 112 is the time-out status from the table above; an aborted wait must not be
        // reported as a time-out.
        EXPECT_FALSE(Contains(events, "status 112"));
        EXPECT_TRUE(observer.MessageBoxes().empty());
        if (row.icon != nullptr) {
            EXPECT_TRUE(Contains(events, row.icon));
        }
        // row.phase is value-initialized in the loader rows, so the by check keeps those rows out
        // of this case.
        if (row.phase == OsTransferPhase::OpeningPort && row.by == AbortBy::Phase) {
            // Aborting on entry to the opening phase must stop the transfer before the opening
            // status goes out.
            EXPECT_FALSE(Contains(events, "status 106"));
        }
    }
}

TEST_F(OsTransferOverPty, FlashNoticeRunsOnlyWhileTheControllerFlashes)
{
    struct Row {
        const char* name;
        std::vector<BYTE> reply;
        OsTransferResult result;
    };
    const Row rows[] = {
        { "success", { 0xAA }, OsTransferResult::Succeeded },
        { "failure", { 0x13 }, OsTransferResult::FlashFailed },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedLoader loader;
        std::string error;
        ASSERT_TRUE(loader.Start(
            [&](ScriptedLoader& l) {
                if (!l.AnnounceUntilStart({ 0x99 }))
                    return;
                l.AnswerRecords(SumAnswer);
                l.Pause(50);
                l.Send(row.reply);
            },
            error))
            << error;
        RecordingObserver observer;
        WatchedNotice notice;
        COsTransfer transfer(observer, &notice);
        transfer.SetPortName(loader.Port());
        OsFixture files;
        EXPECT_EQ(transfer.RunTransfer(files.Load(JoinCrLf(DataLines(2))), OsTargetType::None), row.result);
        EXPECT_TRUE(notice.runningWhenShown);
        // The notice must be shown once and ended once, whether the flash succeeds or fails.
        EXPECT_EQ(notice.shows, 1);
        EXPECT_EQ(notice.ends, 1);
        EXPECT_TRUE(notice.Gone()) << "the notice still runs";
    }
}

TEST_F(OsTransferOverPty, AMissingFlashNoticeDoesNotStopTheTransfer)
{
    StartLoader([](ScriptedLoader& l) { GoodLoader(l, 0x99); });
    // No program of this name exists, so starting the notice fails while the transfer goes on.
    FlashNoticeProcess notice("corvane-no-such-notice-program");
    COsTransfer transfer(m_observer, &notice);
    transfer.SetPortName(m_loader.Port());
    OsImage& image = m_files.Load(JoinCrLf(DataLines(1)));
    EXPECT_EQ(transfer.RunTransfer(image, OsTargetType::None), OsTransferResult::Succeeded);
    // ERROR_SUCCESS is cast so both sides compare as DWORD; any other value shows the start
    // failure was recorded.
    EXPECT_NE(notice.LastStartError(), static_cast<DWORD>(ERROR_SUCCESS));
}

} // namespace
