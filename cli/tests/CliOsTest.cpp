// corvane-flash os-to-device, os-to-card and inspect of OS files as a real process, against real
// simulator processes: the boot loader of the smaller controllers on a pseudo-terminal, and the
// gateway service that starts that boot loader after its update command.
#include "BackgroundRun.h"
#include "CliProcess.h"
#include "gateway_sim_process.h"
#include "os_fixture.h"

#include <testsupport/ChildProcess.h>
#include <testsupport/SimulatorReport.h>

#include <csignal>
#include <cstdlib>
#include <sstream>

namespace {

// kTimeScale (BackgroundRun.h): the 2 s opening wait takes 100 ms, the 15 s acknowledgement wait 750 ms.

class CliOs : public CliProcess {
protected:
    // The base fixture's SetUp runs first. If the smallboot-sim program is not built, the test is
    // reported as skipped rather than failed. CORVANE_TIME_SCALE is set in this process's
    // environment so that the tool and every simulator started from here run on the same scale.
    void SetUp() override
    {
        CliProcess::SetUp();
        // The simulator is looked up in the build's bin directory. Every boot loader this fixture
        // starts, directly or through a gateway's --serial-boot-loader command, uses this path.
        m_smallboot = testsupport::ProgramInBinDir("smallboot-sim", CORVANE_BUILD_BIN_DIR);
        if (!testsupport::IsExecutable(m_smallboot))
            GTEST_SKIP() << m_smallboot << " is not built (target smallboot-sim)";
        // The tool and the simulators it starts run on the same time scale.
        ::setenv("CORVANE_TIME_SCALE", std::to_string(kTimeScale).c_str(), 1);
    }
    // The boot loader is stopped before the time scale is unset and before the base fixture tears
    // down. This runs whether or not a test started one.
    void TearDown() override
    {
        m_boot.Stop();
        ::unsetenv("CORVANE_TIME_SCALE");
        CliProcess::TearDown();
    }

    // The file is written in binary mode, so the CR LF pairs that JoinCrLf produces reach the tool
    // byte for byte. An existing file of the same name in dir is overwritten. The full path is
    // returned so it can go straight into the tool's arguments.
    std::string WriteOs(const std::string& name, const std::string& text)
    {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Fixed paths inside the test directory. Report() is where the simulator writes its report
    // fields. Stored() is where it writes the records it flashed, and the tests compare that file
    // with the data lines they sent.
    std::string Report() const { return (dir / "report.txt").string(); }
    std::string Stored() const { return (dir / "flashed.hex").string(); }

    // A boot loader waiting on its pseudo-terminal; returns the port.
    std::string StartBootLoader(std::vector<std::string> args)
    {
        // Every boot loader started here gets the same --store path. That is why tests with
        // several rows stop the previous loader before starting the next one.
        args.insert(args.end(), { "--store", Stored() });
        std::string port, error;
        // EXPECT rather than ASSERT is used, so a failed start is recorded but the test goes on
        // with whatever port was filled in. The error text explains the failure.
        EXPECT_TRUE(testsupport::StartSimulator(m_boot, m_smallboot, args, kTimeScale, Report(), port, error))
            << error;
        return port;
    }
    // The simulator is stopped first and only then is its report read. Tests call this after the
    // tool has exited, to check fields such as "flash".
    testsupport::ReportFields StoppedReport()
    {
        m_boot.Stop();
        return testsupport::ReadReportFields(Report(), "error");
    }
    // Options of a gateway whose RQ-CPU601 drops into a boot loader on a pseudo-terminal.
    std::vector<std::string> GatewayWithBootLoader(const std::string& loaderType)
    {
        // There is one RQ-CPU601 whose port is a path in dir. The --serial-boot-loader command
        // starts smallboot with the given target type and a 100 ms announcement, and stores to the
        // same Stored() file. So a flash made through the gateway can be checked exactly like a
        // direct one.
        return { "--device", "RQ-CPU601,flags=4,port=" + (dir / "ttyBoot").string(), "--os-version", "V4.01",
            "--serial-boot-loader",
            m_smallboot + " --target-type " + loaderType + " --announce-ms 100 --store " + Stored() };
    }
    static std::string Address(const GatewaySimProcess& gateway)
    {
        // Gateway simulators listen on the loopback address at the port they report.
        return "127.0.0.1:" + std::to_string(gateway.Port());
    }
    // Runs the tool; a sanitizer report would hide behind the exit code 1 of a failure row.
    RunResult RunTool(const std::vector<std::string>& arguments)
    {
        RunResult result = Run(arguments);
        // A failure row only checks for exit code 1. A sanitizer abort could also give that code,
        // so any "Sanitizer" text on stderr fails the test on its own.
        EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos) << result.err;
        return result;
    }
    static bool Has(const RunResult& r, const std::string& text)
    {
        // Standard output and standard error are searched together, so a check does not depend on
        // which stream carries the text.
        return (r.out + r.err).find(text) != std::string::npos;
    }

    std::string m_smallboot;
    // This is the single boot loader process owned by the fixture. It is stopped and restarted
    // between table rows and stopped again in TearDown.
    testsupport::ChildProcess m_boot;
};

TEST_F(CliOs, OsToDeviceOnAPortFlashesTheRecordsBehindTheInformation)
{
    // A CPU383 boot loader matches the information block written into the file below, so the type
    // check passes.
    const std::string port = StartBootLoader({ "--target-type", "CPU383" });
    const RunResult r = RunTool(
        { "os-to-device", WriteOs("cpu383.hex", JoinCrLf(WithInfo("CPU383", 12))), "--port", port });
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const char* line : { "Targettype:\n    CPU383", "COM-Port initialized", "OS transfer in progress!",
             "Programming FLASH!", "OS successful transfered!" })
        EXPECT_TRUE(Has(r, line)) << line << "\n" << r.out;
    EXPECT_TRUE(Has(r, "100 %")) << r.out;
    // The store holds only the data lines. The information lines that WithInfo puts before them
    // are read by the tool but never flashed.
    EXPECT_EQ(ReadFile(Stored()), JoinCrLf(DataLines(12)));
    EXPECT_EQ(StoppedReport().at("flash"), "passed");
    // The summary counts what went on the line: each record's bytes behind the information.
    std::size_t bytes = 0;
    // The expected byte count is the sum of each data record's wire form. For example, if each of
    // the 12 records came to 21 bytes on the line, the summary would say "sent 252 bytes in".
    for (const std::string& line : DataLines(12))
        bytes += WireBytes(line).size();
    EXPECT_TRUE(Has(r, "sent " + std::to_string(bytes) + " bytes in ")) << r.out;
}

TEST_F(CliOs, OsToDeviceFailuresOnAPortExitNonZeroWithTheirText)
{
    struct Row {
        const char* what;
        std::vector<std::string> loader; // empty: no boot loader, a port that does not exist
        std::vector<std::string> language;
        const char* status;
        const char* reason;
    };
    // Each row gives the loader's options (empty means no loader), the language options, the
    // status text the tool prints, and the reason that must appear on stderr.
    const Row rows[] = {
        { "silent boot loader", { "--fault", "silent" }, {}, "TimeOut, transfer will be stopped.",
            "did not answer" },
        { "boot loader of another type", { "--target-type", "LM5R-341" }, {}, "Wrong Acknowledge!",
            "is not the one for this file" },
        { "flash error", { "--target-type", "CPU383", "--fault", "flash-error" }, {}, "Flashing failed!",
            "flash programming failed" },
        { "missing port", {}, {}, "Could not initialize COM-Port!", "cannot open the port" },
        { "silent boot loader, German", { "--fault", "silent" }, { "--language", "german" },
            "TimeOut, die Übertragung wird abgebrochen.", "did not answer" },
        { "missing port, French", {}, { "--language", "french" }, "L'interface n'a pu être initialisée!",
            "cannot open the port" },
    };
    // One file is shared by every row. Only the loader and the language change between rows.
    const std::string file = WriteOs("cpu383.hex", JoinCrLf(WithInfo("CPU383", 4)));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The previous row's loader is stopped. The two "missing port" rows then start none, and
        // the next started loader does not find an old one on the shared store.
        m_boot.Stop();
        const std::string port
            = row.loader.empty() ? (dir / "no-such-port").string() : StartBootLoader(row.loader);
        // The language options come first as global options, followed by the command and its
        // arguments.
        std::vector<std::string> arguments = row.language;
        arguments.insert(arguments.end(), { "os-to-device", file, "--port", port });
        const RunResult r = RunTool(arguments);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_TRUE(Has(r, row.status)) << r.out;
        EXPECT_NE(r.err.find(row.reason), std::string::npos) << r.err;
        // No failure row may also print the success text.
        EXPECT_FALSE(Has(r, "OS successful transfered!"));
    }
}

TEST_F(CliOs, WaitingForTheBootLoaderCountsDownUntilItAnswers)
{
    // The information block names CPU383, matching the answering loader in the second half.
    const std::string file = WriteOs("cpu383.hex", JoinCrLf(WithInfo("CPU383", 4)));
    // Not a terminal: a line at the start of the wait and every ten seconds of it.
    const RunResult silent
        = RunTool({ "os-to-device", file, "--port", StartBootLoader({ "--fault", "silent" }) });
    EXPECT_EQ(silent.exitCode, 1) << silent.out << silent.err;
    // The wait is 15 s on the tool's clock, so output that is not a terminal shows a line at 15 s
    // and one at 10 s before the timeout. At kTimeScale this takes about 750 ms of real time.
    EXPECT_TRUE(Has(silent, "waiting for the boot loader: 15 s\nwaiting for the boot loader: 10 s\n"))
        << silent.out;

    // A boot loader that announces itself ends the countdown: no line once the records go.
    m_boot.Stop();
    const RunResult answered
        = RunTool({ "os-to-device", file, "--port", StartBootLoader({ "--target-type", "CPU383" }) });
    EXPECT_EQ(answered.exitCode, 0) << answered.out << answered.err;
    // The position of the transfer text is found first, so the next check only looks at output
    // after it.
    const std::size_t sending = answered.out.find("OS transfer in progress!");
    ASSERT_NE(sending, std::string::npos) << answered.out;
    // Countdown lines may come before the transfer starts, but none may follow it.
    EXPECT_EQ(answered.out.find("waiting for the boot loader", sending), std::string::npos) << answered.out;
}

TEST_F(CliOs, TheFlashPhaseShowsItsSecondsUntilTheControllerIsDone)
{
    // Not a terminal: a line as the flash begins and every ten seconds of it.
    const std::string port = StartBootLoader({ "--flash-ms", "12000" });
    const RunResult r
        = RunTool({ "os-to-device", WriteOs("plain.hex", JoinCrLf(DataLines(3))), "--port", port });
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // A 12 s flash reaches the line at 0 s and the one at 10 s, but not 20 s. The check below
    // confirms the countdown stops once the controller is done.
    EXPECT_TRUE(Has(r, "Programming FLASH!\nflashing: 0 s\nflashing: 10 s\n")) << r.out;
    EXPECT_TRUE(Has(r, "OS successful transfered!")) << r.out;
    EXPECT_FALSE(Has(r, "flashing: 20 s")) << r.out;
}

TEST_F(CliOs, DamagedFileIsRefusedUnlessForced)
{
    // Cut short: the end record is missing.
    std::vector<std::string> cut = WithInfo("CPU383", 4);
    // The last line of WithInfo's output is the end record. Dropping it leaves a file that is cut
    // short.
    cut.pop_back();
    std::vector<std::string> badSum = WithInfo("RQ-CPU601", 4);
    badSum[5].back() = badSum[5].back() == '0' ? '1' : '0'; // checksum of the first data record
    // This loader is started but is never reached while the file is refused. The forced run at the
    // end uses it.
    const std::string port = StartBootLoader({ "--target-type", "CPU383" });
    struct Row {
        const char* what;
        std::vector<std::string> arguments;
        const char* finding;
        const char* neverShown; // a step that would come after the check
    };
    const Row rows[] = {
        { "cut short, to a port", { "os-to-device", WriteOs("cut.hex", JoinCrLf(cut)), "--port", port },
            "no end record, the file is cut short", "COM-Port initialized" },
        // No gateway listens there: the refusal comes before any connection.
        { "bad checksum, to a card",
            { "os-to-card", WriteOs("sum.hex", JoinCrLf(badSum)), "--gateway", "127.0.0.1:1" },
            "line 6: checksum mismatch", "Generate MMC-File!" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RunResult refused = RunTool(row.arguments);
        // A refused file exits with 3, which is different from the exit code 1 of a failed
        // transfer.
        EXPECT_EQ(refused.exitCode, 3) << refused.out << refused.err;
        EXPECT_TRUE(Has(refused, std::string("warning: ") + row.finding)) << refused.out;
        EXPECT_TRUE(Has(refused, "nothing was sent")) << refused.err;
        // The step that would follow the check must not appear, which shows the refusal came
        // first.
        EXPECT_FALSE(Has(refused, row.neverShown)) << refused.out;
    }

    // The cut.hex written by the first row is reused here, so this run depends on the loop having
    // run.
    const RunResult forced
        = RunTool({ "os-to-device", (dir / "cut.hex").string(), "--port", port, "--force" });
    EXPECT_TRUE(Has(forced, "warning: the file is sent as it is (--force)")) << forced.out;
    EXPECT_TRUE(Has(forced, "OS transfer in progress!")) << forced.out << forced.err;
}

TEST_F(CliOs, InterruptEndsTheTransferAndClosesThePort)
{
    // At the real line rate 3000 records take seconds; the interrupt comes after the first percent.
    const std::string port = StartBootLoader({ "--baud-rate-limit" });
    // There are 3000 data lines, so the "1 %" mark comes long before the end of the transfer on
    // the rate-limited line.
    const std::string file = WriteOs("big.hex", JoinCrLf(DataLines(3000)));
    // The tool runs in the background so the test can watch its output and send it a signal while
    // it is still transferring.
    BackgroundRun tool(Tool(), { "os-to-device", file, "--port", port }, dir);
    ASSERT_TRUE(tool.WaitForOutput("1 %", std::chrono::seconds(10))) << "no progress";
    tool.Signal(SIGINT);
    const RunResult r = tool.Finish(std::chrono::seconds(20));
    // 130 is 128 plus the number of SIGINT.
    EXPECT_EQ(r.exitCode, 130) << r.err;
    EXPECT_NE(r.err.find("interrupted; the port is closed and the controller's OS is incomplete"),
        std::string::npos)
        << r.err;
    // The interrupt came during the transfer, before the flash phase, so the loader stored
    // nothing.
    EXPECT_TRUE(ReadFile(Stored()).empty()) << "nothing was flashed";
}

TEST_F(CliOs, InterruptEndsTheSessionAndSaysWhatWasLeftUndone)
{
    // Slower time here, so that the interrupt surely falls into the slow device information.
    ::setenv("CORVANE_TIME_SCALE", "0.5", 1);
    struct Row {
        const char* command;
        const char* leftUndone;
        const char* neverSent; // in the gateway's record
    };
    const Row rows[] = {
        { "os-to-card",
            "interrupted; the gateway connection is closed; the memory-card file was not stored and is "
            "removed",
            "request 2f" },
        { "os-to-device", "interrupted; the gateway connection is closed; the OS was not sent", "sysupdate" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        // The card folder, the temporary directory and the gateway's record are reset on every
        // row, so the second row does not see what the first row left behind.
        const fs::path cardDir = dir / "card", temporary = dir / "tmp", record = dir / "record.txt";
        fs::remove_all(temporary);
        fs::create_directories(temporary);
        fs::remove(record);
        // The gateway's device information is slowed by the fault option, and every request it
        // gets is written to the record file.
        GatewaySimProcess gateway({ "--device", "RQ-CPU601,flags=4,port=COM2", "--card-dir", cardDir.string(),
            "--fault", "info:slow=2900", "--record", record.string() });
        ASSERT_TRUE(gateway.Running()) << gateway.Problem();
        const std::string file = WriteOs("rq601.hex", JoinCrLf(WithInfo("RQ-CPU601", 20)));
        // The card file's folder is made below TMPDIR: what the interrupt leaves there shows.
        ::setenv("TMPDIR", temporary.c_str(), 1);
        BackgroundRun tool(Tool(), { row.command, file, "--gateway", Address(gateway) }, dir);
        ::unsetenv("TMPDIR");
        // The interrupt must fall into the device information step. Waiting for its status text
        // ensures the session got that far.
        ASSERT_TRUE(tool.WaitForOutput("Load device infos!", std::chrono::seconds(20)))
            << "the session did not get to the device information";
        tool.Signal(SIGINT);
        const RunResult r = tool.Finish(std::chrono::seconds(30));
        EXPECT_EQ(r.exitCode, 130) << r.err;
        EXPECT_NE(r.err.find(row.leftUndone), std::string::npos) << r.err;
        // Whatever the tool made below TMPDIR must be gone after the interrupt.
        EXPECT_TRUE(fs::is_empty(temporary)) << "the memory-card file and its folder are removed";
        EXPECT_FALSE(fs::exists(cardDir / "RQ-CPU601"));
        const std::string recorded = ReadFile(record);
        // The record must show that the session reached the device information request, yet never
        // sent the step named for that row.
        EXPECT_NE(recorded.find("request 92"), std::string::npos) << "the device information was asked for\n"
                                                                  << recorded;
        EXPECT_EQ(recorded.find(row.neverSent), std::string::npos) << recorded;
    }
}

TEST_F(CliOs, OsToDeviceThroughTheGatewayUpdatesTheControllerOverItsBootLoader)
{
    // A slow first information part: the 200 ms timer re-issues the step several times meanwhile.
    std::vector<std::string> options = GatewayWithBootLoader("None");
    // This slows only the first information part. While it is pending, the tool's timer re-issues
    // the step, which the single status line below tests.
    options.insert(options.end(), { "--fault", "info:slow=1000@1" });
    GatewaySimProcess gateway(options);
    ASSERT_TRUE(gateway.Running()) << gateway.Problem();
    const RunResult r = RunTool({ "os-to-device", WriteOs("rq601.hex", JoinCrLf(WithInfo("RQ-CPU601", 9))),
        "--gateway", Address(gateway) });
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const char* line : { "Download Operating System!", "Login!", "Stop Device!", "Load device infos!",
             "Device:\n    RQ-CPU601\n\nCurrent OS-Version:\n    V4.01", "Reset Origin!",
             "OS transfer in progress!", "OS successful transfered!" })
        EXPECT_TRUE(Has(r, line)) << line << "\n" << r.out;
    // The first and last occurrences are at the same place, so the status appears exactly once,
    // even though the step was issued several times.
    EXPECT_EQ(r.out.find("Load device infos!"), r.out.rfind("Load device infos!"))
        << "a status repeated by the timer shows once\n"
        << r.out;
    // The gateway started the boot loader with the Stored() path, so the data lines arrive there
    // just as they do on a direct port.
    EXPECT_EQ(ReadFile(Stored()), JoinCrLf(DataLines(9)));
}

TEST_F(CliOs, GatewayFailuresEndBeforeAnythingIsSent)
{
    struct Row {
        const char* what;
        std::vector<std::string> gateway;
        std::vector<std::string> extra;
        bool killGateway;
        // Rows with a null status check only the reason on stderr, because the tool prints no
        // status text for them.
        const char* status; // the program's own text, or null
        const char* reason;
    };
    const Row rows[] = {
        { "wrong device", { "--device", "RQ-CPU601,flags=4,port=COM2" }, {}, false,
            "Wrong device type, logging out!",
            "wrong device: the controller is \"RQ-CPU601\", the OS file is for \"CPU383\"" },
        { "login refused", { "--device", "RQ-CPU601,flags=4,port=COM2", "--refuse-login" }, {}, false,
            "Login failed!", "refused the login" },
        { "gateway absent", { "--device", "RQ-CPU601,flags=4,port=COM2" }, {}, true, nullptr,
            "is not reachable" },
        { "named device missing", { "--device", "RQ-CPU601,flags=4,port=COM2" }, { "--device", "GHOST" },
            false, nullptr, "no device \"GHOST\" (devices: RQ-CPU601 (connected))" },
        { "named device not the connected one",
            { "--device", "RQ-CPU601,flags=4,port=COM2", "--device", "OTHER,port=COM3" },
            { "--device", "OTHER" }, false, nullptr, "connected to \"RQ-CPU601\"" },
        { "device without a port", { "--device", "PANEL,flags=4" }, { "--device", "PANEL" }, false,
            "Update only via RS232!", "names no serial port" },
    };
    const std::string file = WriteOs("cpu383.hex", JoinCrLf(WithInfo("CPU383", 4)));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> options = row.gateway;
        // Every row's gateway records into the same file, which is removed at the end of the row.
        options.insert(options.end(), { "--record", (dir / "record.txt").string() });
        GatewaySimProcess gateway(options);
        ASSERT_TRUE(gateway.Running()) << gateway.Problem();
        // The address is read while the gateway is still running. Killing it afterwards leaves a
        // port number on which nothing listens.
        const std::string address = Address(gateway);
        if (row.killGateway)
            gateway.Kill();
        std::vector<std::string> arguments{ "os-to-device", file, "--gateway", address };
        arguments.insert(arguments.end(), row.extra.begin(), row.extra.end());
        const RunResult r = RunTool(arguments);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        if (row.status != nullptr) {
            EXPECT_TRUE(Has(r, row.status)) << r.out;
        }
        EXPECT_NE(r.err.find(row.reason), std::string::npos) << r.err;
        EXPECT_FALSE(Has(r, "OS transfer in progress!")) << r.out;
        // In no row may the update command reach the gateway, whichever way the session failed.
        EXPECT_EQ(ReadFile(dir / "record.txt").find("sysupdate"), std::string::npos) << "no update command";
        fs::remove(dir / "record.txt");
    }
}

TEST_F(CliOs, FirstFittingDeviceIsChosenWhenTheConnectedOneHasNoPort)
{
    // The connected first device, PANEL, has no port, and RQ-CPU601 on COM2 comes second. This
    // makes the tool fall back to the next device that has a port.
    GatewaySimProcess gateway({ "--device", "PANEL,flags=4", "--device", "RQ-CPU601,port=COM2" });
    ASSERT_TRUE(gateway.Running()) << gateway.Problem();
    // The file does not fit the device: the session ends at the type check, after the choice.
    const RunResult r = RunTool({ "os-to-device", WriteOs("cpu383.hex", JoinCrLf(WithInfo("CPU383", 2))),
        "--gateway", Address(gateway) });
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    // The chosen device is printed before the type check rejects the CPU383 file.
    EXPECT_TRUE(Has(r, "gateway device: RQ-CPU601")) << r.out;
    EXPECT_TRUE(Has(r, "Wrong device type, logging out!")) << r.out;
}

TEST_F(CliOs, OsToCardStoresTheMemoryCardFormOnTheController)
{
    const fs::path cardDir = dir / "card";
    GatewaySimProcess gateway({ "--device", "RQ-CPU601,flags=4,port=COM2", "--card-dir", cardDir.string() });
    ASSERT_TRUE(gateway.Running()) << gateway.Problem();
    // 300 data records give a fixed card file size, which is checked below.
    const std::string file = WriteOs("rq601.hex", JoinCrLf(WithInfo("RQ-CPU601", 300)));
    // A card file of the same name that the user keeps beside the OS file stays as it is.
    std::ofstream(dir / "rqcpu601.osx") << "keep me";

    const RunResult r = RunTool({ "os-to-card", file, "--gateway", Address(gateway) });
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const char* line : { "Generate MMC-File!", "Login!", "Reset Origin!",
             "Download Operating System to MMC!", "Successful download to MMC!", "100 %" })
        EXPECT_TRUE(Has(r, line)) << line << "\n" << r.out;

    // The gateway stores the card file under a folder named after the device.
    const std::string stored = ReadFile(cardDir / "RQ-CPU601" / "rqcpu601.osx");
    // 76 bytes is the smallest size the reads below need: an 8-byte header, a 64-byte information
    // block and the 4-byte trailer.
    ASSERT_GE(stored.size(), 76u);
    // The value is read little-endian, lowest byte first. For example, the bytes 10 27 00 00 (hex)
    // give 10000. The top byte is widened to uint32 before the 24-bit shift, so a byte of 0x80 or
    // more does not pass through a signed int.
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<BYTE>(stored[at])
            | static_cast<BYTE>(stored[at + 1]) << 8 | static_cast<BYTE>(stored[at + 2]) << 16
            | static_cast<std::uint32_t>(static_cast<BYTE>(stored[at + 3])) << 24);
    };
    // The second header word holds the size of the whole file.
    EXPECT_EQ(u32(4), stored.size());
    EXPECT_EQ(u32(0), u32(stored.size() - 4)) << "stamp at both ends";
    EXPECT_EQ(stored.substr(8, 9), "RQ-CPU601") << "the information block follows the header";
    // Header, block, the address record (4 + 2), 300 records of 4 + 16 bytes, end record, trailer.
    EXPECT_EQ(stored.size(), 8u + 64 + 6 + 300 * 20 + 4 + 4);
    // The tool's card file is built elsewhere. The user's file with the same name next to the OS
    // file is neither read nor overwritten.
    EXPECT_EQ(ReadFile(dir / "rqcpu601.osx"), "keep me");
    // For the card, the summary counts the whole stored file, not record wire bytes as
    // os-to-device does.
    EXPECT_TRUE(Has(r, "sent " + std::to_string(stored.size()) + " bytes in ")) << r.out;
}

TEST_F(CliOs, OsToCardTakesOnlyWhatTheDialogOffers)
{
    struct Row {
        const char* what;
        std::string text;
        const char* reason;
    };
    const Row rows[] = {
        { "no information", JoinCrLf(DataLines(2)), "part 1 of 1" },
        { "ZT-PLC", JoinCrLf(WithInfo("ZT-PLC", 2)), "ZT-PLC" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // No gateway runs: the refusal comes before any connection.
        const RunResult r
            = RunTool({ "os-to-card", WriteOs("os.hex", row.text), "--gateway", "127.0.0.1:1" });
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_NE(r.err.find(row.reason), std::string::npos) << r.err;
        EXPECT_FALSE(Has(r, "Generate MMC-File!")) << r.out;
    }
}

TEST_F(CliOs, InspectShowsTheFileInformationAndTheCheck)
{
    std::vector<std::string> damaged = WithInfo("LM5R-342", 3);
    damaged[5].back() = damaged[5].back() == '0' ? '1' : '0'; // checksum of the first data record
    damaged.pop_back();
    struct Row {
        const char* what;
        std::vector<std::string> arguments;
        std::string text;
        int exitCode;
        std::vector<std::string> lines;
    };
    // Both findings in the damaged row make inspect exit with 1. The rows with clean files exit
    // with 0 whether or not the file has an information block.
    const Row rows[] = {
        { "with information", {}, JoinCrLf(WithInfo("CPU383", 3)), 0,
            { "Targettype:\n    CPU383\n\nOS-Version in file:\n    V3.1\n\nPart: 1 of: 1",
                "target type:       CPU383 (boot loader identification 0x77)",
                "records:           5 to send, 9 ':'", "memory card:       offered",
                "check:             no findings" } },
        { "without information", {}, JoinCrLf(DataLines(3)), 0,
            { "This file contains\nno information\nabout the device!",
                "target type:       None (boot loader identification 0x99)", "information:       none",
                "memory card:       not offered (the file is not part 1 of 1)" } },
        { "German", { "--language", "german" }, JoinCrLf(WithInfo("CPU383", 3)), 0,
            { "Zieltyp:\n    CPU383\n\nFileversion:\n    V3.1\n\nTeil: 1 von: 1" } },
        { "damaged", {}, JoinCrLf(damaged), 1,
            { "Targettype:\n    LM5R-342", "line 6: checksum mismatch",
                "no end record, the file is cut short" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> arguments = row.arguments;
        // The ".H86" extension is accepted by inspect just like ".hex".
        arguments.insert(arguments.end(), { "inspect", WriteOs("os.H86", row.text) });
        const RunResult r = RunTool(arguments);
        EXPECT_EQ(r.exitCode, row.exitCode) << r.out << r.err;
        for (const std::string& line : row.lines)
            EXPECT_TRUE(Has(r, line)) << line << "\n" << r.out;
    }
    // A file that does not exist prints the tool's own open failure text and exits with 1.
    const RunResult missing = RunTool({ "inspect", (dir / "gone.hex").string() });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(Has(missing, "Unable to open file!")) << missing.out;
}

TEST_F(CliOs, SeveralPortsAtOnceEachWithItsStatesDeviceAndSummary)
{
    // The second loader is a separate process with its own store and report. It is started
    // directly, because StartBootLoader uses m_boot and the shared Stored() path.
    testsupport::ChildProcess secondBoot;
    const std::string secondStored = (dir / "second.hex").string();
    std::string secondPort, error;
    ASSERT_TRUE(testsupport::StartSimulator(secondBoot, m_smallboot,
        { "--target-type", "CPU383", "--store", secondStored }, kTimeScale,
        (dir / "second-report.txt").string(), secondPort, error))
        << error;
    const std::string firstPort = StartBootLoader({ "--target-type", "CPU383" });
    const RunResult r = RunTool({ "os-to-device", WriteOs("cpu383.hex", JoinCrLf(WithInfo("CPU383", 30))),
        "--port", firstPort, "--port", secondPort, "--json" });
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // Both ports get the same 30 records, so one byte count serves for both summaries.
    std::size_t bytes = 0;
    for (const std::string& line : DataLines(30))
        bytes += WireBytes(line).size();
    for (const std::string& port : { firstPort, secondPort }) {
        SCOPED_TRACE(port);
        // Only lines that carry this port's tag are looked at, so each port's events are checked
        // on their own.
        const std::string tag = "\"port\":\"" + port + "\"";
        bool transferState = false, summary = false, result = false, doneLog = false;
        std::istringstream lines(r.out);
        // Each flag becomes true once any matching line is found, and stays true for the rest of
        // the scan.
        for (std::string line; std::getline(lines, line);) {
            if (line.find(tag) == std::string::npos)
                continue;
            transferState = transferState || line.find("\"state\":\"transfer\"") != std::string::npos;
            // The program's status texts are log events with their string id.
            doneLog = doneLog
                || (line.find("\"event\":\"log\"") != std::string::npos
                    && line.find("\"id\":") != std::string::npos
                    && line.find("\"text\":\"OS successful transfered!\"") != std::string::npos);
            summary = summary
                || (line.find("\"event\":\"summary\"") != std::string::npos
                    && line.find("\"bytes\":" + std::to_string(bytes)) != std::string::npos);
            // Every result line of this port must name the CPU383 device and result 0.
            if (line.find("\"event\":\"result\"") != std::string::npos) {
                result = true;
                EXPECT_NE(line.find("\"device\":\"CPU383\""), std::string::npos) << line;
                EXPECT_NE(line.find("\"result\":0"), std::string::npos) << line;
            }
        }
        EXPECT_TRUE(transferState) << r.out;
        EXPECT_TRUE(doneLog) << r.out;
        EXPECT_TRUE(summary) << r.out;
        EXPECT_TRUE(result) << r.out;
    }
    // The second loader is not covered by TearDown, so it is stopped here.
    secondBoot.Stop();
    EXPECT_EQ(ReadFile(Stored()), JoinCrLf(DataLines(30)));
    // Both stores must hold all 30 data lines. So each port received the full file, not a share of
    // it.
    EXPECT_EQ(ReadFile(secondStored), JoinCrLf(DataLines(30)));
}

} // namespace
