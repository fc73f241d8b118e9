// Every step of the hardware check meets every kind of gateway fault, against a real gateway-sim
// process: each cell states the log lines, exit code and dialog states it ends with, ends within
// the check's own time limit, leaves no channel or socket open, and a clean check runs after it.
#include "CheckDialogStandIns.h"
#include "CheckNotificationQueue.h"
#include "CheckStart.h"
#include "gateway_sim_process.h"

#include <platform/base.h>
#include <testsupport/FaultMatrix.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>

namespace {

using testsupport::FaultKind;

// Long enough that the check's polls (500 ms) and the channel's wait (1500 ms) stay far apart
// from the slow answers on a loaded machine; short enough that the refused login's time limit
// (30 s) takes a few seconds.
constexpr double kTimeScale = 0.25;
const char* const kImage = "/img/btsrq702_v10400.nbk";

struct Ending {
    DWORD exitCode;
    std::vector<UINT> logs;
    std::vector<DownloadState> states;
};

// The endings the check knows, by what the cell shows.
const Ending kFits{ CHECK_IMAGE_FITS, { 139, 143 }, { DS_HWCHECK } };
const Ending kLost{ CHECK_NOT_REACHABLE, { 138 }, { DS_HWCHECK, DS_IDLE } };
const Ending kGaveUp{ CHECK_NOT_STARTED, { 138 }, { DS_HWCHECK } };
const Ending kReadFailed{ CHECK_READ_FAILED, { 119 }, { DS_HWCHECK } };
const Ending kLogoutFailed{ CHECK_LOGOUT_FAILED, { 119 }, { DS_HWCHECK } };

struct Cell {
    const char* step; // the row's name
    const char* simStep; // the step as gateway-sim names it
    FaultKind kind;
    Ending ending;
};

// A failing cell names itself by its step and fault.
void PrintTo(const Cell& cell, std::ostream* out)
{
    *out << testsupport::CellName(cell.step, cell.kind);
}

std::vector<Cell> Cells()
{
    return {
        { "Login", "login", FaultKind::Silence, kLost },
        { "Login", "login", FaultKind::WrongAnswer, kGaveUp }, // refused: nothing more is asked
        { "Login", "login", FaultKind::TwoAtOnce, kLost },
        { "Login", "login", FaultKind::Dropped, kLost },
        { "Login", "login", FaultKind::SlowInside, kFits },
        { "Login", "login", FaultKind::SlowOutside, kLost },
        { "FileInfo", "0x34", FaultKind::Silence, kLost },
        { "FileInfo", "0x34", FaultKind::WrongAnswer, kFits }, // as a controller without the file
        { "FileInfo", "0x34", FaultKind::TwoAtOnce, kLost },
        { "FileInfo", "0x34", FaultKind::Dropped, kLost },
        { "FileInfo", "0x34", FaultKind::SlowInside, kFits },
        { "FileInfo", "0x34", FaultKind::SlowOutside, kLost },
        { "ReadFile", "0x31", FaultKind::Silence, kLost },
        { "ReadFile", "0x31", FaultKind::WrongAnswer, kReadFailed },
        { "ReadFile", "0x31", FaultKind::TwoAtOnce, kLost },
        { "ReadFile", "0x31", FaultKind::Dropped, kLost },
        { "ReadFile", "0x31", FaultKind::SlowInside, kFits },
        { "ReadFile", "0x31", FaultKind::SlowOutside, kLost },
        // The verdict does not wait for a late logout answer: it is the one that came before,
        // and the channel goes when its wait runs out. A loss seen first still counts as one.
        { "Logout", "logout", FaultKind::Silence, kFits },
        { "Logout", "logout", FaultKind::WrongAnswer, kLogoutFailed },
        { "Logout", "logout", FaultKind::TwoAtOnce, kFits },
        { "Logout", "logout", FaultKind::Dropped, kLost },
        { "Logout", "logout", FaultKind::SlowInside, kFits },
        { "Logout", "logout", FaultKind::SlowOutside, kFits },
    };
}

class CheckFaultMatrix : public ::testing::TestWithParam<Cell> {
protected:
    static void SetUpTestSuite()
    {
        SetTimeScale(kTimeScale);
        setenv("CORVANE_TIME_SCALE", std::to_string(kTimeScale).c_str(), 1); // for gateway-sim
    }
    static void TearDownTestSuite()
    {
        SetTimeScale(1.0);
        unsetenv("CORVANE_TIME_SCALE");
    }

    // One check from "Download to PLC" to the thread's end; fails instead of waiting past the
    // check's own time limit.
    Ending RunCheck()
    {
        RecordingDialog dialog;
        CCheckThread thread;
        const CheckStart start = StartHardwareCheck(check, thread, dialog, kDialogWindow, kImage);
        EXPECT_EQ(start, CheckStart::Running);
        const auto deadline = testsupport::CellDeadline(
            CHardwareCheck::kDefaultTimeLimitMs + 2 * CHardwareCheck::kPollIntervalMs);
        while (thread.ExitCode() == STILL_ACTIVE && std::chrono::steady_clock::now() < deadline)
            notifications.Deliver(check, kDialogWindow, 10);
        const DWORD code = thread.ExitCode();
        EXPECT_NE(code, STILL_ACTIVE) << "the check hung";
        thread.Stop([&] { notifications.Deliver(check, kDialogWindow, 5); });
        return { code, dialog.Logs(), dialog.States() };
    }

    // The channel goes by the check's end or, for an answer still outstanding, when the channel's
    // wait for it runs out.
    bool ChannelClosesInTime()
    {
        const auto deadline = testsupport::CellDeadline(2 * CHardwareCheck::kChannelReplyTimeoutMs);
        while (check.Channel() != GATEWAY_NO_CHANNEL && std::chrono::steady_clock::now() < deadline)
            notifications.Deliver(check, kDialogWindow, 10);
        return check.Channel() == GATEWAY_NO_CHANNEL;
    }

    CHardwareCheck check;
    CheckNotificationQueue notifications;
};

TEST_P(CheckFaultMatrix, EndsAsStatedAndRunsAgain)
{
    const Cell& cell = GetParam();
    const std::set<std::string> before = testsupport::OpenChannels();
    GatewaySimProcess sim({ "--device", "RQ-CPU702", "--hwident-byte20", "1", "--step-fault",
        GatewaySimStepFault(cell.simStep, cell.kind, CHardwareCheck::kChannelReplyTimeoutMs) });
    ASSERT_TRUE(sim.Running()) << sim.Problem();
    check.SetParameters(sim.Parameters());
    ParameterDialogUser user("RQ-CPU702");

    const Ending faulted = RunCheck();
    EXPECT_EQ(faulted.exitCode, cell.ending.exitCode);
    EXPECT_EQ(faulted.logs, cell.ending.logs);
    EXPECT_EQ(faulted.states, cell.ending.states);
    EXPECT_TRUE(ChannelClosesInTime()) << "the channel stays open";
    EXPECT_EQ(testsupport::ChannelsLeftOpen(before), std::vector<std::string>{});

    // The fault met its step once; the same gateway now answers a clean check.
    const Ending clean = RunCheck();
    EXPECT_EQ(clean.exitCode, kFits.exitCode);
    EXPECT_EQ(clean.logs, kFits.logs);
    EXPECT_TRUE(ChannelClosesInTime());
}

INSTANTIATE_TEST_SUITE_P(GatewayFaults, CheckFaultMatrix, ::testing::ValuesIn(Cells()),
    [](const ::testing::TestParamInfo<Cell>& row) {
        return testsupport::CellName(row.param.step, row.param.kind);
    });

} // namespace
