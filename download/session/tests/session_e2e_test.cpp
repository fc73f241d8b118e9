// The controller session against a running gateway-sim: the device path up to the boot loader
// on its pseudo-terminal, the memory-card path, and the ways they fail or are cut short.
#include "ControllerSession.h"
#include "SessionNotifySink.h"
#include "SessionRecordingObserver.h"
#include "SessionTexts.h"
#include "gateway_sim_process.h"

#include <platform/base.h>
#include <testsupport/ChildProcess.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Used both in this process and, through CORVANE_TIME_SCALE, by every simulator the fixture
// starts.
constexpr double kTimeScale = 0.1;

// A file that cannot be opened gives no lines, so Record() is empty when the simulator never wrote
// its record.
std::vector<std::string> Lines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The status line as the user saw it change: a text repeated by the next tick shows once.
std::vector<UINT> Shown(std::vector<UINT> ids)
{
    // std::unique only merges neighbours: {LOGIN, LOGIN, STOP, LOGIN} becomes {LOGIN, STOP,
    // LOGIN}, so a text that comes back later still counts again.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool Contains(const std::vector<std::string>& lines, const std::string& wanted)
{
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

std::vector<BYTE> Pattern(std::size_t size)
{
    std::vector<BYTE> bytes(size);
    // The i / 4000 term changes the pattern from one 4000-byte block to the next, so a misplaced
    // block does not compare equal.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>(i * 13 + i / 4000);
    return bytes;
}

std::vector<BYTE> ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first byte the boot loader sends on its terminal, as the PC would see it; -1 for none.
int FirstByteOnPort(const std::string& port, int realMs)
{
    // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal. The
    // raw mode set below passes the byte on without line editing or echo.
    const int fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    int result = -1;
    pollfd p{ fd, POLLIN, 0 };
    BYTE b = 0;
    // realMs is wall-clock time for poll and is not scaled by the time scale. No byte within it,
    // or a failed read, leaves -1.
    if (poll(&p, 1, realMs) > 0 && read(fd, &b, 1) == 1)
        result = b;
    close(fd);
    return result;
}

// Each test gets a scratch folder, a simulator, a session with its notification sink, and one
// observer that is reused across table rows.
class DownloadSessionE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests are skipped, not failed, when gateway-sim has not been built.
        if (access(GatewaySimProcess::ProgramPath().c_str(), X_OK) != 0)
            GTEST_SKIP() << GatewaySimProcess::ProgramPath() << " is not built (target gateway-sim)";
        SetTimeScale(kTimeScale);
        // The simulators started from here run on the same time scale.
        setenv("CORVANE_TIME_SCALE", std::to_string(kTimeScale).c_str(), 1);
        // The process id and test name make the folder unique, and anything already there is
        // removed first.
        scratch_ = fs::temp_directory_path()
            / ("dlsession_" + std::to_string(getpid()) + "_"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }

    void TearDown() override
    {
        // Time scale and environment are put back so later tests run at normal speed. scratch_ is
        // empty when SetUp skipped before setting it, and then nothing is removed.
        session_.reset();
        sink_.reset();
        sim_.reset();
        SetTimeScale(1.0);
        unsetenv("CORVANE_TIME_SCALE");
        if (!scratch_.empty())
            fs::remove_all(scratch_);
    }

    std::string CardDir() const { return (scratch_ / "card").string(); }
    fs::path RecordFile() const { return scratch_ / "record.txt"; }
    std::string PortLink() const { return (scratch_ / "ttyBoot").string(); }

    // Starts gateway-sim with the options and the recording, and a session whose stored
    // parameters name it.
    void StartSim(std::vector<std::string> options)
    {
        // Every simulator gets this test's card folder and record file, which CardDir() and
        // Record() read back.
        options.insert(options.end(), { "--card-dir", CardDir(), "--record", RecordFile().string() });
        // Sinks restore their predecessor when they go: the old one goes before the new one comes.
        sink_.reset();
        session_.reset();
        sim_ = std::make_unique<GatewaySimProcess>(options);
        ASSERT_TRUE(sim_->Running()) << sim_->Problem();
        session_ = std::make_unique<CControllerSession>();
        sink_ = std::make_unique<SessionNotifySink>(*session_);
        // The session reaches this simulator through the parameters copied here.
        session_->Selection().parameters = sim_->Parameters();
    }

    SessionRequest Request(SessionMode mode, const std::string& targetType)
    {
        SessionRequest r;
        r.mode = mode;
        r.window = sink_->Window();
        r.targetTypeText = targetType;
        // English unless a test changes it; expected texts such as "Login!" depend on this.
        r.language = LANG_ENGLISH;
        return r;
    }

    std::string WriteCardFile(std::size_t size)
    {
        // The file always has the same name, which is why the card tests look for the stored copy
        // under CardDir()/RQ-CPU601/rqcpu601.osx.
        const fs::path path = scratch_ / "rqcpu601.osx";
        const std::vector<BYTE> bytes = Pattern(size);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        return path.string();
    }

    // Runs one session to its end.
    void Run(const SessionRequest& request)
    {
        // Start fails while a session is still running. By the time Wait returns, the observer
        // must already hold the outcome.
        ASSERT_TRUE(session_->Start(request, observer_));
        ASSERT_TRUE(session_->Wait(60000)) << "the session did not end";
        ASSERT_TRUE(observer_.finished);
    }

    std::vector<std::string> Record() const { return Lines(RecordFile()); }

    fs::path scratch_;
    // Held by pointer so that StartSim can replace the simulator, session and sink for each table
    // row.
    std::unique_ptr<GatewaySimProcess> sim_;
    std::unique_ptr<CControllerSession> session_;
    std::unique_ptr<SessionNotifySink> sink_;
    RecordingObserver observer_;
};

} // namespace

TEST_F(DownloadSessionE2E, DevicePathEndsAtTheBootLoaderOnTheDevicesPort)
{
    const std::string smallboot = testsupport::ProgramInBinDir("smallboot-sim");
    if (!testsupport::IsExecutable(smallboot))
        GTEST_SKIP() << smallboot << " is not built (target smallboot-sim)";
    // The device's port is a link in the scratch folder that the test reads later, and
    // smallboot-sim is given to gateway-sim as its serial boot loader.
    StartSim({ "--device", "RQ-CPU601,flags=4,port=" + PortLink(), "--os-version", "V4.01",
        "--serial-boot-loader", smallboot + " --target-type None --announce-ms 100" });
    Run(Request(SessionMode::Device, "RQ-CPU601"));

    EXPECT_EQ(observer_.outcome.result, SessionResult::SerialHandOver);
    EXPECT_EQ(Shown(observer_.statusIds),
        (std::vector<UINT>{
            IDS_SESSION_LOGIN, IDS_SESSION_STOP_DEVICE, IDS_SESSION_LOAD_INFOS, IDS_SESSION_RESET_ORIGIN }));
    EXPECT_EQ(observer_.statusTexts.front(), "Login!");
    ASSERT_FALSE(observer_.deviceInfo.empty());
    EXPECT_EQ(observer_.deviceInfo.front(), "*");
    EXPECT_EQ(
        observer_.deviceInfo.back(), "Device:\r\n    RQ-CPU601\r\n\r\nCurrent OS-Version:\r\n    V4.01");
    EXPECT_EQ(observer_.outcome.deviceName, "RQ-CPU601");
    EXPECT_EQ(observer_.outcome.deviceOsVersion, "V4.01");
    ASSERT_EQ(observer_.handOvers, std::vector<std::string>{ PortLink() });
    EXPECT_EQ(observer_.phases.back(), SessionPhase::Closed);

    const auto record = Record();
    // at gives the index of the first equal line, or record.size() when there is none, so the
    // order checks below compare positions in the record.
    const auto at = [&](const std::string& line) {
        return std::find(record.begin(), record.end(), line) - record.begin();
    };
    EXPECT_LT(at("symbol login"), at("symbol stop"));
    EXPECT_LT(at("symbol stop"), at("symbol reset-origin"));
    EXPECT_LT(at("symbol reset-origin"), at("sysupdate RQ-CPU601 " + PortLink()));
    // On this path the session ends with a hand-over and without a logout.
    EXPECT_FALSE(Contains(record, "symbol logout"));

    // The controller now answers as its boot loader: the identification of an untyped loader.
    EXPECT_EQ(FirstByteOnPort(PortLink(), 5000), 0x99);
}

// A CPU383 file against an RQ-CPU601 device ends as WrongDevice, so one run shows both the login
// text and the wrong-device text in the chosen language. French keeps the English login text.
TEST_F(DownloadSessionE2E, StatusTextsFollowTheCallersLanguage)
{
    const struct {
        WORD language;
        const char* login;
        const char* wrongDevice;
    } rows[] = {
        { LANG_GERMAN, "Einloggen!", "Falscher Geräte-Typ, die Verbindung wird getrennt!" },
        { LANG_FRENCH, "Login!", "Type d'appareil non conforme, logging Out!" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        // Each row resets the observer and starts its own simulator and session.
        observer_.Reset();
        StartSim({ "--device", "RQ-CPU601,flags=4,port=COM2" });
        SessionRequest request = Request(SessionMode::Device, "CPU383");
        request.language = row.language;
        Run(request);
        EXPECT_EQ(observer_.outcome.result, SessionResult::WrongDevice);
        ASSERT_FALSE(observer_.statusTexts.empty());
        EXPECT_EQ(observer_.statusTexts.front(), row.login);
        EXPECT_EQ(observer_.statusTexts.back(), row.wrongDevice);
    }
}

// There are three ways to a wrong device. Each must log out without reset-origin, without any
// sysupdate line and without a hand-over.
TEST_F(DownloadSessionE2E, WrongDeviceLogsOutWithoutUpdate)
{
    const struct {
        const char* what;
        std::vector<std::string> options;
        const char* fileType;
    } rows[] = {
        { "another LM5R", { "--target-type", "LM5R-341B" }, "LM5R-342" },
        { "another family", {}, "CPU383" },
        // A controller that names no processor type cannot be checked against a typed file.
        { "device information refused", { "--fault", "info:error=9@1" }, "RQ-CPU601" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        observer_.Reset();
        std::vector<std::string> options = { "--device", "RQ-CPU601,flags=4,port=COM2" };
        options.insert(options.end(), row.options.begin(), row.options.end());
        StartSim(options);
        Run(Request(SessionMode::Device, row.fileType));
        EXPECT_EQ(observer_.outcome.result, SessionResult::WrongDevice);
        EXPECT_EQ(observer_.statusIds.back(), IDS_SESSION_WRONG_DEVICE);
        EXPECT_TRUE(observer_.handOvers.empty());
        const auto record = Record();
        EXPECT_TRUE(Contains(record, "symbol logout"));
        EXPECT_FALSE(Contains(record, "symbol reset-origin"));
        // rfind with position 0 is a prefix test: no line may begin with sysupdate.
        EXPECT_TRUE(std::none_of(
            record.begin(), record.end(), [](const std::string& l) { return l.rfind("sysupdate", 0) == 0; }));
        // Removed so the next row's Record() holds only that row's lines.
        fs::remove(RecordFile());
    }
}

// An empty file type fits every device, so even an unknown device name reaches the update on its
// port COM2.
TEST_F(DownloadSessionE2E, FileWithoutTypeSkipsTheCheck)
{
    StartSim({ "--device", "ANY-PLC,flags=4,port=COM2" });
    Run(Request(SessionMode::Device, ""));
    EXPECT_EQ(observer_.outcome.result, SessionResult::SerialHandOver);
    EXPECT_TRUE(Contains(Record(), "symbol reset-origin"));
    EXPECT_TRUE(Contains(Record(), "sysupdate ANY-PLC COM2"));
}

TEST_F(DownloadSessionE2E, RefusedLoginIsReportedAndClosed)
{
    StartSim({ "--device", "RQ-CPU601,flags=4,port=COM2", "--refuse-login" });
    Run(Request(SessionMode::Device, "RQ-CPU601"));
    EXPECT_EQ(observer_.outcome.result, SessionResult::LoginFailed);
    EXPECT_EQ(observer_.statusIds.back(), IDS_SESSION_LOGIN_FAILED);
    EXPECT_EQ(observer_.statusTexts.back(), "Login failed!");
    EXPECT_TRUE(observer_.handOvers.empty());
    // A refused login ends the session before the stop command is sent.
    EXPECT_FALSE(Contains(Record(), "symbol stop"));
}

// Each row loses the connection at a different point, and all of them hand over to the entry's
// port COM3. stopped tells whether the stop had reached the simulator first.
TEST_F(DownloadSessionE2E, LostConnectionOnTheDevicePathHandsOverToTheSerialTransfer)
{
    const struct {
        const char* what;
        std::vector<std::string> options;
        bool stopped; // the stop went out before the connection was lost
    } rows[] = {
        // A controller that already sits in its boot loader: its channel fails right after opening.
        { "boot loader only", { "--boot-loader" }, false },
        { "dropped at the stop", { "--drop-at", "stop" }, true },
        { "silent device information", { "--fault", "info:slow=60000" }, true },
        // A controller that restarts before it answers the update command.
        { "dropped update", { "--fault", "update:drop" }, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        observer_.Reset();
        std::vector<std::string> options = { "--device", "RQ-CPU601,flags=4,port=COM3" };
        options.insert(options.end(), row.options.begin(), row.options.end());
        StartSim(options);
        Run(Request(SessionMode::Device, "RQ-CPU601"));
        EXPECT_EQ(observer_.outcome.result, SessionResult::SerialHandOver);
        EXPECT_EQ(observer_.handOvers, std::vector<std::string>{ "COM3" });
        EXPECT_EQ(Contains(Record(), "symbol stop"), row.stopped);
        fs::remove(RecordFile());
    }
}

TEST_F(DownloadSessionE2E, CardFileArrivesWithProgressAndIsDeleted)
{
    StartSim({ "--device", "RQ-CPU601,flags=4,port=COM2" });
    SessionRequest request = Request(SessionMode::MemoryCard, "RQ-CPU601");
    request.cardFilePath = WriteCardFile(8000);
    Run(request);

    EXPECT_EQ(observer_.outcome.result, SessionResult::CardStored);
    EXPECT_EQ(Shown(observer_.statusIds),
        (std::vector<UINT>{ IDS_SESSION_LOGIN, IDS_SESSION_STOP_DEVICE, IDS_SESSION_LOAD_INFOS,
            IDS_SESSION_RESET_ORIGIN, IDS_SESSION_CARD_DOWNLOAD, IDS_SESSION_CARD_DONE }));
    std::vector<DWORD> positions;
    for (const SessionProgress& p : observer_.progress) {
        EXPECT_EQ(p.range, 2u);
        EXPECT_EQ(p.bytesTotal, 8000u);
        positions.push_back(p.position);
    }
    // 8000 bytes go as three requests (range 2). Positions 0, 1 and 2 are reported while the file
    // goes out, and the last report puts position back to 0.
    EXPECT_EQ(positions, (std::vector<DWORD>{ 0, 1, 2, 0 }));
    EXPECT_EQ(observer_.progress.back().bytesSent, 8000u);
    // The file arrives in the card folder under the device name, and the source file is deleted.
    EXPECT_EQ(ReadWhole(fs::path(CardDir()) / "RQ-CPU601" / "rqcpu601.osx"), Pattern(8000));
    EXPECT_FALSE(fs::exists(request.cardFilePath));
    EXPECT_TRUE(Contains(Record(), "symbol logout"));
    EXPECT_TRUE(observer_.handOvers.empty());
}

TEST_F(DownloadSessionE2E, CardFailuresEndWithTheirTextAndNoCardFile)
{
    // Each fault is passed to the simulator. Only a refused card still logs out; a dropped
    // connection ends as CardTransferLost without a logout.
    const struct {
        const char* fault;
        SessionResult result;
        UINT status;
        bool logout;
    } rows[] = {
        { "card:error=5@2", SessionResult::CardRefused, IDS_SESSION_CARD_FAILED, true },
        { "card:drop@2", SessionResult::CardTransferLost, IDS_SESSION_FILE_TRANSFER_FAILED, false },
        { "info:drop@2", SessionResult::CardTransferLost, IDS_SESSION_FILE_TRANSFER_FAILED, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        observer_.Reset();
        StartSim({ "--device", "RQ-CPU601,flags=4,port=COM2", "--fault", row.fault });
        SessionRequest request = Request(SessionMode::MemoryCard, "RQ-CPU601");
        // 10007 bytes make three requests, as in the card transfer test.
        request.cardFilePath = WriteCardFile(10007);
        Run(request);
        EXPECT_EQ(observer_.outcome.result, row.result);
        EXPECT_EQ(observer_.statusIds.back(), row.status);
        EXPECT_FALSE(fs::exists(request.cardFilePath));
        EXPECT_FALSE(fs::exists(fs::path(CardDir()) / "RQ-CPU601" / "rqcpu601.osx"));
        EXPECT_EQ(Contains(Record(), "symbol logout"), row.logout);
        EXPECT_TRUE(observer_.handOvers.empty()) << "a card session never starts the serial transfer";
        // Only the card faults must have produced progress, since the info fault may end the
        // session before any. Whenever there is progress, the last report must be at position 0.
        if (std::string(row.fault).rfind("card", 0) == 0) {
            EXPECT_FALSE(observer_.progress.empty());
        }
        if (!observer_.progress.empty()) {
            EXPECT_EQ(observer_.progress.back().position, 0u);
        }
        fs::remove(RecordFile());
    }
}

TEST_F(DownloadSessionE2E, Lm5r342CardPathTakesAnEntryWithOnlyAnAddress)
{
    StartSim({ "--device", "LM5R-342,flags=4,tcp=192.168.0.5" });
    SessionRequest request = Request(SessionMode::MemoryCard, "LM5R-342");
    request.cardFilePath = WriteCardFile(100);
    Run(request);
    // An entry with only a TCP address needs no device choice here, and the port name stays
    // "COMx".
    EXPECT_EQ(observer_.outcome.result, SessionResult::CardStored);
    EXPECT_EQ(observer_.choices, 0);
    EXPECT_EQ(observer_.outcome.portName, "COMx") << "the memory-card path leaves the port alone";
}

TEST_F(DownloadSessionE2E, OnlyTheFirstConnectedEntryIsExamined)
{
    // Only one dialog call is made even though the second entry would fit. With no chosenDevice
    // that call is cancelled before any status text and before a channel opens, so no record file
    // exists.
    StartSim({ "--device", "PANEL,flags=4", "--device", "RQ-CPU601,flags=4,port=COM2" });
    Run(Request(SessionMode::Device, "RQ-CPU601"));
    EXPECT_EQ(observer_.choices, 1);
    EXPECT_EQ(observer_.outcome.result, SessionResult::DeviceChoiceCancelled);
    EXPECT_TRUE(observer_.statusIds.empty());
    EXPECT_FALSE(fs::exists(RecordFile())) << "no channel was opened";
}

TEST_F(DownloadSessionE2E, ChosenEntryWithoutPortOnlyAllowsRs232)
{
    StartSim({ "--device", "PANEL,flags=4" });
    // The chosen entry has flags 4 and no port. This ends as NoUsableDevice, with the RS232-only
    // text as the only status.
    observer_.chosenDevice = gateway::wire::DeviceRecord{ "PANEL", 4, {} };
    Run(Request(SessionMode::Device, "RQ-CPU601"));
    EXPECT_EQ(observer_.outcome.result, SessionResult::NoUsableDevice);
    EXPECT_EQ(observer_.statusIds, std::vector<UINT>{ IDS_SESSION_RS232_ONLY });
    EXPECT_EQ(observer_.statusTexts, std::vector<std::string>{ "Update only via RS232!" });
}

TEST_F(DownloadSessionE2E, ChannelThatDoesNotOpenShowsTheMessageAndDropsTheCardFile)
{
    // The stored entry has flags 0 and the chosen one names COM9. The failed open gives one error
    // message and no status, and the card file is still deleted.
    StartSim({ "--device", "RQ-CPU601,flags=0,port=COM2" });
    // The user chooses an entry with a port that the gateway cannot open a channel to.
    observer_.chosenDevice = gateway::wire::DeviceRecord{ "GHOST", 0, { { 1000, 15, "COM9" } } };
    SessionRequest request = Request(SessionMode::MemoryCard, "RQ-CPU601");
    request.cardFilePath = WriteCardFile(100);
    Run(request);
    EXPECT_EQ(observer_.outcome.result, SessionResult::OpenChannelFailed);
    EXPECT_EQ(observer_.errorMessages, std::vector<std::string>{ "Error: open channel" });
    EXPECT_TRUE(observer_.statusIds.empty());
    EXPECT_FALSE(fs::exists(request.cardFilePath));
}

// A notification whose reply is gone by the time it is read (a re-issued request took its place)
// brings nothing: the device information goes on, and what its box shows is what is checked.
TEST_F(DownloadSessionE2E, AReplyGoneBeforeItIsReadDoesNotEndTheDeviceInformation)
{
    StartSim({ "--device", "RQ-CPU601,flags=4,port=COM2", "--os-version", "V4.01", "--fault",
        "info:slow=1000@1" });
    ASSERT_TRUE(session_->Start(Request(SessionMode::Device, "CPU383"), observer_));
    // WaitForPhase also fails if the session finished first, so the notification below is posted
    // only while the session is still running.
    ASSERT_TRUE(observer_.WaitForPhase(SessionPhase::ReadingInfo));
    // The slow first part is still on its way: nothing waits to be read.
    session_->OnGatewayNotify(GATEWAY_REPLY_READY, 33);
    ASSERT_TRUE(session_->Wait(60000)) << "the session did not end";

    EXPECT_EQ(observer_.outcome.result, SessionResult::WrongDevice);
    EXPECT_EQ(observer_.outcome.deviceName, "RQ-CPU601");
    // Texts made only of asterisks, or empty texts, are dropped because find_first_not_of returns
    // npos for them, so exactly one real box must remain.
    std::vector<std::string> boxes;
    for (const std::string& text : observer_.deviceInfo)
        if (text.find_first_not_of('*') != std::string::npos)
            boxes.push_back(text);
    EXPECT_EQ(boxes,
        std::vector<std::string>{ "Device:\r\n    RQ-CPU601\r\n\r\nCurrent OS-Version:\r\n    V4.01" });
}

TEST_F(DownloadSessionE2E, AbortEndsTheSessionAndTheNextOneRuns)
{
    // The slow device information keeps the session in ReadingInfo long enough for the second
    // Start and the abort.
    StartSim({ "--device", "RQ-CPU601,flags=4,port=COM2", "--fault", "info:slow=1000" });
    SessionRequest request = Request(SessionMode::MemoryCard, "RQ-CPU601");
    request.cardFilePath = WriteCardFile(5000);
    ASSERT_TRUE(session_->Start(request, observer_));
    ASSERT_TRUE(observer_.WaitForPhase(SessionPhase::ReadingInfo));
    EXPECT_FALSE(session_->Start(request, observer_)) << "one session at a time";
    session_->Abort();
    ASSERT_TRUE(session_->Wait(10000));
    EXPECT_EQ(observer_.outcome.result, SessionResult::Aborted);
    EXPECT_EQ(observer_.phases.back(), SessionPhase::Closed);
    // An aborted card session deletes the card file and leaves no device folder in the card
    // folder.
    EXPECT_FALSE(fs::exists(request.cardFilePath));
    EXPECT_FALSE(fs::exists(fs::path(CardDir()) / "RQ-CPU601"));

    observer_.Reset();
    // Only the simulator is replaced. The same session and sink run again with the new simulator's
    // parameters.
    sim_ = std::make_unique<GatewaySimProcess>(
        std::vector<std::string>{ "--device", "RQ-CPU601,flags=4,port=COM2", "--card-dir", CardDir() });
    ASSERT_TRUE(sim_->Running());
    session_->Selection().parameters = sim_->Parameters();
    request.cardFilePath = WriteCardFile(5000);
    Run(request);
    EXPECT_EQ(observer_.outcome.result, SessionResult::CardStored);
}

TEST_F(DownloadSessionE2E, AbortWhileTheControllerRestartsGivesNoHandOver)
{
    StartSim({ "--device", "RQ-CPU601,flags=4,port=COM2" });
    ASSERT_TRUE(session_->Start(Request(SessionMode::Device, "RQ-CPU601"), observer_));
    // The abort comes once the update is being sent, and the session closes with Aborted instead
    // of a hand-over.
    ASSERT_TRUE(observer_.WaitForPhase(SessionPhase::SendingUpdate));
    session_->Abort();
    ASSERT_TRUE(session_->Wait(10000));
    EXPECT_EQ(observer_.outcome.result, SessionResult::Aborted);
    EXPECT_TRUE(observer_.handOvers.empty());
    EXPECT_EQ(observer_.phases.back(), SessionPhase::Closed);
}

TEST_F(DownloadSessionE2E, AbortDuringTheDeviceChoiceOpensNoChannel)
{
    StartSim({ "--device", "RQ-CPU601,flags=0,port=COM2" });
    // whileChoosing aborts from inside the dialog before ChooseDevice confirms with COM2. The
    // choice is counted, yet the session ends Aborted without opening a channel.
    observer_.chosenDevice = gateway::wire::DeviceRecord{ "RQ-CPU601", 0, { { 1000, 15, "COM2" } } };
    // The program is closed while the parameter dialog is open; the user then confirms it.
    observer_.whileChoosing = [this] { session_->Abort(); };
    SessionRequest request = Request(SessionMode::MemoryCard, "RQ-CPU601");
    request.cardFilePath = WriteCardFile(100);
    Run(request);
    EXPECT_EQ(observer_.outcome.result, SessionResult::Aborted);
    EXPECT_EQ(observer_.choices, 1);
    EXPECT_FALSE(fs::exists(RecordFile())) << "no channel was opened";
    EXPECT_FALSE(fs::exists(request.cardFilePath));
}
