// corvane-flash image-to-plc as a real process against real simulator processes: the RQ700
// boot loader on a pseudo-terminal and, with --gateway, the gateway service for the check.
#include "BackgroundRun.h"
#include "CliBootLoader.h"
#include "gateway_sim_process.h"
#include "sim_process.h"

#include <platform/base.h>
#include <platform/serial.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class CliPlc : public CliBootLoader { };

TEST_F(CliPlc, RawImageIsCompressedAndDownloaded)
{
    ASSERT_TRUE(StartBootLoader());
    const fs::path raw = WriteRaw("btsrq702_v10400.nb0", 30000);
    const RunResult r = Run({ "image-to-plc", raw.string(), "--port", boot.Port() });
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const char* line : { "Start compressing image file.", "Ready for image download.",
             "Connecting to target. Please reboot target now!", "Device communication is up.",
             "Download successfully done." })
        EXPECT_TRUE(Has(r, line)) << line << "\n" << r.out;
    EXPECT_TRUE(boot.WaitForReport(
        [](const auto& report) { return ReportNumber(report, "flashes") >= 1; }, std::chrono::seconds(5)))
        << "the boot loader flashed nothing";
    // The summary counts what went over the line: the compressed stream the boot loader got.
    EXPECT_TRUE(Has(r, "sent " + std::to_string(SimNumber("bytes")) + " bytes in ")) << r.out;
}

TEST_F(CliPlc, GatewayCheckDecidesBeforeTheDownload)
{
    struct Case {
        const char* image;
        std::vector<std::string> simOptions;
        int exitCode;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        { "btsrq702_v10400.nb0", { "--hwident-byte20", "1" }, 0,
            { "Hardwarecheck is running..", "Hardwarecheck successful...", "OS can used with the device!",
                "Download successfully done." } },
        { "btsrq702_v10300.nb0", { "--hwident-byte20", "1" }, 1,
            { "Attention! OS can not be used with this device!" } },
        { "btsrq702_v10400.nb0", { "--hwident-byte20", "64" }, 1, { "Wrong device!!!" } },
        // Issuing the logout ends the check: a loss then means an unreachable controller, and an
        // answer that never comes is not waited for. Both let the download go on.
        { "btsrq702_v10400.nb0", { "--drop-at", "logout" }, 0,
            { "Can't establish connection.", "Download successfully done." } },
        { "btsrq702_v10400.nb0", { "--mute-at", "logout" }, 0,
            { "Hardwarecheck successful...", "OS can used with the device!",
                "Download successfully done." } },
    };
    // The check gives each gateway reply 1.5 s of platform time; at the fixture's scale that is
    // shorter than a busy machine may take to answer, and this test is about the verdicts.
    ::setenv("CORVANE_TIME_SCALE", "0.25", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        std::vector<std::string> options = { "--device", "RQ-CPU702,port=COM1" };
        options.insert(options.end(), c.simOptions.begin(), c.simOptions.end());
        GatewaySimProcess gateway(options);
        ASSERT_TRUE(gateway.Running()) << gateway.Problem();
        boot.Stop();
        ASSERT_TRUE(StartBootLoader());
        const fs::path raw = WriteRaw(c.image, 5000);
        const RunResult r = Run({ "image-to-plc", raw.string(), "--port", boot.Port(), "--gateway",
            "127.0.0.1:" + std::to_string(gateway.Port()) });
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        for (const char* line : c.lines)
            EXPECT_TRUE(Has(r, line)) << line << "\n" << r.out;
        EXPECT_EQ(Has(r, "Connecting to target."), c.exitCode == 0) << r.out;
    }
}

TEST_F(CliPlc, AbsentGatewayStopsWithItsMessage)
{
    GatewaySimProcess gateway({ "--device", "RQ-CPU702" });
    ASSERT_TRUE(gateway.Running()) << gateway.Problem();
    const std::string address = "127.0.0.1:" + std::to_string(gateway.Port());
    gateway.Kill();
    ASSERT_TRUE(StartBootLoader());
    const RunResult r = Run({ "--language", "german", "image-to-plc",
        WriteRaw("btsrq702_v10400.nb0", 3000).string(), "--port", boot.Port(), "--gateway", address });
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_TRUE(Has(r, "Keine Verbindung zur Steuerung.")) << r.out;
    EXPECT_FALSE(Has(r, "Verbinden mit SPS")) << r.out;
}

// The port is tried before anything else: a port that cannot be used costs no reading or
// compressing, and the user is told what to do about it.
TEST_F(CliPlc, AnUnusablePortFailsAtOnceWithTheSystemTextAndTheHint)
{
    ASSERT_TRUE(StartBootLoader());
    const fs::path forbidden = dir / "forbidden-port";
    std::ofstream(forbidden).put('x');
    ::chmod(forbidden.c_str(), 0);
    // The simulator's line held by someone else.
    HANDLE holder = CreateFileA(boot.Port().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    struct Case {
        std::string port;
        DWORD error;
        const char* hint;
    };
    std::vector<Case> cases = {
        { (dir / "no-such-port").string(), ERROR_FILE_NOT_FOUND, "does not exist" },
        { boot.Port(), ERROR_ACCESS_DENIED, "in use by another program" },
    };
    // Permissions do not hold a superuser back.
    if (::geteuid() != 0)
        cases.push_back({ forbidden.string(), ERROR_ACCESS_DENIED, "dialout" });
    const fs::path raw = WriteRaw("btsrq702_v10400.nb0", 3000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        const RunResult r = Run({ "image-to-plc", raw.string(), "--port", c.port });
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_TRUE(Has(r, ErrorText(c.error))) << r.err;
        EXPECT_TRUE(Has(r, c.hint)) << r.err;
        EXPECT_FALSE(Has(r, "Please reboot target now!")) << r.out;
        EXPECT_FALSE(Has(r, "Open image file and start reading")) << r.out;
    }
    CloseHandle(holder);
    EXPECT_EQ(SimNumber("frames"), 0u);
}

// A .nbk the boot loader would not take: its stream does not match its header's checksum, or
// does not inflate to the size the header gives (checksum recomputed, so only inflating shows it).
TEST_F(CliPlc, ABadNbkIsRefusedBeforeTheLineUnlessForced)
{
    const auto flipStreamByte = [](std::string& bytes) { bytes[bytes.size() / 2] ^= 0x55; };
    const auto growStatedSize = [](std::string& bytes) { bytes[8] = static_cast<char>(bytes[8] + 1); };
    struct Case {
        const char* name;
        void (*damage)(std::string&);
        const char* fault;
    };
    const Case cases[] = {
        { "stream byte", flipStreamByte, "checksum does not match" },
        { "stated size", growStatedSize, "does not inflate" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boot.Stop();
        ASSERT_TRUE(StartBootLoader());
        const fs::path nbk = WriteNbk(20000);
        std::string bytes = ReadFile(nbk);
        c.damage(bytes);
        std::ofstream(nbk, std::ios::binary | std::ios::trunc) << bytes;

        const RunResult refused = Run({ "image-to-plc", nbk.string(), "--port", boot.Port() });
        EXPECT_EQ(refused.exitCode, 3) << refused.out << refused.err;
        EXPECT_TRUE(Has(refused, c.fault)) << refused.err;
        EXPECT_FALSE(Has(refused, "Please reboot target now!")) << refused.out;
        EXPECT_EQ(SimNumber("frames"), 0u) << "something reached the boot loader";

        const RunResult forced = Run({ "image-to-plc", nbk.string(), "--port", boot.Port(), "--force" });
        EXPECT_TRUE(Has(forced, c.fault)) << forced.out;
        EXPECT_TRUE(Has(forced, "Device communication is up.")) << forced.out << forced.err;
        EXPECT_TRUE(boot.WaitForReport(
            [](const auto& report) { return ReportNumber(report, "blocks") >= 1; }, std::chrono::seconds(5)))
            << "--force sent nothing";
    }
}

// Ctrl-C ends the step that runs, says what was left undone, exits 130 and lets the port go: the
// next run on the same line downloads.
TEST_F(CliPlc, CtrlCEndsTheCurrentStepAndReleasesThePort)
{
    struct Case {
        const char* step;
        std::vector<std::string> simOptions;
        double timeScale; // of both sides
        const char* runningLine; // printed once the step runs
        const char* leftUndone;
        bool disconnected; // the link was up: the boot loader is told the download ends
    };
    // A boot loader that refuses the first thirty connect frames at once: three seconds of
    // waiting at full time, with nothing left over for the next run but the refusals it has not
    // used yet.
    std::vector<std::string> refusals;
    for (int n = 1; n <= 30; ++n)
        refusals.insert(refusals.end(), { "--fault", "connect:" + std::to_string(n) + ":wrong" });
    const Case cases[] = {
        { "waiting", refusals, 1.0, "Please reboot target now!", "while waiting for the boot loader", false },
        // A slow line keeps the data phase going for several seconds; at full time each block's
        // answer may take that long.
        { "download", { "--baud-rate-limit=19200" }, 1.0, "Downloading now ....", "during the download",
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        boot.Stop();
        ::setenv("CORVANE_TIME_SCALE", std::to_string(c.timeScale).c_str(), 1);
        ASSERT_TRUE(StartBootLoader(c.simOptions, c.timeScale));
        std::vector<std::string> arguments
            = { "image-to-plc", WriteRaw("btsrq702_v10400.nb0", 40000).string(), "--port", boot.Port() };
        BackgroundRun run(Tool(), arguments, dir);
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.WaitForOutput(c.runningLine, 20s)) << ReadFile(dir / "bg-stdout");
        std::this_thread::sleep_for(200ms);
        run.Signal(SIGINT);
        const RunResult r = run.Finish(10s);
        EXPECT_EQ(r.exitCode, 130) << r.out << r.err;
        EXPECT_TRUE(Has(r, c.leftUndone)) << r.err;
        EXPECT_FALSE(Has(r, "Download successfully done.")) << r.out;
        if (c.disconnected) {
            EXPECT_TRUE(boot.WaitForReport(
                [](const auto& report) { return ReportNumber(report, "disconnects") >= 1; }, 5s))
                << "no disconnect reached the boot loader";
        }

        const RunResult again = Run({ "image-to-plc", WriteRaw("btsrq702_v10400.nb0", 2000).string(),
            "--port", boot.Port(), "--connect-timeout", "600" });
        EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    }
}

// Ctrl-C during the hardware check ends the check there and says so; nothing goes to the boot
// loader.
TEST_F(CliPlc, CtrlCDuringTheCheckEndsTheCheck)
{
    // The check's waits need room on a busy machine (see GatewayCheckDecidesBeforeTheDownload).
    ::setenv("CORVANE_TIME_SCALE", "0.25", 1);
    GatewaySimProcess gateway({ "--device", "RQ-CPU702,port=COM1", "--mute-at", "login" });
    ASSERT_TRUE(gateway.Running()) << gateway.Problem();
    ASSERT_TRUE(StartBootLoader());
    BackgroundRun run(Tool(),
        { "image-to-plc", WriteRaw("btsrq702_v10400.nb0", 3000).string(), "--port", boot.Port(), "--gateway",
            "127.0.0.1:" + std::to_string(gateway.Port()) },
        dir);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForOutput("Hardwarecheck is running..", 20s)) << ReadFile(dir / "bg-stdout");
    run.Signal(SIGINT);
    const RunResult r = run.Finish(10s);
    EXPECT_EQ(r.exitCode, 130) << r.out << r.err;
    EXPECT_TRUE(Has(r, "during the hardware check")) << r.err;
    EXPECT_FALSE(Has(r, "Please reboot target now!")) << r.out;
    EXPECT_EQ(SimNumber("frames"), 0u);
}

TEST_F(CliPlc, ABootLoaderThatDoesNotAnswerIsCountedDownAndGivenUp)
{
    ASSERT_TRUE(StartBootLoader({ "--fault", "silent" }));
    const fs::path raw = WriteRaw("btsrq702_v10400.nb0", 3000);
    const RunResult silent
        = Run({ "image-to-plc", raw.string(), "--port", boot.Port(), "--connect-timeout", "25" });
    EXPECT_EQ(silent.exitCode, 1) << silent.out << silent.err;
    EXPECT_TRUE(Has(silent, "did not answer within 25 s")) << silent.err;
    EXPECT_FALSE(Has(silent, "Download successfully done.")) << silent.out;
    // Not a terminal: the start, then every ten seconds.
    for (const char* line : { "waiting for the boot loader: 25 s", "waiting for the boot loader: 20 s",
             "waiting for the boot loader: 10 s" })
        EXPECT_TRUE(Has(silent, line)) << line << "\n" << silent.out;
    EXPECT_FALSE(Has(silent, "waiting for the boot loader: 24 s")) << silent.out;
}

} // namespace
