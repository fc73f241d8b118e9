// The hardware check against a real gateway-sim process, driven as the download dialog drives
// it: device selection, connect, login on this thread, the check thread polling, and this
// thread handing the channel's notifications to the check until the thread's exit code shows.
#include "CheckDialogStandIns.h"
#include "CheckNotificationQueue.h"
#include "CheckStart.h"
#include "gateway_sim_process.h"

#include <gateway/parameter_dialog.h>
#include <platform/base.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace {

// The result of one run. exitCode stays STILL_ACTIVE when no check thread ran, and channelAfter is
// the check's channel once the run is over.
struct Outcome {
    CheckStart start = CheckStart::Cancelled;
    DWORD exitCode = STILL_ACTIVE;
    std::vector<UINT> logs;
    std::vector<DownloadState> states;
    LONG channelAfter = 0;
};

class HardwareCheckE2e : public ::testing::Test {
protected:
    // A scale of 0.1 speeds up the timed parts of the check. TearDown puts 1.0 back so that no
    // other test inherits the faster scale.
    void SetUp() override { SetTimeScale(0.1); }
    void TearDown() override { SetTimeScale(1.0); }

    // Starts the simulator with options; skips the test when it cannot.
    bool StartSim(const std::vector<std::string>& options)
    {
        sim = std::make_unique<GatewaySimProcess>(options);
        if (!sim->Running()) {
            ADD_FAILURE() << sim->Problem();
            return false;
        }
        // The check connects with the simulator's parameters, so SelectDevice lists the simulated
        // devices.
        check.SetParameters(sim->Parameters());
        return true;
    }

    // Drives one check as the dialog would. It starts the check, then keeps handing gateway
    // notifications to it from this thread until the exit code changes, the thread is gone or 30
    // seconds pass. Collect then joins the finished thread.
    Outcome Run(const std::string& image)
    {
        Outcome out;
        out.start = StartHardwareCheck(check, thread, dialog, kDialogWindow, image);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (
            thread.Exists() && thread.ExitCode() == STILL_ACTIVE && std::chrono::steady_clock::now() < limit)
            notifications.Deliver(check, kDialogWindow, 10);
        // When the start ended before any thread ran, the result reads STILL_ACTIVE.
        out.exitCode = thread.Exists() ? thread.ExitCode() : STILL_ACTIVE;
        thread.Collect();
        out.logs = dialog.Logs();
        out.states = dialog.States();
        out.channelAfter = check.Channel();
        return out;
    }

    std::unique_ptr<GatewaySimProcess> sim;
    CHardwareCheck check;
    CCheckThread thread;
    RecordingDialog dialog;
    CheckNotificationQueue notifications;
};

// Returns the whole file as a string, or an empty string when the file cannot be opened.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST_F(HardwareCheckE2e, VerdictsOfACompleteCheck)
{
    struct Case {
        const char* what;
        std::vector<std::string> simOptions;
        const char* image;
        DWORD code;
        std::vector<UINT> logs;
    };
    // The simulator's identification byte and the version in the image name pick each verdict.
    // --fail-logout makes the logout's error decide, and --no-hwident makes the failed file
    // information count as a fit.
    const Case cases[] = {
        { "new image fits a new device", { "--hwident-byte20", "1" }, "/img/btsrq702_v10400.nbk",
            CHECK_IMAGE_FITS, { 139, 143 } },
        { "old image on a new device", { "--hwident-byte20", "1" }, "/img/btsrq702_v10300.nbk",
            CHECK_OLD_IMAGE_NEW_DEVICE, { 139, 141 } },
        { "old image on an old device", { "--hwident-byte20", "0" }, "/img/btsrq702_v10300.nbk",
            CHECK_IMAGE_FITS, { 139, 143 } },
        { "wrong device", { "--hwident-byte20", "0x40" }, "/img/btsrq702_v10400.nbk", CHECK_WRONG_DEVICE,
            { 139, 140 } },
        { "no identification file", { "--no-hwident" }, "/img/bts.x1.nbk", CHECK_IMAGE_FITS, { 139, 143 } },
        { "failed logout", { "--fail-logout" }, "/img/btsrq702_v10400.nbk", CHECK_LOGOUT_FAILED, { 119 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts a fresh simulator with the device and its port, plus the case's own
        // options.
        std::vector<std::string> options = { "--device", "RQ-CPU702,port=COM1" };
        options.insert(options.end(), c.simOptions.begin(), c.simOptions.end());
        if (!StartSim(options))
            return;
        // A fresh dialog and user for each case keep the logs and the shown count from adding up
        // across cases. The user's handler is removed when it goes out of scope.
        RecordingDialog fresh;
        ParameterDialogUser user("RQ-CPU702");
        // Unlike Run, this waits with no time limit.
        const Outcome out = [&] {
            Outcome o;
            o.start = StartHardwareCheck(check, thread, fresh, kDialogWindow, c.image);
            while (thread.ExitCode() == STILL_ACTIVE)
                notifications.Deliver(check, kDialogWindow, 10);
            o.exitCode = thread.ExitCode();
            thread.Collect();
            o.logs = fresh.Logs();
            o.states = fresh.States();
            o.channelAfter = check.Channel();
            return o;
        }();
        // One dialog means no device was already connected, so the check had to ask.
        EXPECT_EQ(user.shown, 1);
        EXPECT_EQ(user.title, "Please login!");
        EXPECT_EQ(out.start, CheckStart::Running);
        EXPECT_EQ(out.exitCode, c.code);
        EXPECT_EQ(out.logs, c.logs);
        EXPECT_EQ(out.states, std::vector<DownloadState>{ DS_HWCHECK });
        EXPECT_EQ(out.channelAfter, GATEWAY_NO_CHANNEL) << "the logout closes the channel";
        // The device the user picked in the dialog is the one kept after the check.
        EXPECT_STREQ(check.Device().GetName(), "RQ-CPU702");
    }
}

TEST_F(HardwareCheckE2e, RequestsOnTheWire)
{
    // mkstemp fills in the X's and creates the file. It is closed at once, and the simulator
    // writes its record of the requests into it.
    char path[] = "/tmp/check-recordXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    if (!StartSim({ "--device", "RQ-CPU702", "--hwident-byte20", "1", "--record", path }))
        return;
    ParameterDialogUser user("RQ-CPU702");
    const Outcome out = Run("/img/btsrq702_v10400.nbk");
    EXPECT_EQ(out.exitCode, CHECK_IMAGE_FITS);
    const std::string name = "6469736b5f7379735c70726f6a6563745c48574964656e742e62696e00";
    const std::string record = ReadAll(path);
    std::remove(path);
    // Each request is found by its first occurrence. Comparing the positions proves the order:
    // login, file information, read, logout.
    const std::size_t login = record.find("symbol login");
    const std::size_t info = record.find("request 34001d00" + name);
    const std::size_t read = record.find("request 31001d00" + name);
    const std::size_t logout = record.find("symbol logout");
    ASSERT_NE(login, std::string::npos) << record;
    ASSERT_NE(info, std::string::npos) << record;
    ASSERT_NE(read, std::string::npos) << record;
    ASSERT_NE(logout, std::string::npos) << record;
    EXPECT_LT(login, info);
    EXPECT_LT(info, read);
    EXPECT_LT(read, logout);
}

TEST_F(HardwareCheckE2e, ActiveConnectionStopsBeforeAnyDialog)
{
    // RQ-CPU702 is the device SelectDevice takes from the instance table without a dialog, as the
    // check on Device() below shows.
    if (!StartSim({ "--device", "RQ-IDLE", "--device", "RQ-CPU702,flags=4" }))
        return;
    ParameterDialogUser user("RQ-IDLE");
    const Outcome out = Run("/img/btsrq702_v10400.nbk");
    EXPECT_EQ(out.start, CheckStart::ActiveConnection);
    EXPECT_EQ(user.shown, 0);
    EXPECT_EQ(out.logs, (std::vector<UINT>{ 147, 148 }));
    EXPECT_TRUE(out.states.empty());
    EXPECT_STREQ(check.Device().GetName(), "RQ-CPU702");
}

TEST_F(HardwareCheckE2e, CancelledSelectionDoesNothing)
{
    if (!StartSim({ "--device", "RQ-CPU702" }))
        return;
    // The user cancels, so SelectDevice marks the check not running and nothing is logged.
    ParameterDialogUser user("RQ-CPU702", false);
    const Outcome out = Run("/img/btsrq702_v10400.nbk");
    EXPECT_EQ(out.start, CheckStart::Cancelled);
    EXPECT_TRUE(out.logs.empty());
    EXPECT_FALSE(check.IsRunning());
}

TEST_F(HardwareCheckE2e, BootLoaderModeGoesOnWithoutCheck)
{
    if (!StartSim({ "--device", "RQ-CPU702", "--boot-loader" }))
        return;
    ParameterDialogUser user("RQ-CPU702");
    // In boot-loader mode the check ends through the lost-connection exit. That is the only exit
    // that sends DS_IDLE and returns CHECK_NOT_REACHABLE, and this code still lets the download go
    // on.
    const Outcome out = Run("/img/btsrq702_v10300.nbk");
    EXPECT_EQ(out.start, CheckStart::Running);
    EXPECT_EQ(out.exitCode, CHECK_NOT_REACHABLE);
    EXPECT_TRUE(CheckLetsDownloadProceed(out.exitCode));
    EXPECT_EQ(out.logs, std::vector<UINT>{ 138 });
    EXPECT_EQ(out.states, (std::vector<DownloadState>{ DS_HWCHECK, DS_IDLE }));
    EXPECT_EQ(out.channelAfter, GATEWAY_NO_CHANNEL);
}

TEST_F(HardwareCheckE2e, ServiceGoneDuringTheReadCountsAsUnreachable)
{
    // The simulator drops the connection at the given request. The poll thread sees the loss, logs
    // 138, closes the channel with Disconnect and returns CHECK_NOT_REACHABLE.
    if (!StartSim({ "--device", "RQ-CPU702", "--drop-at", "0x31" }))
        return;
    ParameterDialogUser user("RQ-CPU702");
    const Outcome out = Run("/img/btsrq702_v10400.nbk");
    EXPECT_EQ(out.exitCode, CHECK_NOT_REACHABLE);
    EXPECT_EQ(out.logs, std::vector<UINT>{ 138 });
    EXPECT_EQ(out.channelAfter, GATEWAY_NO_CHANNEL);
}

TEST_F(HardwareCheckE2e, IssuingTheLogoutEndsTheCheck)
{
    // Polls slow enough that a loss on loopback is always seen before the next poll, and a
    // reply time-out of the channel (1500 ms) always comes after it.
    SetTimeScale(0.5);
    struct Case {
        const char* what;
        std::vector<std::string> simOptions;
        DWORD code;
        std::vector<UINT> logs;
        std::vector<DownloadState> states;
    };
    // A drop while the logout is outstanding closes the channel in OnGatewayNotify and ends as
    // unreachable. A logout that is never answered is evaluated at once and leaves the channel
    // open.
    const Case cases[] = {
        { "connection lost while the logout is outstanding", { "--drop-at", "logout" }, CHECK_NOT_REACHABLE,
            { 138 }, { DS_HWCHECK, DS_IDLE } },
        { "logout never answered", { "--mute-at", "logout" }, CHECK_IMAGE_FITS, { 139, 143 },
            { DS_HWCHECK } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> options = { "--device", "RQ-CPU702", "--hwident-byte20", "1" };
        options.insert(options.end(), c.simOptions.begin(), c.simOptions.end());
        if (!StartSim(options))
            return;
        RecordingDialog fresh;
        ParameterDialogUser user("RQ-CPU702");
        ASSERT_EQ(StartHardwareCheck(check, thread, fresh, kDialogWindow, "/img/btsrq702_v10400.nbk"),
            CheckStart::Running);
        while (thread.ExitCode() == STILL_ACTIVE)
            notifications.Deliver(check, kDialogWindow, 10);
        const DWORD code = thread.ExitCode();
        thread.Collect();
        EXPECT_EQ(code, c.code);
        EXPECT_TRUE(CheckLetsDownloadProceed(code));
        EXPECT_EQ(fresh.Logs(), c.logs);
        EXPECT_EQ(fresh.States(), c.states);
    }
    // The unanswered logout left its channel open until the channel's reply time-out gives up on
    // it; the dialog hears of that loss while it downloads, and the loss closes the channel.
    EXPECT_NE(check.Channel(), GATEWAY_NO_CHANNEL);
    // Waits for the loss reported by the reply time-out. Because m_bLogoutSent is still set,
    // OnGatewayNotify closes the channel itself.
    EXPECT_GE(notifications.Deliver(check, kDialogWindow, 5000), 1);
    EXPECT_EQ(check.Channel(), GATEWAY_NO_CHANNEL);
    // The next check starts on a channel of its own and does not take that loss for its own.
    if (!StartSim({ "--device", "RQ-CPU702", "--hwident-byte20", "1" }))
        return;
    ParameterDialogUser user("RQ-CPU702");
    const Outcome out = Run("/img/btsrq702_v10400.nbk");
    EXPECT_EQ(out.exitCode, CHECK_IMAGE_FITS);
    EXPECT_EQ(out.logs, (std::vector<UINT>{ 139, 143 }));
    EXPECT_EQ(out.channelAfter, GATEWAY_NO_CHANNEL);
}

TEST_F(HardwareCheckE2e, AbsentGatewayLogsConnectFailure)
{
    if (!StartSim({ "--device", "RQ-CPU702" }))
        return;
    sim->Kill(); // its port is closed now
    ParameterDialogUser user("RQ-CPU702");
    const Outcome out = Run("/img/btsrq702_v10400.nbk");
    // The device is chosen before connecting, so the dialog still appears once. The failed connect
    // then ends the start with NoConnection.
    EXPECT_EQ(user.shown, 1);
    EXPECT_EQ(out.start, CheckStart::NoConnection);
    EXPECT_EQ(out.exitCode, CHECK_NOT_STARTED);
    EXPECT_FALSE(CheckLetsDownloadProceed(out.exitCode));
    EXPECT_EQ(out.logs, std::vector<UINT>{ 134 });
    EXPECT_TRUE(out.states.empty()) << "the dialog never entered the check state";
}

TEST_F(HardwareCheckE2e, RefusedLoginEndsAtTheTimeLimit)
{
    if (!StartSim({ "--device", "RQ-CPU702", "--refuse-login" }))
        return;
    // A refused login sets CHECK_ERROR_LOGIN but keeps the check running, so only this time limit
    // ends it, with log 138 and CHECK_NOT_STARTED.
    check.SetTimeLimit(4000);
    ParameterDialogUser user("RQ-CPU702");
    const Outcome out = Run("/img/btsrq702_v10400.nbk");
    EXPECT_EQ(out.exitCode, CHECK_NOT_STARTED);
    EXPECT_FALSE(CheckLetsDownloadProceed(out.exitCode));
    // The error survives DisconnectLocked, which does not reset it.
    EXPECT_EQ(check.CheckError(), CHECK_ERROR_LOGIN);
    EXPECT_EQ(out.logs, std::vector<UINT>{ 138 });
    EXPECT_EQ(out.channelAfter, GATEWAY_NO_CHANNEL) << "giving up closes the channel";
}

TEST_F(HardwareCheckE2e, StopEndsARunningCheckAtOnce)
{
    if (!StartSim({ "--device", "RQ-CPU702", "--refuse-login" }))
        return;
    SetTimeScale(1.0); // without the stop the check would run for its whole time limit
    ParameterDialogUser user("RQ-CPU702");
    ASSERT_EQ(StartHardwareCheck(check, thread, dialog, kDialogWindow, "/img/btsrq702_v10400.nbk"),
        CheckStart::Running);
    notifications.Deliver(check, kDialogWindow, 200); // the refused login
    const auto before = std::chrono::steady_clock::now();
    // Stop keeps delivering notifications while it waits. SleepUnlessStopped wakes at once, and
    // the poll thread disconnects and returns without reporting, well inside the 2-second bound.
    thread.Stop([&] { notifications.Deliver(check, kDialogWindow, 5); });
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_FALSE(thread.Exists());
    EXPECT_EQ(check.Channel(), GATEWAY_NO_CHANNEL);
    EXPECT_TRUE(dialog.Logs().empty()) << "a stopped check reports nothing";
    // A notification that arrives after the channel closed changes nothing.
    EXPECT_EQ(check.OnGatewayNotify(GATEWAY_CONNECTION_LOST, 0), 0);
    EXPECT_EQ(check.OnGatewayNotify(GATEWAY_REPLY_READY, 134), 0);
    // OnGatewayNotify returns before touching anything when no channel is open, so the refused
    // login's error remains.
    EXPECT_EQ(check.CheckError(), CHECK_ERROR_LOGIN);
}
