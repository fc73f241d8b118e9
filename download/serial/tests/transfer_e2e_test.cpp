// The serial OS transfer against a real smallboot-sim process on a pseudo-terminal: the loader
// checks every record, stores what it flashed and injects the faults a controller may show.
#include "OsTransfer.h"
#include "OsTransferTexts.h"
#include "os_fixture.h"
#include "recording_observer.h"
#include "watched_notice.h"

#include <testsupport/ChildProcess.h>
#include <testsupport/SimulatorReport.h>

#include <platform/base.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Platform time runs 20 times faster: the 2 s opening wait takes 100 ms, the 15 s
// acknowledgement wait 750 ms, the loader's 1 s announcement interval 50 ms.
constexpr double kTimeScale = 0.05;

// A file that cannot be opened yields an empty string, so a comparison against it fails instead of
// throwing.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Contains(const std::vector<std::string>& events, const std::string& event)
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

class OsTransferAgainstSimulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_binary = testsupport::ProgramInBinDir("smallboot-sim", CORVANE_BUILD_BIN_DIR);
        if (!testsupport::IsExecutable(m_binary))
            GTEST_SKIP() << "smallboot-sim not found at \"" << m_binary
                         << "\"; build the smallboot-sim target";
        // The scale is set only after the skip check; TearDown puts it back to 1.0 so later tests
        // run in real time.
        SetTimeScale(kTimeScale);
    }
    void TearDown() override
    {
        // The simulator is stopped before the scale is restored, while its process still runs at
        // the test's scale.
        m_sim.Stop();
        SetTimeScale(1.0);
    }

    // Starts the simulator with args; the transfer is pointed at its port.
    void StartSimulator(const std::vector<std::string>& args)
    {
        // Stopping first lets a table row start a fresh simulator. Deleting the old report means
        // every field read later comes from this process alone.
        m_sim.Stop();
        std::remove(Report().c_str());
        std::string port;
        std::string error;
        ASSERT_TRUE(testsupport::StartSimulator(m_sim, m_binary, args, GetTimeScale(), Report(), port, error))
            << error;
        // Only m_transfer gets the port; tests that build their own transfer copy it with
        // PortName().
        m_transfer.SetPortName(port);
    }
    std::string Report() const { return m_files.PathOf("report.txt"); }
    testsupport::ReportFields StoppedReport()
    {
        // The simulator is stopped before its report is read, so the fields are the last ones it
        // wrote.
        m_sim.Stop();
        return testsupport::ReadReportFields(Report(), "error");
    }
    OsTransferResult Run(const std::vector<std::string>& lines, OsTargetType target)
    {
        return m_transfer.RunTransfer(m_files.Load(JoinCrLf(lines)), target);
    }

    std::string m_binary;
    testsupport::ChildProcess m_sim;
    OsFixture m_files;
    RecordingObserver m_observer;
    // Declared after m_observer, so the observer it is built with already exists and outlives it.
    COsTransfer m_transfer{ m_observer };
};

TEST_F(OsTransferAgainstSimulator, TheLoaderFlashesExactlyTheRecordsBehindTheInformation)
{
    const std::string stored = m_files.PathOf("flashed.hex");
    StartSimulator({ "--target-type", "LM5R-342", "--store", stored, "--baud-rate-limit" });
    WatchedNotice notice;
    // A second transfer is built because this one needs the flash notice; it reuses the port
    // StartSimulator gave m_transfer.
    COsTransfer transfer(m_observer, &notice);
    transfer.SetPortName(m_transfer.PortName());
    ASSERT_EQ(transfer.RunTransfer(m_files.Load(JoinCrLf(WithInfo("LM5R-342", 12))), OsTargetType::Lm5r342),
        OsTransferResult::Succeeded)
        << testing::PrintToString(m_observer.Details());
    EXPECT_TRUE(notice.runningWhenShown);
    EXPECT_TRUE(notice.Gone()) << "FlashNotice must end with the flash phase";

    // The stored image must equal the data lines alone, so none of the information lines may reach
    // the flash.
    EXPECT_EQ(ReadText(stored), JoinCrLf(DataLines(12)));
    const auto report = StoppedReport();
    EXPECT_EQ(report.at("sessions"), "1");
    EXPECT_EQ(report.at("records"), "14");
    EXPECT_EQ(report.at("rejected"), "0");
    EXPECT_EQ(report.at("flash"), "passed");
    // The last status must be the transferred text, even with the flash notice attached.
    EXPECT_EQ(m_observer.StatusIds().back(), TransferString::Transferred);
    EXPECT_FALSE(transfer.IsPortOpen());
}

TEST_F(OsTransferAgainstSimulator, TypedLoadersMayReportBusyWhileTheyFlash)
{
    // The rows below keep 2 s of platform time between what the loader does and where the
    // transfer's 5 s waits end; at this scale that is 200 ms of real time.
    SetTimeScale(0.1);
    struct Row {
        const char* name;
        std::vector<std::string> args;
        OsTransferResult result;
    };
    // At scale 0.1, 2 s of platform time is 200 ms of real time. In the first row the loader sends
    // busy every 2 s through a 12 s flash, and each busy byte comes well inside the 5 s wait.
    const Row rows[] = {
        { "busy every 2 s for 12 s", { "--busy-ms", "2000", "--flash-ms", "12000" },
            OsTransferResult::Succeeded },
        // After the busy byte that opened the wait, one silence of up to 10 s is tolerated...
        { "one busy byte, then 8 s of silence",
            { "--busy-ms", "2000", "--flash-ms", "10000", "--fault", "busy-stop:1" },
            OsTransferResult::Succeeded },
        // ...but after any later busy byte the next 5 s of silence fail.
        { "two busy bytes, then 8 s of silence",
            { "--busy-ms", "2000", "--flash-ms", "12000", "--fault", "busy-stop:2" },
            OsTransferResult::FlashFailed },
    };
    // Each row restarts the simulator with the same m_observer, so the Details printed on failure
    // also hold earlier rows.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{ "--target-type", "CPU383" };
        args.insert(args.end(), row.args.begin(), row.args.end());
        StartSimulator(args);
        EXPECT_EQ(Run(WithInfo("CPU383", 3), OsTargetType::Cpu383), row.result)
            << testing::PrintToString(m_observer.Details());
    }
}

TEST_F(OsTransferAgainstSimulator, LoaderFaultsEndTheTransferWithTheirText)
{
    struct Row {
        const char* name;
        std::vector<std::string> args;
        OsTargetType target;
        OsTransferResult result;
        const char* records; // what the loader accepted
    };
    // The records column counts what the loader took before the fault. Example: nak:3 rejects the
    // third record, leaving 2. A 16 s delay passes the 15 s acknowledgement wait after the first
    // record, and a 30 s flash passes the 25 s flash wait after all 6.
    const Row rows[] = {
        { "silent loader", { "--fault", "silent" }, OsTargetType::None, OsTransferResult::Timeout, "0" },
        { "wrong identification", { "--target-type", "ZT-PLC", "--fault", "wrong-id" }, OsTargetType::ZtPlc,
            OsTransferResult::WrongAcknowledge, "0" },
        { "LM5R loader for a CPU383 file", { "--target-type", "LM5R-341" }, OsTargetType::Cpu383,
            OsTransferResult::WrongAcknowledge, "0" },
        { "wrong acknowledgement", { "--fault", "nak:3" }, OsTargetType::None,
            OsTransferResult::WrongAcknowledge, "2" },
        { "acknowledgement too late", { "--delay", "16000" }, OsTargetType::None, OsTransferResult::Timeout,
            "1" },
        { "flash error reply", { "--target-type", "ZT-PLC", "--fault", "flash-error" }, OsTargetType::ZtPlc,
            OsTransferResult::FlashFailed, "6" },
        { "no flash reply", { "--fault", "no-flash-reply" }, OsTargetType::None,
            OsTransferResult::FlashTimeout, "6" },
        { "flash slower than 25 s", { "--flash-ms", "30000" }, OsTargetType::None,
            OsTransferResult::FlashTimeout, "6" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartSimulator(row.args);
        // Each row gets a fresh observer, so its message box and status checks see only this row's
        // reports.
        RecordingObserver observer;
        COsTransfer transfer(observer);
        transfer.SetPortName(m_transfer.PortName());
        EXPECT_EQ(transfer.RunTransfer(m_files.Load(JoinCrLf(DataLines(4))), row.target), row.result)
            << testing::PrintToString(observer.Details());
        EXPECT_FALSE(transfer.IsPortOpen());
        const unsigned textId = OsTransferResultStringId(row.result);
        const bool flashPhase
            = row.result == OsTransferResult::FlashFailed || row.result == OsTransferResult::FlashTimeout;
        // Flash failures are shown in a message box and earlier failures only on the status line.
        // Icon 137 must appear in the phase that failed.
        if (flashPhase) {
            ASSERT_EQ(observer.MessageBoxes().size(), 1u);
            EXPECT_EQ(observer.MessageBoxes()[0].text, OsTransferText(textId, LANG_ENGLISH));
            EXPECT_TRUE(Contains(observer.Events(), "icon flash 137"));
        } else {
            EXPECT_TRUE(observer.MessageBoxes().empty());
            EXPECT_EQ(observer.StatusIds().back(), textId);
            EXPECT_TRUE(Contains(observer.Events(), "icon download 137"));
        }
        const auto report = StoppedReport();
        ASSERT_EQ(report.count("records"), 1u);
        // A typed loader of another kind must never receive a start byte, so its report counts no
        // session rather than a record count.
        if (row.result == OsTransferResult::WrongAcknowledge && std::string(row.records) == "0") {
            EXPECT_EQ(report.at("sessions"), "0") << "no start byte may reach a loader of the wrong type";
        } else {
            EXPECT_EQ(report.at("records"), row.records);
        }
    }
}

TEST_F(OsTransferAgainstSimulator, AbortMidTransferLeavesTheLoaderWithAnAbandonedSession)
{
    // At the real line rate 300 records take a while; the abort comes after 20 of them.
    StartSimulator({ "--baud-rate-limit" });
    // Abort is called from another thread instead of from inside the callback on the transfer's
    // thread. The thread is detached so the callback returns at once.
    m_observer.onProgress = [&](const OsTransferProgress& progress) {
        if (progress.recordsSent == 20)
            std::thread([&] { m_transfer.Abort(); }).detach();
    };
    ASSERT_EQ(Run(DataLines(300), OsTargetType::None), OsTransferResult::Aborted);
    EXPECT_FALSE(m_transfer.IsPortOpen());
    const auto progress = m_observer.Progress();
    // The last report resets the bar, so the one before it shows how far the records got; fewer
    // than 300 shows the abort cut the run short.
    EXPECT_LT(progress[progress.size() - 2].recordsSent, 300u);
    EXPECT_TRUE(Contains(m_observer.Events(), "icon download 137"));

    // The loader gives up on the silent PC and announces again; a new transfer then succeeds.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return testsupport::ReadReportFields(Report(), "error").count("flash") != 0; },
        std::chrono::seconds(10)));
    EXPECT_EQ(testsupport::ReadReportFields(Report(), "error").at("flash"), "none");
    // Cleared so the abort hook plays no part in the second run.
    m_observer.onProgress = nullptr;
    EXPECT_EQ(Run(DataLines(3), OsTargetType::None), OsTransferResult::Succeeded);
}

TEST_F(OsTransferAgainstSimulator, AnnouncementsRepeatedBeforeTheStartByteAreNotTakenForAnAnswer)
{
    // The loader announces every 20 ms; the PC dwells 150 ms between the identification and the
    // start byte, so several more announcements wait in the line when the records go.
    StartSimulator({ "--announce-ms", "20" });
    // The hook runs on the transfer's thread, so sleeping there delays the records by 150 ms; at
    // one announcement every 20 ms, about seven more identifications pile up.
    m_observer.onPhase = [](OsTransferPhase phase) {
        if (phase == OsTransferPhase::SendingRecords)
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    EXPECT_EQ(Run(DataLines(3), OsTargetType::None), OsTransferResult::Succeeded)
        << testing::PrintToString(m_observer.Details());
    // No rejected record means none of the queued announcements was read as a record's
    // acknowledgement.
    EXPECT_EQ(StoppedReport().at("rejected"), "0");
}

TEST_F(OsTransferAgainstSimulator, MissingPortGetsTheSystemsTextAndNothingIsSent)
{
    // COM4 is resolved through CORVANE_COM4 here, which is pointed at a path that does not exist.
    m_transfer.SetPortName("COM4");
    ::setenv("CORVANE_COM4", m_files.PathOf("no-such-device").c_str(), 1);
    EXPECT_EQ(Run(DataLines(2), OsTargetType::None), OsTransferResult::PortNotOpened);
    ::unsetenv("CORVANE_COM4");
    const auto boxes = m_observer.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Download-Error");
    // The system's file-not-found text only has to appear somewhere in the box text.
    EXPECT_NE(boxes[0].text.find(ErrorText(ERROR_FILE_NOT_FOUND)), std::string::npos) << boxes[0].text;
    EXPECT_EQ(m_observer.StatusIds().back(), TransferString::PortInitFailed);
    EXPECT_EQ(m_observer.LastStatusText(), "Could not initialize COM-Port!");
}

} // namespace
