// The controller services through the real client library against a running gateway-sim:
// the Download program's session (device information, update command, memory-card file) and
// the panel's font and text download, with the faults a test can ask for.
#include "gateway_sim_process.h"
#include "request_builders.h"

#include <gateway/GSymbol.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace requests;

namespace {

// A fixed handle given to GSymOpenChannelEx as the target of the channel's notifications; the test
// reads them through log_.
HWND const kWindow = reinterpret_cast<HWND>(0x2468);

struct Answer {
    // The reply stays empty unless kind is GATEWAY_REPLY_READY.
    WPARAM kind = 0; // GATEWAY_REPLY_READY or GATEWAY_CONNECTION_LOST
    Bytes reply;
};

Bytes ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The first byte waiting on a serial port in raw mode; -1 when none comes within realMs.
int FirstByteOnPort(const std::string& port, int realMs)
{
    // O_NOCTTY keeps the port from becoming the test's controlling terminal.
    const int fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios tio{};
    tcgetattr(fd, &tio);
    // Raw mode hands the byte over exactly as sent, with no line editing or translation on the
    // way.
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    pollfd p{ fd, POLLIN, 0 };
    std::uint8_t b = 0;
    // Gives 0 to 255 for a byte, or -1 when the poll times out, fails, or the read brings nothing.
    const int result = poll(&p, 1, realMs) > 0 && read(fd, &b, 1) == 1 ? b : -1;
    close(fd);
    return result;
}

class ControllerSessionE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the process and the test, so tests never share files; removing
        // it first clears a leftover from an earlier run.
        scratch_ = std::filesystem::temp_directory_path()
            / ("gwsvc_e2e_" + std::to_string(getpid()) + "_"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(scratch_);
        std::filesystem::create_directories(scratch_);
    }

    void TearDown() override
    {
        Close();
        std::filesystem::remove_all(scratch_);
    }

    std::string CardDir() const { return (scratch_ / "card").string(); }
    std::string RecordFile() const { return (scratch_ / "record.txt").string(); }

    // Starts the simulator with the device "RQ-CPU601" on COM2 and the options, opens a channel
    // to it and logs in.
    bool Start(std::vector<std::string> options)
    {
        // These options follow the caller's, so a device the caller names comes before RQ-CPU601
        // in the table, and Open uses table entry 0.
        options.insert(options.end(),
            { "--device", "RQ-CPU601,flags=4,port=COM2", "--card-dir", CardDir(), "--record", RecordFile() });
        sim_ = std::make_unique<GatewaySimProcess>(options);
        return sim_->Running() && Open() && Login();
    }

    bool Open()
    {
        params_ = sim_->Parameters();
        // Open fails when the simulator's table has no device.
        if (!GClientConnectGatewayEx(&params_) || !GClientGetInstanceTable(&table_) || table_.GetCount() == 0)
            return false;
        channel_ = GSymOpenChannelEx(table_.GetDevice(0), 0, kWindow, WM_GATEWAY_NOTIFY, 0);
        if (channel_ == -1)
            return false;
        GClientSetDWord(channel_, 1, 1);
        // FaultsOnRequest lowers setting 2 to 1500 so that a 60000 ms slow fault outlasts it.
        GClientSetDWord(channel_, 2, 5000);
        return true;
    }

    bool Login()
    {
        Notification n{};
        // Login needs a reply-ready completion and a non-zero login result; a lost connection or a
        // refusal makes it fail.
        return GSymLogin(channel_) && log_.NextCompletion(n) && n.kind == GATEWAY_REPLY_READY
            && GSymLoginResult(channel_) != 0;
    }

    void Close()
    {
        if (channel_ != -1)
            GSymCloseChannel(channel_);
        channel_ = -1;
        GClientDisconnectGateway();
    }

    Answer Request(const Bytes& request)
    {
        Answer answer;
        // Every write is matched with the next completion; for a ready reply the notification
        // value is the reply's length, and exactly that many bytes are read.
        EXPECT_TRUE(GClientWrite(channel_, request.data(), static_cast<DWORD>(request.size())));
        Notification n{};
        EXPECT_TRUE(log_.NextCompletion(n)) << "no answer";
        answer.kind = n.kind;
        if (n.kind == GATEWAY_REPLY_READY) {
            answer.reply.resize(static_cast<std::size_t>(n.value));
            EXPECT_EQ(GClientRead(channel_, answer.reply.data(), static_cast<DWORD>(answer.reply.size())),
                answer.reply.size());
        }
        return answer;
    }

    NotificationLog log_;
    std::unique_ptr<GatewaySimProcess> sim_;
    GatewayParameters params_{};
    DeviceTable table_;
    LONG channel_ = -1;
    std::filesystem::path scratch_;
};

// A macro and not a method, because GTEST_SKIP and ASSERT_TRUE return only from the function they
// are written in, here the test body.
#define START_SIM(...)                                                                                       \
    do {                                                                                                     \
        if (access(GatewaySimProcess::ProgramPath().c_str(), X_OK) != 0)                                     \
            GTEST_SKIP() << GatewaySimProcess::ProgramPath() << " is not built (target gateway-sim)";        \
        ASSERT_TRUE(Start(__VA_ARGS__)) << (sim_ ? sim_->Problem() : "") << " " << gateway::LastErrorText(); \
    } while (0)

} // namespace

TEST_F(ControllerSessionE2E, DeviceInformationThenUpdateHandsOverToTheBootLoader)
{
    START_SIM({ "--os-version", "V4.01", "--serial-number", "77" });
    std::vector<std::string> lines;
    Answer a = Request(InfoFirst());
    // The loop stops at the last part, at a lost or short reply, or after 50 lines. A part's
    // number in byte 5 equals the count of lines read so far.
    while (a.kind == GATEWAY_REPLY_READY && a.reply.size() >= 8 && lines.size() < 50) {
        EXPECT_EQ(a.reply[0], 0);
        lines.push_back(TextAt7(a.reply));
        if (a.reply[3] != 3)
            break;
        EXPECT_EQ(a.reply[5], lines.size());
        a = Request(InfoNext(a.reply[5]));
    }
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Processor Type: RQ-CPU601");
    EXPECT_EQ(lines[1], "Version operating system: V4.01");
    EXPECT_EQ(lines[2], "Serial number: 77");

    a = Request(Update());
    ASSERT_EQ(a.kind, GATEWAY_REPLY_READY);
    EXPECT_EQ(a.reply.at(0), 0);
    const auto record = Lines(RecordFile());
    // The record file holds one line per request, and an update shows up as "sysupdate DEVICE
    // PORT".
    EXPECT_NE(std::find(record.begin(), record.end(), "sysupdate RQ-CPU601 COM2"), record.end());

    // Only the boot loader answers now: the channel is lost, and a new one does not open.
    EXPECT_EQ(Request(InfoFirst()).kind, GATEWAY_CONNECTION_LOST);
    Close();
    // Drain throws away the notifications left from the lost channel, so the next one read belongs
    // to the new channel.
    log_.Drain();
    ASSERT_TRUE(Open());
    Notification n{};
    ASSERT_TRUE(log_.Next(n));
    EXPECT_EQ(n.kind, GATEWAY_CONNECTION_LOST);
}

TEST_F(ControllerSessionE2E, UpdateStartsTheBootLoaderOnTheDevicesPort)
{
    // smallboot-sim is looked for beside the gateway-sim program.
    if (access(
            (std::filesystem::path(GatewaySimProcess::ProgramPath()).parent_path() / "smallboot-sim").c_str(),
            X_OK)
        != 0)
        GTEST_SKIP() << "smallboot-sim is not built (target smallboot-sim)";
    const std::string link = (scratch_ / "ttyBoot").string();
    // The first device is the one the channel opens to; its port is where the PC will look.
    START_SIM({ "--device", "RQ-CPU601B,flags=4,port=" + link, "--serial-boot-loader",
        "smallboot-sim --target-type CPU383 --announce-ms 50" });
    const Answer a = Request(Update());
    ASSERT_EQ(a.kind, GATEWAY_REPLY_READY);
    EXPECT_EQ(a.reply.at(0), 0);
    // The port is an absolute path, so the launcher links it to the boot loader's terminal.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(FirstByteOnPort(link, 5000), 0x77) << "the CPU383 boot loader announces itself";
    const auto record = Lines(RecordFile());
    EXPECT_NE(std::find(record.begin(), record.end(), "sysupdate RQ-CPU601B " + link), record.end());
}

TEST_F(ControllerSessionE2E, CardFileArrivesBlockByBlock)
{
    START_SIM({});
    // 10007 bytes give blocks of 4000, 4000 and 2007 bytes, so three requests.
    const Bytes file = Pattern(10007);
    const auto sequence = CardSequence("RQ601.osx", file);
    ASSERT_EQ(sequence.size(), 3u);
    for (const Bytes& request : sequence) {
        const Answer a = Request(request);
        ASSERT_EQ(a.kind, GATEWAY_REPLY_READY);
        ASSERT_EQ(a.reply.at(0), 0);
    }
    EXPECT_EQ(ReadWhole(std::filesystem::path(CardDir()) / "RQ-CPU601" / "RQ601.osx"), file);
}

TEST_F(ControllerSessionE2E, FontsAndTextDatabaseArrive)
{
    // --halted lets the controller take fonts and texts.
    START_SIM({ "--halted" });
    const Bytes font1 = Pattern(1025, 1), font2 = Pattern(0, 2), text = Pattern(4096, 3);
    for (const auto& sequence : { PanelSequence(0x5A, "Big.xft", font1),
             PanelSequence(0x5A, "Empty.xft", font2), PanelSequence(0x5B, "Texts.xtd", text) }) {
        for (const Bytes& packet : sequence) {
            const Answer a = Request(packet);
            ASSERT_EQ(a.kind, GATEWAY_REPLY_READY);
            ASSERT_EQ(a.reply.size(), 4u);
            ASSERT_EQ(a.reply[0], 0);
        }
    }
    const std::filesystem::path device = std::filesystem::path(CardDir()) / "RQ-CPU601";
    EXPECT_EQ(ReadWhole(device / "fonts" / "Big.xft"), font1);
    // An empty font still creates a file, of length zero.
    EXPECT_TRUE(std::filesystem::exists(device / "fonts" / "Empty.xft"));
    EXPECT_EQ(std::filesystem::file_size(device / "fonts" / "Empty.xft"), 0u);
    EXPECT_EQ(ReadWhole(device / "Texts.xtd"), text);
}

TEST_F(ControllerSessionE2E, FaultsOnRequest)
{
    const auto card = CardSequence("a.osx", Pattern(9000));
    const auto font = PanelSequence(0x5A, "F.xft", Pattern(3000));
    const struct {
        const char* fault;
        std::vector<Bytes> sequence;
        std::size_t failingIndex;
        bool lost;
        std::uint8_t status;
        std::uint16_t code;
    } cases[] = {
        { "card:error=5@2", card, 1, false, 5, 0 },
        { "card:drop@3", card, 2, true, 0, 0 },
        { "font:error=1028@1", font, 0, false, 1, 1028 },
        { "font:error=1047@3", font, 2, false, 1, 1047 },
        { "text:drop", PanelSequence(0x5B, "T.xtd", Pattern(10)), 0, true, 0, 0 },
        { "info:error=9@1", { InfoFirst() }, 0, false, 9, 0 },
        { "info:slow=60000@2", { InfoFirst(), InfoNext(1) }, 1, true, 0, 0 }, // beyond the reply time
        { "update:drop", { Update() }, 0, true, 0, 0 },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.fault);
        // Cleared for each case, so the check after the failing request sees only files from this
        // case.
        std::filesystem::remove_all(CardDir());
        // Every case starts its own simulator with its one fault.
        START_SIM({ "--halted", "--fault", k.fault });
        GClientSetDWord(channel_, 2, 1500);
        for (std::size_t i = 0; i < k.failingIndex; ++i) {
            const Answer a = Request(k.sequence[i]);
            ASSERT_EQ(a.kind, GATEWAY_REPLY_READY);
            ASSERT_EQ(a.reply.at(0), 0);
        }
        const Answer a = Request(k.sequence[k.failingIndex]);
        if (k.lost) {
            EXPECT_EQ(a.kind, GATEWAY_CONNECTION_LOST);
        } else {
            ASSERT_EQ(a.kind, GATEWAY_REPLY_READY);
            EXPECT_EQ(a.reply.at(0), k.status);
            if (k.code != 0) {
                ASSERT_GE(a.reply.size(), 4u);
                EXPECT_EQ(a.reply[2] | (a.reply[3] << 8), k.code);
            }
        }
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(CardDir()) / "RQ-CPU601"))
            << "no file from a failed transfer";
        // The channel is closed, its notifications are drained and the simulator is stopped before
        // the next case starts a new one.
        Close();
        log_.Drain();
        sim_.reset();
    }
}
