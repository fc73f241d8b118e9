// The client library against a real gateway-sim process: the hardware check's sequence and
// what happens when the service or the controller goes away.
#include "gateway_sim_process.h"

#include <gateway/GSymbol.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace {

// Passed as the notification window when channels are opened; Complete checks that each completion
// comes back addressed to it.
HWND const kWindow = reinterpret_cast<HWND>(0x1234);
const std::string kHwIdentName = "disk_sys\\project\\HWIdent.bin";

// The 33-byte file request of the hardware check.
std::vector<std::uint8_t> FileRequest(std::uint8_t service)
{
    // Offsets 4 to 31 take the 28-character name and byte 32 stays zero; byte 2 holds 29, the
    // name's length plus one. The recorded request lines are later compared against these same
    // bytes.
    std::vector<std::uint8_t> request(33, 0);
    request[0] = service;
    request[2] = 29;
    std::copy(kHwIdentName.begin(), kHwIdentName.end(), request.begin() + 4);
    return request;
}

std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char two[3];
    for (std::uint8_t b : bytes) {
        // Two lowercase hex digits per byte, the form the record file is compared in after
        // "request "; two has room for the terminator snprintf writes.
        std::snprintf(two, sizeof two, "%02x", b);
        text += two;
    }
    return text;
}

class GatewayE2E : public ::testing::Test {
protected:
    // Starts the simulator with the options, connects and opens a channel to its first device.
    bool Start(const std::vector<std::string>& options)
    {
        // Each call replaces any earlier simulator. The steps run in order and the first failure
        // returns false, so START_SIM can print the simulator's problem and the library's last
        // error.
        sim_ = std::make_unique<GatewaySimProcess>(options);
        if (!sim_->Running())
            return false;
        params_ = sim_->Parameters();
        if (!GClientConnectGatewayEx(&params_) || !GClientGetInstanceTable(&table_) || table_.GetCount() == 0)
            return false;
        channel_ = GSymOpenChannelEx(table_.GetDevice(0), 0, kWindow, WM_GATEWAY_NOTIFY, 0);
        if (channel_ == -1)
            return false;
        // Setting 1 turns write-progress notifications on (WriteProgressPrecedesTheReply turns it
        // off), and setting 2 bounds how long a reply may take before the connection counts as
        // lost (see the slow-reply test).
        GClientSetDWord(channel_, 1, 1);
        GClientSetDWord(channel_, 2, 1500);
        return true;
    }

    void TearDown() override
    {
        // Tests that close the channel themselves set channel_ to -1 so it is not closed a second
        // time here.
        if (channel_ != -1)
            GSymCloseChannel(channel_);
        GClientDisconnectGateway();
    }

    // Waits for the completion of the outstanding request; kind 2 with its length, or kind 1.
    Notification Complete()
    {
        Notification n{};
        // EXPECT rather than ASSERT: on a timeout the zeroed Notification is returned and the
        // caller's check of its kind fails instead.
        EXPECT_TRUE(log_.NextCompletion(n)) << "no notification";
        EXPECT_EQ(n.window, kWindow);
        EXPECT_EQ(n.message, WM_GATEWAY_NOTIFY);
        return n;
    }

    void Login()
    {
        // A failed ASSERT here leaves only Login, not the test, so the calling test goes on
        // afterwards.
        ASSERT_TRUE(GSymLogin(channel_));
        ASSERT_EQ(Complete().kind, GATEWAY_REPLY_READY);
        ASSERT_NE(GSymLoginResult(channel_), 0u);
    }

    // Declared first so the log is built before the simulator starts and is destroyed after it.
    NotificationLog log_;
    std::unique_ptr<GatewaySimProcess> sim_;
    GatewayParameters params_{};
    DeviceTable table_;
    LONG channel_ = -1;
};

// A macro rather than a method because GTEST_SKIP and ASSERT_TRUE must return from the test body
// itself; a missing simulator binary skips the test instead of failing it.
#define START_SIM(...)                                                                                       \
    do {                                                                                                     \
        if (access(GatewaySimProcess::ProgramPath().c_str(), X_OK) != 0)                                     \
            GTEST_SKIP() << GatewaySimProcess::ProgramPath() << " is not built (target gateway-sim)";        \
        ASSERT_TRUE(Start(__VA_ARGS__)) << (sim_ ? sim_->Problem() : "") << " " << gateway::LastErrorText(); \
    } while (0)

} // namespace

TEST_F(GatewayE2E, HardwareCheckSequenceReadsTheIdentificationFile)
{
    const auto record
        = std::filesystem::temp_directory_path() / ("gateway_record_" + std::to_string(getpid()));
    // Any file left by an earlier run is removed so the comparison at the end sees only this run's
    // lines.
    std::filesystem::remove(record);
    // The device's flags, port and tcp values come back through the table below: the flag value 4,
    // and the parameters with ids (1000, 15) and (1001, 10).
    START_SIM({ "--device", "RQ-CPU702,flags=4,port=COM3,tcp=10.0.0.7", "--hwident-byte20", "0x41",
        "--record", record.string() });

    const DeviceDescription* device = table_.GetDevice(0);
    EXPECT_EQ(device->GetFlags() & 4, 4u);
    ASSERT_NE(device->GetParameterById(1000, 15), nullptr);
    EXPECT_STREQ(device->GetParameterById(1000, 15)->GetParameter(), "COM3");
    EXPECT_STREQ(device->GetParameterById(1001, 10)->GetParameter(), "10.0.0.7");

    Login();

    ASSERT_TRUE(GClientWrite(channel_, FileRequest(0x34).data(), 33));
    Notification n = Complete();
    ASSERT_EQ(n.kind, GATEWAY_REPLY_READY);
    // The file-information reply's length comes from the notification's value; only its first
    // byte, a status of 0, is checked.
    std::vector<std::uint8_t> reply(static_cast<std::size_t>(n.value));
    ASSERT_EQ(GClientRead(channel_, reply.data(), static_cast<DWORD>(reply.size())), reply.size());
    EXPECT_EQ(reply.at(0), 0) << "file information status";

    ASSERT_TRUE(GClientWrite(channel_, FileRequest(0x31).data(), 33));
    n = Complete();
    ASSERT_EQ(n.kind, GATEWAY_REPLY_READY);
    // 134 is 6 leading bytes plus 128 identification bytes, so identification byte 20 sits at
    // offset 26, where --hwident-byte20 put 0x41.
    ASSERT_EQ(n.value, 134) << "status, size and 128 identification bytes";
    // Prefilled with 0xEE so bytes the read failed to write would not pass as zeros.
    reply.assign(static_cast<std::size_t>(n.value), 0xEE);
    ASSERT_EQ(GClientRead(channel_, reply.data(), static_cast<DWORD>(reply.size())), 134u);
    EXPECT_EQ(reply[0], 0);
    EXPECT_EQ(reply[6 + 20], 0x41);
    // A smaller buffer gets only what fits.
    std::uint8_t head[3] = { 0xAA, 0xAA, 0xAA };
    // This read comes after the full one and still returns bytes, so reading does not use up the
    // reply.
    EXPECT_EQ(GClientRead(channel_, head, 2), 2u);
    EXPECT_EQ(head[2], 0xAA);

    ASSERT_TRUE(GSymLogout(channel_));
    ASSERT_EQ(Complete().kind, GATEWAY_REPLY_READY);
    EXPECT_NE(GSymLogoutResult(channel_), 0u);
    GSymCloseChannel(channel_);
    channel_ = -1;
    // Channel and connection are ended before the record is read; the expected lines end with the
    // logout.
    GClientDisconnectGateway();

    // The service saw the callers' request bytes exactly as written.
    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const std::vector<std::string> expected = { "open RQ-CPU702", "symbol login",
        "request " + Hex(FileRequest(0x34)), "request " + Hex(FileRequest(0x31)), "symbol logout" };
    EXPECT_EQ(lines, expected);
    std::filesystem::remove(record);
}

TEST_F(GatewayE2E, ControllerAnswersPerConfiguration)
{
    const struct {
        const char* what;
        std::vector<std::string> options;
        DWORD loginResult;
        int infoStatus; // -1: not asked
    } cases[] = {
        { "login refused", { "--refuse-login" }, 0, -1 },
        { "file missing", { "--no-hwident" }, 1, 1 },
    };
    // Each case starts its own simulator with its options and ends the channel and connection
    // before the next case connects.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        START_SIM(c.options);
        ASSERT_TRUE(GSymLogin(channel_));
        ASSERT_EQ(Complete().kind, GATEWAY_REPLY_READY);
        EXPECT_EQ(GSymLoginResult(channel_), c.loginResult);
        // The refused login (result 0) skips the file request via infoStatus -1; the missing file
        // shows as status 1 in the first reply byte.
        if (c.infoStatus >= 0) {
            ASSERT_TRUE(GClientWrite(channel_, FileRequest(0x34).data(), 33));
            const Notification n = Complete();
            ASSERT_EQ(n.kind, GATEWAY_REPLY_READY);
            std::uint8_t status = 0xEE;
            ASSERT_EQ(GClientRead(channel_, &status, 1), 1u);
            EXPECT_EQ(status, c.infoStatus);
        }
        GSymCloseChannel(channel_);
        channel_ = -1;
        GClientDisconnectGateway();
    }
}

TEST_F(GatewayE2E, ControllerInBootLoaderModeReportsConnectionLost)
{
    START_SIM({ "--boot-loader" });
    Notification n{};
    // The loss arrives on its own, without any request from the test.
    ASSERT_TRUE(log_.Next(n));
    EXPECT_EQ(n.kind, GATEWAY_CONNECTION_LOST);
    EXPECT_FALSE(GSymLogin(channel_)) << "a lost channel sends nothing";
}

TEST_F(GatewayE2E, ServiceKilledMidRequestReportsConnectionLost)
{
    // The reply is held back 60000 and the channel's wait set to 120000, so only the kill can end
    // the login.
    START_SIM({ "--slow-ms", "60000" });
    GClientSetDWord(channel_, 2, 120000);
    ASSERT_TRUE(GSymLogin(channel_));
    sim_->Kill();
    const Notification n = Complete();
    EXPECT_EQ(n.kind, GATEWAY_CONNECTION_LOST);
    EXPECT_FALSE(GClientWrite(channel_, FileRequest(0x31).data(), 33));
    EXPECT_EQ(GSymLoginResult(channel_), 0u);
    Notification extra{};
    // Waits 200 ms for a second notification; none may come after the single loss.
    EXPECT_FALSE(log_.Next(extra, std::chrono::milliseconds(200))) << "connection loss is reported once";
}

TEST_F(GatewayE2E, ConnectionDroppedAtAChosenStep)
{
    // The simulator cuts the connection on the 0x31 request, so the 0x34 exchange before it still
    // completes.
    START_SIM({ "--drop-at", "0x31" });
    Login();
    ASSERT_TRUE(GClientWrite(channel_, FileRequest(0x34).data(), 33));
    ASSERT_EQ(Complete().kind, GATEWAY_REPLY_READY);
    ASSERT_TRUE(GClientWrite(channel_, FileRequest(0x31).data(), 33));
    EXPECT_EQ(Complete().kind, GATEWAY_CONNECTION_LOST);
}

TEST_F(GatewayE2E, SlowReplyWithinTheChannelTimeIsDeliveredAndBeyondItIsLost)
{
    START_SIM({ "--slow-ms", "400" });
    // A wait of 3000 outlasts the 400 delay, so the login reply arrives; GSymStop is refused while
    // that login is still outstanding.
    GClientSetDWord(channel_, 2, 3000);
    ASSERT_TRUE(GSymLogin(channel_));
    EXPECT_FALSE(GSymStop(channel_)) << "one request outstanding at a time";
    ASSERT_EQ(Complete().kind, GATEWAY_REPLY_READY);
    EXPECT_NE(GSymLoginResult(channel_), 0u);

    GClientSetDWord(channel_, 2, 100);
    // Allowed now that the login has completed; with a wait of 100 against the 400 delay, the
    // channel reports the connection lost.
    ASSERT_TRUE(GSymStop(channel_));
    EXPECT_EQ(Complete().kind, GATEWAY_CONNECTION_LOST);
}

TEST_F(GatewayE2E, ReplyAfterTheChannelClosedIsDropped)
{
    START_SIM({ "--slow-ms", "300" });
    ASSERT_TRUE(GSymLogin(channel_));
    GSymCloseChannel(channel_);
    const LONG closed = channel_;
    channel_ = -1;
    // 600 ms is twice the 300 ms delay, so the login reply has had time to arrive; the closed
    // channel must have notified nothing and answer every later call with 0 or false.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_TRUE(log_.Drain().empty());
    EXPECT_EQ(GSymLoginResult(closed), 0u);
    EXPECT_FALSE(GSymLogout(closed));
    std::uint8_t buffer[8];
    EXPECT_EQ(GClientRead(closed, buffer, sizeof buffer), 0u);
}

TEST_F(GatewayE2E, WriteProgressPrecedesTheReply)
{
    START_SIM({});
    Login();
    std::vector<std::uint8_t> request(1000, 0x55);
    request[0] = 0x77; // a service the controller does not offer still gets a reply
    ASSERT_TRUE(GClientWrite(channel_, request.data(), static_cast<DWORD>(request.size())));
    std::vector<LPARAM> progress;
    Notification n{};
    while (log_.Next(n) && n.kind == GATEWAY_WRITE_PROGRESS)
        progress.push_back(n.value);
    EXPECT_EQ(n.kind, GATEWAY_REPLY_READY);
    // 1000 bytes are reported in steps of 128: seven multiples up to 896, then the total of 1000
    // as the last step.
    EXPECT_EQ(progress, (std::vector<LPARAM>{ 128, 256, 384, 512, 640, 768, 896, 1000 }));
    std::uint8_t status = 0;
    GClientRead(channel_, &status, 1);
    // 0xFF is the status the simulator gives for the 0x77 service it does not offer.
    EXPECT_EQ(status, 0xFF);

    // Setting 1 to 0 turns progress off, so the first notification of the next write is already
    // the reply.
    GClientSetDWord(channel_, 1, 0);
    ASSERT_TRUE(GClientWrite(channel_, request.data(), static_cast<DWORD>(request.size())));
    ASSERT_TRUE(log_.Next(n));
    EXPECT_EQ(n.kind, GATEWAY_REPLY_READY) << "no progress once switched off";
}

TEST_F(GatewayE2E, HandleFormsOpenChannels)
{
    START_SIM({ "--device", "LM5R-342,flags=4,tcp=10.0.0.1" });
    EXPECT_TRUE(GClientGetGatewayData());
    const LONG handle = GClientGConnectGatewayEx(&params_);
    ASSERT_NE(handle, -1);
    ASSERT_TRUE(GClientGConnectGatewayPassword(kWindow, 0, &params_));
    // Opened with message 0x3733 instead of WM_GATEWAY_NOTIFY, which is why NextCompletion is used
    // below instead of Complete, whose check of the message would fail.
    const LONG channel = GSymGOpenChannelEx(handle, table_.GetDevice(0), 0, kWindow, 0x3733, 0);
    ASSERT_NE(channel, -1);
    ASSERT_TRUE(GSymLogin(channel));
    Notification n{};
    ASSERT_TRUE(log_.NextCompletion(n));
    EXPECT_EQ(n.kind, GATEWAY_REPLY_READY);
    EXPECT_NE(GSymLoginResult(channel), 0u);
    GSymCloseChannel(channel);
    GClientGDisconnectGateway(handle);
    // Once the handle is disconnected, it opens no more channels.
    EXPECT_EQ(GSymGOpenChannelEx(handle, table_.GetDevice(0), 0, kWindow, 0x3733, 0), -1);
}

// Lines of a file that the simulator appends to, once it holds as many "session closed" as
// "session opened" lines (the simulator notes a closed connection a moment after the client).
std::vector<std::string> SettledSessions(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    // Up to 200 reads 25 ms apart, about five seconds; if the counts never match, the last lines
    // read are returned and the caller's comparison fails instead of the test hanging.
    for (int attempt = 0; attempt < 200; ++attempt) {
        lines.clear();
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        if (std::count(lines.begin(), lines.end(), "session opened")
            == std::count(lines.begin(), lines.end(), "session closed"))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return lines;
}

TEST_F(GatewayE2E, TheHandleReachesTheGatewayChosenAfterItWasOpened)
{
    // The gateway shown first (the one of before the parameter dialog) and the one chosen.
    START_SIM({ "--device", "RQ-FIRST" });
    const auto sessionsOf = [](const char* which) {
        return std::filesystem::temp_directory_path()
            / ("gateway_sessions_" + std::string(which) + "_" + std::to_string(getpid()));
    };
    const std::filesystem::path shownSessions = sessionsOf("shown");
    const std::filesystem::path chosenSessions = sessionsOf("chosen");
    std::filesystem::remove(shownSessions);
    std::filesystem::remove(chosenSessions);
    // Besides the fixture's simulator, two more each log their sessions to their own file; the
    // handle is connected to shown and then pointed at chosen through the password call.
    GatewaySimProcess shown({ "--device", "RQ-FIRST", "--sessions", shownSessions.string() });
    GatewaySimProcess chosen({ "--device", "RQ-CHOSEN", "--sessions", chosenSessions.string() });
    ASSERT_TRUE(shown.Running()) << shown.Problem();
    ASSERT_TRUE(chosen.Running()) << chosen.Problem();
    const GatewayParameters before = shown.Parameters();
    const GatewayParameters choice = chosen.Parameters();
    // Named directly rather than taken from a table; of the two extra simulators only chosen was
    // started with --device RQ-CHOSEN.
    const DeviceDescription device("RQ-CHOSEN");

    const LONG handle = GClientGConnectGatewayEx(&before);
    ASSERT_NE(handle, -1);
    ASSERT_TRUE(GClientGConnectGatewayPassword(kWindow, 0, &choice));
    const LONG channel = GSymGOpenChannelEx(handle, &device, 0, kWindow, WM_GATEWAY_NOTIFY, 0);
    EXPECT_NE(channel, -1) << "the channel goes to the chosen gateway: " << gateway::LastErrorText();
    GSymCloseChannel(channel);
    GClientGDisconnectGateway(handle);

    // Every session either gateway saw is closed again.
    EXPECT_EQ(
        SettledSessions(shownSessions), (std::vector<std::string>{ "session opened", "session closed" }));
    EXPECT_EQ(
        SettledSessions(chosenSessions), (std::vector<std::string>{ "session opened", "session closed" }));
    EXPECT_FALSE(GClientGConnectGatewayPassword(kWindow, 0, &choice))
        << "no handle connection is open any more";
    std::filesystem::remove(shownSessions);
    std::filesystem::remove(chosenSessions);
}

TEST_F(GatewayE2E, ChannelsThatCannotBeOpened)
{
    START_SIM({});
    const DeviceDescription unknown("no-such-device");
    // A name no device has and a null device are both refused while connected; after the
    // disconnect even the table's own device is refused, and null parameters give -1 from the
    // handle form too.
    EXPECT_EQ(GSymOpenChannelEx(&unknown, 0, kWindow, WM_GATEWAY_NOTIFY, 0), -1);
    EXPECT_EQ(GSymOpenChannelEx(nullptr, 0, kWindow, WM_GATEWAY_NOTIFY, 0), -1);
    GClientDisconnectGateway();
    EXPECT_EQ(GSymOpenChannelEx(table_.GetDevice(0), 0, kWindow, WM_GATEWAY_NOTIFY, 0), -1)
        << "no gateway connection";
    EXPECT_EQ(GClientGConnectGatewayEx(nullptr), -1);
}

TEST_F(GatewayE2E, ServiceNotRunning)
{
    START_SIM({});
    // Copied before the kill so the parameters still name the stopped service; every connect form
    // then fails and sets the error text.
    GatewayParameters params = params_;
    sim_->Kill();
    GClientDisconnectGateway();
    EXPECT_FALSE(GClientConnectGatewayEx(&params));
    EXPECT_FALSE(gateway::LastErrorText().empty());
    DeviceTable table;
    EXPECT_FALSE(GClientGetInstanceTable(&table));
    EXPECT_EQ(GClientGConnectGatewayEx(&params), -1);
    EXPECT_FALSE(GClientGConnectGatewayPassword(kWindow, 0, &params));
}
