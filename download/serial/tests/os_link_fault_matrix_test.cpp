// The serial OS transfer against a real smallboot-sim, one fault at one step per case: every
// step of the transfer (the loader's identification, the start byte, a record, the flash
// result, the busy bytes of a typed loader's flash) meets every kind of fault (silence, a wrong
// byte, two bytes at once, the line dropped, an answer just inside and just outside its wait).
// Each case states the result, the status line and the message box the user is shown; the test
// checks them, that the transfer ended within a deadline taken from the time scale, that the
// port is closed with no descriptor left on the device, and that the same COsTransfer then
// flashes a fresh loader.
#include "OsTransfer.h"
#include "os_fixture.h"
#include "recording_observer.h"

#include <platform/base.h>
#include <testsupport/ChildProcess.h>
#include <testsupport/Deadline.h>
#include <testsupport/OpenDescriptors.h>
#include <testsupport/SimulatorFault.h>
#include <testsupport/SimulatorReport.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>

namespace {

using namespace std::chrono_literals;

// How a transfer ends for the user.
struct Outcome {
    OsTransferResult result;
    const char* status; // the last status line
    const char* box; // the message box, or null
    const char* icon; // the status icon that tells the end
};

const Outcome kTransferred{ OsTransferResult::Succeeded, "OS successful transfered!", nullptr,
    "icon flash 136" };
const Outcome kTimedOut{ OsTransferResult::Timeout, "TimeOut, transfer will be stopped.", nullptr,
    "icon download 137" };
const Outcome kWrongAcknowledge{ OsTransferResult::WrongAcknowledge, "Wrong Acknowledge!", nullptr,
    "icon download 137" };
// A failed flash phase shows its box; the status line then tells that the port was closed.
const Outcome kFlashTimedOut{ OsTransferResult::FlashTimeout, "COM-Port not initialized",
    "TimeOut, Flashing failed!.\nCOM-Port will be disconnected!", "icon flash 137" };
const Outcome kFlashFailed{ OsTransferResult::FlashFailed, "COM-Port not initialized",
    "Flashing failed!.\nCOM-Port will be disconnected!", "icon flash 137" };

using testsupport::FaultKind;

struct Step {
    const char* name;
    const char* simStep; // the simulator's name of the step, with the occurrence
    // A CPU383 file and loader, which reports its flash with busy bytes every 2 s for 6 s; else a
    // file without type.
    bool typed;
    double timeScale; // large enough that a slow answer is 200 ms of real time from the wait's end
    // How long the PC still waits, in platform ms, when the loader's answer is due: 15 s for an
    // acknowledgement after the start byte or a record; 25 s after the end record for the flash
    // result of a file without type; 5 s a read after a typed loader's busy byte, where one silent
    // read is forgiven after the first. The identification is read for 15 s from 2 s after the
    // transfer starts: the loader's second announcement, 6 s after its start, is the one read.
    DWORD waitMs;
    DWORD marginMs; // a slow answer comes this much inside or outside the wait
    bool waitsForTheSecondAnnouncement = false;
};

const Step kIdentification{ "Identification", "id:2", false, 0.05, 11000, 4000, true };
const Step kStartByte{ "StartByte", "start", false, 0.05, 15000, 4000 };
const Step kRecord{ "Record", "record:3", false, 0.05, 15000, 4000 };
const Step kFlashResult{ "FlashResult", "flash", false, 0.05, 25000, 4000 };
const Step kBusyReply{ "BusyReply", "busy:2", true, 0.1, 10000, 2000 };

struct Cell {
    Step step;
    FaultKind kind;
    Outcome outcome;
};

std::string CellName(const Cell& cell)
{
    return testsupport::CellName(cell.step.name, cell.kind);
}

void PrintTo(const Cell& cell, std::ostream* out)
{
    *out << CellName(cell);
}

// clang-format off
const Cell kCells[] = {
    // The identification is the OR of what one read brings: the same byte twice still matches.
    { kIdentification, FaultKind::Silence,     kTimedOut },
    { kIdentification, FaultKind::WrongAnswer, kWrongAcknowledge },
    { kIdentification, FaultKind::TwoAtOnce,   kTransferred },
    { kIdentification, FaultKind::Dropped,     kTimedOut },
    { kIdentification, FaultKind::SlowInside,  kTransferred },
    { kIdentification, FaultKind::SlowOutside, kTimedOut },
    // Nothing answers the start byte: whatever the loader sends after it is read as the first
    // record's acknowledgement.
    { kStartByte,      FaultKind::Silence,     kTimedOut },
    { kStartByte,      FaultKind::WrongAnswer, kWrongAcknowledge },
    { kStartByte,      FaultKind::TwoAtOnce,   kWrongAcknowledge },
    { kStartByte,      FaultKind::Dropped,     kTimedOut },
    { kStartByte,      FaultKind::SlowInside,  kTransferred },
    { kStartByte,      FaultKind::SlowOutside, kTimedOut },
    // A second acknowledgement of a record is read as the next record's answer.
    { kRecord,         FaultKind::Silence,     kTimedOut },
    { kRecord,         FaultKind::WrongAnswer, kWrongAcknowledge },
    { kRecord,         FaultKind::TwoAtOnce,   kWrongAcknowledge },
    { kRecord,         FaultKind::Dropped,     kTimedOut },
    { kRecord,         FaultKind::SlowInside,  kTransferred },
    { kRecord,         FaultKind::SlowOutside, kTimedOut },
    // One byte of the flash result is read; a line that has gone brings none.
    { kFlashResult,    FaultKind::Silence,     kFlashTimedOut },
    { kFlashResult,    FaultKind::WrongAnswer, kFlashFailed },
    { kFlashResult,    FaultKind::TwoAtOnce,   kTransferred },
    { kFlashResult,    FaultKind::Dropped,     kFlashTimedOut },
    { kFlashResult,    FaultKind::SlowInside,  kTransferred },
    { kFlashResult,    FaultKind::SlowOutside, kFlashTimedOut },
    // Inside the wait loop silence, a line that has gone and any byte but busy or done fail.
    { kBusyReply,      FaultKind::Silence,     kFlashFailed },
    { kBusyReply,      FaultKind::WrongAnswer, kFlashFailed },
    { kBusyReply,      FaultKind::TwoAtOnce,   kTransferred },
    { kBusyReply,      FaultKind::Dropped,     kFlashFailed },
    { kBusyReply,      FaultKind::SlowInside,  kTransferred },
    { kBusyReply,      FaultKind::SlowOutside, kFlashFailed },
};
// clang-format on

std::string CellTestName(const testing::TestParamInfo<Cell>& info)
{
    return CellName(info.param);
}

// Longest a faulty transfer may take in platform time: the opening wait, an identification or
// acknowledgement wait, and the flash wait with the slowest answer.
constexpr DWORD kLongestTransferMs = 50000;
// What a loaded machine may add in real time.
constexpr auto kSchedulingSlack = 5s;

std::vector<std::string> FileLines(const Step& step)
{
    if (!step.typed)
        return DataLines(4);
    std::vector<std::string> lines = InfoLines("CPU383", "V3.1");
    const std::vector<std::string> data = DataLines(3);
    lines.insert(lines.end(), data.begin(), data.end());
    return lines;
}

class OsLinkFaultMatrix : public testing::TestWithParam<Cell> {
protected:
    void SetUp() override
    {
        m_binary = testsupport::ProgramInBinDir("smallboot-sim", CORVANE_BUILD_BIN_DIR);
        if (!testsupport::IsExecutable(m_binary))
            GTEST_SKIP() << "smallboot-sim not found at \"" << m_binary
                         << "\"; build the smallboot-sim target";
        SetTimeScale(GetParam().step.timeScale);
    }
    void TearDown() override
    {
        m_transfer.Abort();
        SetTimeScale(1.0);
    }

    // Starts a loader of the step's kind; the transfer is pointed at its port.
    bool Start(testsupport::ChildProcess& sim, const Step& step, const std::string& report,
        std::vector<std::string> args)
    {
        args.insert(args.end(), { "--target-type", step.typed ? "CPU383" : "None" });
        std::string port;
        std::string error;
        const bool started = testsupport::StartSimulator(
            sim, m_binary, args, GetTimeScale(), m_files.PathOf(report), port, error);
        EXPECT_TRUE(started) << error;
        m_transfer.SetPortName(port);
        return started;
    }

    // One transfer under a deadline.
    OsTransferResult Transfer(OsImage& image, const Step& step)
    {
        const OsTargetType target = step.typed ? OsTargetType::Cpu383 : OsTargetType::None;
        OsTransferResult result = OsTransferResult::NoFile;
        std::future<void> done
            = std::async(std::launch::async, [&] { result = m_transfer.RunTransfer(image, target); });
        const auto limit
            = std::chrono::milliseconds(ScaledMilliseconds(kLongestTransferMs)) + kSchedulingSlack;
        EXPECT_TRUE(testsupport::EndsWithin(done, limit, [&] { m_transfer.Abort(); }))
            << "the transfer did not end by itself";
        return result;
    }

    static std::string FaultArgument(const Cell& cell)
    {
        const DWORD slowMs = cell.kind == FaultKind::SlowInside ? cell.step.waitMs - cell.step.marginMs
                                                                : cell.step.waitMs + cell.step.marginMs;
        return testsupport::SimulatorFaultArgument(
            cell.step.simStep, cell.kind, slowMs, testsupport::kSerialSimFaults);
    }

    std::string m_binary;
    OsFixture m_files;
    RecordingObserver m_observer;
    COsTransfer m_transfer{ m_observer };
};

TEST_P(OsLinkFaultMatrix, EndsAsTheCellSaysAndStartsAgain)
{
    const Cell& cell = GetParam();
    OsImage& image = m_files.Load(JoinCrLf(FileLines(cell.step)));

    testsupport::ChildProcess faulty;
    std::vector<std::string> args{ "--fault", FaultArgument(cell) };
    if (cell.step.typed)
        args.insert(args.end(), { "--busy-ms", "2000", "--flash-ms", "6000" });
    else
        args.insert(args.end(), { "--flash-ms", "0" });
    // The first announcement comes before the PC opens the port, the second while it reads.
    if (cell.step.waitsForTheSecondAnnouncement)
        args.insert(args.end(), { "--announce-ms", "6000" });
    ASSERT_TRUE(Start(faulty, cell.step, "faulty.txt", args));
    const auto device = testsupport::CharacterDevice(m_transfer.PortName());
    ASSERT_TRUE(device);
    const OsTransferResult result = Transfer(image, cell.step);
    const Outcome& expected = cell.outcome;
    EXPECT_EQ(result, expected.result)
        << OsTransferResultName(result) << "; " << testing::PrintToString(m_observer.Details());
    EXPECT_EQ(m_observer.LastStatusText(), expected.status);
    const auto boxes = m_observer.MessageBoxes();
    if (expected.box == nullptr) {
        EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, expected.box);
    }
    const auto events = m_observer.Events();
    EXPECT_NE(std::find(events.begin(), events.end(), expected.icon), events.end()) << expected.icon;

    // Every ending leaves the port closed, with nothing held on the device.
    EXPECT_FALSE(m_transfer.IsPortOpen());
    EXPECT_FALSE(m_transfer.IsRunning());
    EXPECT_EQ(testsupport::DescriptorsOpenOn(*device), 0);

    // The next transfer goes to a fresh loader and is flashed.
    testsupport::ChildProcess fresh;
    ASSERT_TRUE(Start(fresh, cell.step, "fresh.txt", { "--flash-ms", "0" }));
    const auto freshDevice = testsupport::CharacterDevice(m_transfer.PortName());
    ASSERT_TRUE(freshDevice);
    EXPECT_EQ(Transfer(image, cell.step), OsTransferResult::Succeeded);
    EXPECT_EQ(m_observer.LastStatusText(), kTransferred.status);
    EXPECT_FALSE(m_transfer.IsPortOpen());
    EXPECT_EQ(testsupport::DescriptorsOpenOn(*freshDevice), 0);
    fresh.Stop();
    EXPECT_EQ(testsupport::ReadReportFields(m_files.PathOf("fresh.txt"), "error").at("flash"), "passed");
}

INSTANTIATE_TEST_SUITE_P(OsLink, OsLinkFaultMatrix, testing::ValuesIn(kCells), CellTestName);

} // namespace
