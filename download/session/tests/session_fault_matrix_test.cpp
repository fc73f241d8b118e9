// Every step of the controller session meets every kind of gateway fault, against a real
// gateway-sim process: the memory-card path for every step up to the logout, the device path
// for the update command. Each cell states how the session ends (its result and last status
// text), ends within a deadline, leaves no channel or socket open and no card file behind, and
// a clean session runs after it against the same gateway.
#include "ControllerSession.h"
#include "SessionMachine.h"
#include "SessionNotifySink.h"
#include "SessionRecordingObserver.h"
#include "SessionTexts.h"
#include "gateway_sim_process.h"

#include <platform/base.h>
#include <testsupport/FaultMatrix.h>
#include <testsupport/TempFolder.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

namespace {

namespace fs = std::filesystem;
using testsupport::FaultKind;

// The session's ticks (2000 ms) and the channel's waits (1500 ms, 3000 ms) at a twentieth: a
// slow answer still misses or meets the card path's wait by 75 ms of real time.
constexpr double kTimeScale = 0.05;
// One first block and one continuation.
constexpr std::size_t kCardFileSize = 5000;
// Far above a whole session, which takes a few ticks and at most one wait of the channel.
constexpr DWORD kSessionLimitMs = 30000;

struct Ending {
    SessionResult result;
    UINT lastStatus;
};

const Ending kStored{ SessionResult::CardStored, IDS_SESSION_CARD_DONE };
const Ending kRefused{ SessionResult::CardRefused, IDS_SESSION_CARD_FAILED };
const Ending kCardLost{ SessionResult::CardTransferLost, IDS_SESSION_FILE_TRANSFER_FAILED };
const Ending kLoginFailed{ SessionResult::LoginFailed, IDS_SESSION_LOGIN_FAILED };
const Ending kHandOver{ SessionResult::SerialHandOver, IDS_SESSION_RESET_ORIGIN };

struct Cell {
    const char* step; // the row's name
    const char* simStep; // the step as gateway-sim names it
    SessionMode mode;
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
    const SessionMode card = SessionMode::MemoryCard;
    return {
        { "Login", "login", card, FaultKind::Silence, kCardLost },
        { "Login", "login", card, FaultKind::WrongAnswer, kLoginFailed },
        { "Login", "login", card, FaultKind::TwoAtOnce, kCardLost },
        { "Login", "login", card, FaultKind::Dropped, kCardLost },
        { "Login", "login", card, FaultKind::SlowInside, kStored },
        { "Login", "login", card, FaultKind::SlowOutside, kCardLost },
        { "Stop", "stop", card, FaultKind::Silence, kCardLost },
        { "Stop", "stop", card, FaultKind::WrongAnswer, kStored }, // its result is not looked at
        { "Stop", "stop", card, FaultKind::TwoAtOnce, kCardLost },
        { "Stop", "stop", card, FaultKind::Dropped, kCardLost },
        { "Stop", "stop", card, FaultKind::SlowInside, kStored },
        { "Stop", "stop", card, FaultKind::SlowOutside, kCardLost },
        { "DeviceInfo", "0x92", card, FaultKind::Silence, kCardLost },
        { "DeviceInfo", "0x92", card, FaultKind::WrongAnswer, kStored }, // only its text counts
        { "DeviceInfo", "0x92", card, FaultKind::TwoAtOnce, kCardLost },
        { "DeviceInfo", "0x92", card, FaultKind::Dropped, kCardLost },
        { "DeviceInfo", "0x92", card, FaultKind::SlowInside, kStored },
        { "DeviceInfo", "0x92", card, FaultKind::SlowOutside, kCardLost },
        { "ResetOrigin", "reset-origin", card, FaultKind::Silence, kCardLost },
        { "ResetOrigin", "reset-origin", card, FaultKind::WrongAnswer, kStored }, // not looked at
        { "ResetOrigin", "reset-origin", card, FaultKind::TwoAtOnce, kCardLost },
        { "ResetOrigin", "reset-origin", card, FaultKind::Dropped, kCardLost },
        { "ResetOrigin", "reset-origin", card, FaultKind::SlowInside, kStored },
        { "ResetOrigin", "reset-origin", card, FaultKind::SlowOutside, kCardLost },
        { "CardFirstBlock", "0x2f", card, FaultKind::Silence, kCardLost },
        { "CardFirstBlock", "0x2f", card, FaultKind::WrongAnswer, kRefused },
        { "CardFirstBlock", "0x2f", card, FaultKind::TwoAtOnce, kCardLost },
        { "CardFirstBlock", "0x2f", card, FaultKind::Dropped, kCardLost },
        { "CardFirstBlock", "0x2f", card, FaultKind::SlowInside, kStored },
        { "CardFirstBlock", "0x2f", card, FaultKind::SlowOutside, kCardLost },
        { "CardNextBlock", "0x30", card, FaultKind::Silence, kCardLost },
        { "CardNextBlock", "0x30", card, FaultKind::WrongAnswer, kRefused },
        // The first copy of the last block's answer already completed the file.
        { "CardNextBlock", "0x30", card, FaultKind::TwoAtOnce, kStored },
        { "CardNextBlock", "0x30", card, FaultKind::Dropped, kCardLost },
        { "CardNextBlock", "0x30", card, FaultKind::SlowInside, kStored },
        { "CardNextBlock", "0x30", card, FaultKind::SlowOutside, kCardLost },
        // The file is on the card before the logout: its answer changes nothing the user sees.
        { "Logout", "logout", card, FaultKind::Silence, kStored },
        { "Logout", "logout", card, FaultKind::WrongAnswer, kStored },
        { "Logout", "logout", card, FaultKind::TwoAtOnce, kStored },
        { "Logout", "logout", card, FaultKind::Dropped, kStored },
        { "Logout", "logout", card, FaultKind::SlowInside, kStored },
        { "Logout", "logout", card, FaultKind::SlowOutside, kStored },
        // The controller restarts into its boot loader: the answer is never waited for.
        { "UpdateCommand", "sysupdate", SessionMode::Device, FaultKind::Silence, kHandOver },
        { "UpdateCommand", "sysupdate", SessionMode::Device, FaultKind::WrongAnswer, kHandOver },
        { "UpdateCommand", "sysupdate", SessionMode::Device, FaultKind::TwoAtOnce, kHandOver },
        { "UpdateCommand", "sysupdate", SessionMode::Device, FaultKind::Dropped, kHandOver },
        { "UpdateCommand", "sysupdate", SessionMode::Device, FaultKind::SlowInside, kHandOver },
        { "UpdateCommand", "sysupdate", SessionMode::Device, FaultKind::SlowOutside, kHandOver },
    };
}

DWORD ReplyWaitMs(SessionMode mode)
{
    return mode == SessionMode::MemoryCard ? SessionMachine::kCardReplyTimeoutMs
                                           : SessionMachine::kDeviceReplyTimeoutMs;
}

class SessionFaultMatrix : public ::testing::TestWithParam<Cell> {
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

    // One session from its start to its end; fails instead of waiting past the deadline.
    Ending RunSession(CControllerSession& session, SessionNotifySink& sink, SessionMode mode)
    {
        observer.Reset();
        SessionRequest request;
        request.mode = mode;
        request.window = sink.Window();
        request.targetTypeText = "RQ-CPU601";
        request.language = LANG_ENGLISH;
        if (mode == SessionMode::MemoryCard)
            request.cardFilePath = folder.Write("rqcpu601.osx", std::string(kCardFileSize, 'x'));
        EXPECT_TRUE(session.Start(request, observer));
        const auto deadline = testsupport::CellDeadline(kSessionLimitMs);
        while (session.IsRunning() && std::chrono::steady_clock::now() < deadline)
            session.Wait(50);
        EXPECT_FALSE(session.IsRunning()) << "the session hung";
        session.Abort();
        session.Wait(10000);
        EXPECT_TRUE(observer.finished);
        EXPECT_FALSE(observer.phases.empty() || observer.phases.back() != SessionPhase::Closed)
            << "the session did not close its connection";
        if (!request.cardFilePath.empty()) {
            EXPECT_FALSE(fs::exists(request.cardFilePath)) << "the card file stays";
        }
        return { observer.outcome.result, observer.statusIds.empty() ? 0u : observer.statusIds.back() };
    }

    testsupport::TempFolder folder{ "session-fault-matrix" };
    RecordingObserver observer;
};

TEST_P(SessionFaultMatrix, EndsAsStatedAndRunsAgain)
{
    const Cell& cell = GetParam();
    const std::set<std::string> before = testsupport::OpenChannels();
    {
        GatewaySimProcess sim({ "--device", "RQ-CPU601,flags=4,port=COM2", "--step-fault",
            GatewaySimStepFault(cell.simStep, cell.kind, ReplyWaitMs(cell.mode)) });
        ASSERT_TRUE(sim.Running()) << sim.Problem();
        CControllerSession session;
        SessionNotifySink sink(session);
        session.Selection().parameters = sim.Parameters();

        const Ending faulted = RunSession(session, sink, cell.mode);
        EXPECT_EQ(faulted.result, cell.ending.result);
        EXPECT_EQ(faulted.lastStatus, cell.ending.lastStatus);

        // The fault met its step once; the same gateway now serves a clean session.
        const Ending clean = RunSession(session, sink, cell.mode);
        EXPECT_EQ(clean.result, cell.mode == SessionMode::MemoryCard ? kStored.result : kHandOver.result);
    }
    EXPECT_EQ(testsupport::ChannelsLeftOpen(before), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(GatewayFaults, SessionFaultMatrix, ::testing::ValuesIn(Cells()),
    [](const ::testing::TestParamInfo<Cell>& row) {
        return testsupport::CellName(row.param.step, row.param.kind);
    });

} // namespace
