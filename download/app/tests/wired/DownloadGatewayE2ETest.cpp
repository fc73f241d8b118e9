// The real Download program, offscreen and scripted, against a real gateway-sim whose controller
// drops into a real smallboot-sim boot loader on a pseudo-terminal after the update command:
// the whole device path down to the flashed records, a controller of the wrong type, the
// memory-card path into the simulator's card store, and a controller that already waits in its
// boot loader.
#include "DownloadProgramRun.h"
#include "OsImage.h"
#include "gateway_sim_process.h"

#include <platform/base.h>
#include <testsupport/ChildProcess.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

using namespace dltest;
namespace fs = std::filesystem;

namespace {

constexpr double kTimeScale = 0.1;

std::vector<std::string> Lines(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Contains(const std::vector<std::string>& lines, const std::string& wanted)
{
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

bool AnyStartsWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    return std::any_of(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// The status texts of every report in order, a text repeated across two reports once.
std::string JoinedHistory(const std::vector<Report>& reports)
{
    std::vector<std::string> texts;
    for (const Report& report : reports) {
        std::string rest = report.at("status-history");
        while (!rest.empty()) {
            const std::size_t end = rest.find(" > ");
            const std::string text = rest.substr(0, end);
            if (texts.empty() || texts.back() != text)
                texts.push_back(text);
            rest = end == std::string::npos ? "" : rest.substr(end + 3);
        }
    }
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : " > ") + text;
    return joined;
}

class DownloadGatewayE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DownloadProgramBuilt())
            GTEST_SKIP() << DownloadProgramPath() << " not built; build the Download target";
        if (!testsupport::IsExecutable(GatewaySimProcess::ProgramPath()))
            GTEST_SKIP() << GatewaySimProcess::ProgramPath() << " not built (target gateway-sim)";
        m_smallboot = testsupport::ProgramInBinDir("smallboot-sim");
        if (!testsupport::IsExecutable(m_smallboot))
            GTEST_SKIP() << m_smallboot << " not built (target smallboot-sim)";
        // The simulators and the program started from here all run on the shortened time.
        ::setenv("CORVANE_TIME_SCALE", std::to_string(kTimeScale).c_str(), 1);
    }
    void TearDown() override
    {
        m_sim.reset();
        ::unsetenv("CORVANE_TIME_SCALE");
    }

    fs::path PortLink() const { return m_dir.Path() / "ttyBoot"; }
    fs::path StoredHex() const { return m_dir.Path() / "flashed.hex"; }
    fs::path CardDir() const { return m_dir.Path() / "card"; }
    fs::path RecordFile() const { return m_dir.Path() / "gateway-requests.txt"; }
    std::string BootLoaderCommand(const std::string& targetType, const std::string& more = "") const
    {
        return m_smallboot + " --target-type " + targetType + " --store " + StoredHex().string()
            + (more.empty() ? "" : " " + more);
    }

    void StartGateway(std::vector<std::string> options)
    {
        options.insert(
            options.end(), { "--card-dir", CardDir().string(), "--record", RecordFile().string() });
        m_sim = std::make_unique<GatewaySimProcess>(options);
        ASSERT_TRUE(m_sim->Running()) << m_sim->Problem();
    }

    ProgramRun Run(const std::vector<std::string>& steps, const std::string& argument = "")
    {
        ProgramRun run = RunDownloadProgram(steps, m_dir, m_registry, argument,
            { "CORVANE_GATEWAY=127.0.0.1:" + std::to_string(m_sim->Port()),
                "CORVANE_TIME_SCALE=" + std::to_string(kTimeScale) });
        // Every run ends with the dialog closed and nothing left to complain about.
        EXPECT_EQ(run.exitCode, 0);
        return run;
    }

    TempFolder m_dir;
    TempFolder m_registry;
    std::string m_smallboot;
    std::unique_ptr<GatewaySimProcess> m_sim;
};

} // namespace

TEST_F(DownloadGatewayE2E, DevicePathFlashesTheFileThroughTheBootLoader)
{
    StartGateway({ "--device", "RQ-CPU601,flags=4,port=" + PortLink().string(), "--os-version", "V4.01",
        "--serial-boot-loader", BootLoaderCommand("None") });
    const std::string text = HexFile(InfoLines("RQ-CPU601", "V4.02", 1, 1), 40);
    const std::string os = m_dir.Write("rq601.hex", text);

    const ProgramRun run = Run({ "open " + os, "click 1009", "wait-ready", "report", "escape" });
    ASSERT_EQ(run.reports.size(), 1u);
    const Report& done = run.reports[0];
    EXPECT_EQ(done.at("status"), "OS successful transfered!");
    EXPECT_EQ(done.at("status-history"),
        "COM-Port not initialized > Login! > Stop Device! > Load device infos! > Reset Origin! > "
        "COM-Port initialized > OS transfer in progress! > Programming FLASH! > COM-Port not initialized > "
        "OS successful transfered!");
    EXPECT_EQ(
        done.at("device-info"), "Device:\\r\\n    RQ-CPU601\\r\\n\\r\\nCurrent OS-Version:\\r\\n    V4.01");
    EXPECT_EQ(done.at("icons"), "download=136 flash=136");
    EXPECT_EQ(done.at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=1");
    EXPECT_EQ(done.at("pane0"), "Not connected") << "the port is closed after the transfer";
    EXPECT_EQ(done.at("pane2"), "Type: RQ-CPU601");
    EXPECT_EQ(done.count("message-box"), 0u) << done.at("message-box");

    // The gateway steps in their order, the update on the device's port, no logout.
    const std::vector<std::string> requests = Lines(RecordFile());
    const auto at
        = [&](const std::string& line) { return std::find(requests.begin(), requests.end(), line); };
    EXPECT_LT(at("symbol login"), at("symbol stop"));
    EXPECT_LT(at("symbol stop"), at("symbol reset-origin"));
    EXPECT_LT(at("symbol reset-origin"), at("sysupdate RQ-CPU601 " + PortLink().string()));
    EXPECT_NE(at("sysupdate RQ-CPU601 " + PortLink().string()), requests.end());
    EXPECT_FALSE(Contains(requests, "symbol logout"));

    // The boot loader flashed exactly the file's data records (the information records stay
    // behind), in order.
    std::vector<std::string> fileLines = Lines(os);
    const std::vector<std::string> dataLines(fileLines.begin() + 4, fileLines.end());
    EXPECT_EQ(Lines(StoredHex()), dataLines);
}

// The failures of the serial part, reached through the whole gateway path: the text in the
// status line or the message box (shown while the session's hand-over is still under way), the
// icon, and a dialog that works again.
TEST_F(DownloadGatewayE2E, BootLoaderFailuresAreReportedAndTheDialogStaysUsable)
{
    const struct {
        const char* fault;
        const char* status;
        const char* icons;
        const char* messageBox; // empty: none
    } rows[] = {
        { "nak:3", "Wrong Acknowledge!", "download=137 flash=135", "" },
        { "wrong-id", "Wrong Acknowledge!", "download=137 flash=135", "" },
        { "flash-error", "COM-Port not initialized", "download=136 flash=137",
            "warning: Flashing failed!.\\nCOM-Port will be disconnected!" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        fs::remove(StoredHex());
        fs::remove(RecordFile());
        StartGateway({ "--device", "RQ-CPU601,flags=4,port=" + PortLink().string(), "--serial-boot-loader",
            BootLoaderCommand("None", std::string("--fault ") + row.fault) });
        const std::string os = m_dir.Write("rq601.hex", HexFile(InfoLines("RQ-CPU601", "V4.02", 1, 1), 8));

        const ProgramRun run = Run({ "open " + os, "click 1009", "wait-ready", "report", "escape" });
        ASSERT_EQ(run.reports.size(), 1u);
        const Report& failed = run.reports[0];
        EXPECT_EQ(failed.at("status"), row.status);
        EXPECT_EQ(failed.at("icons"), row.icons);
        EXPECT_EQ(failed.at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=1");
        EXPECT_EQ(failed.at("pane0"), "Not connected");
        EXPECT_EQ(failed.count("message-box") ? failed.at("message-box") : "", row.messageBox);
        EXPECT_FALSE(fs::exists(StoredHex())) << "nothing was flashed";
        m_sim.reset();
    }
}

TEST_F(DownloadGatewayE2E, AControllerOfAnotherTypeIsRefusedAndGetsNothing)
{
    StartGateway({ "--device", "RQ-CPU601,flags=4,port=" + PortLink().string(), "--serial-boot-loader",
        BootLoaderCommand("CPU383") });
    const std::string os = m_dir.Write("cpu383.hex", HexFile(InfoLines("CPU383", "C1", 1, 1), 10));

    const ProgramRun run = Run({ "open " + os, "click 1009", "report", "wait-ready", "report", "escape" });
    ASSERT_EQ(run.reports.size(), 2u);
    // While the gateway steps run, only the transfers wait; Exit and the file commands stay.
    EXPECT_EQ(run.reports[0].at("enabled"), "exit=1 os-file=1 arrow=1 to-device=0 to-card=0");
    const Report& refused = run.reports[1];
    EXPECT_EQ(refused.at("status"), "Wrong device type, logging out!");
    EXPECT_EQ(JoinedHistory(run.reports),
        "COM-Port not initialized > Login! > Stop Device! > Load device infos! > Wrong device type, logging "
        "out!");
    EXPECT_EQ(refused.at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=1");
    EXPECT_EQ(refused.at("icons"), "download=135 flash=135");

    const std::vector<std::string> requests = Lines(RecordFile());
    EXPECT_TRUE(Contains(requests, "symbol logout"));
    EXPECT_FALSE(Contains(requests, "symbol reset-origin"));
    EXPECT_FALSE(AnyStartsWith(requests, "sysupdate"));
    EXPECT_FALSE(fs::exists(StoredHex())) << "nothing may reach a boot loader";
    EXPECT_FALSE(fs::exists(PortLink())) << "no boot loader was started";
}

// The connected entry names no port, so the user is asked in the gateway's parameter dialog; an
// entry without a port ends before the login with the program's text, a cancelled choice quietly.
TEST_F(DownloadGatewayE2E, TheUsersDeviceChoiceDecidesWhetherTheSessionStarts)
{
    const struct {
        const char* choice; // the scripted user's answer to the parameter dialog
        const char* status;
        const char* gatewayDialog;
    } rows[] = {
        { "gateway first", "Update only via RS232!", "2 devices, OK" },
        { "gateway cancel", "COM-Port not initialized", "2 devices, Cancel" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.choice);
        fs::remove(RecordFile());
        StartGateway({ "--device", "PANEL,flags=4", "--device", "RQ-CPU601,port=COM2" });
        const std::string os = m_dir.Write("rq601.hex", HexFile(InfoLines("RQ-CPU601", "V4.02", 1, 1), 4));

        const ProgramRun run
            = Run({ "open " + os, row.choice, "click 1009", "wait-ready", "report", "escape" });
        ASSERT_EQ(run.reports.size(), 1u);
        const Report& report = run.reports[0];
        EXPECT_EQ(report.at("status"), row.status);
        EXPECT_EQ(report.at("gateway-dialog"), row.gatewayDialog);
        EXPECT_EQ(report.at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=1");
        EXPECT_EQ(report.count("message-box"), 0u);
        EXPECT_FALSE(Contains(Lines(RecordFile()), "symbol login")) << "no session was started";
        m_sim.reset();
    }
}

TEST_F(DownloadGatewayE2E, GermanRunShowsTheSessionsTextsInGerman)
{
    StartGateway({ "--device", "RQ-CPU601,flags=4,port=COM2" });
    const std::string os = m_dir.Write("cpu383.hex", HexFile(InfoLines("CPU383", "C1", 1, 1), 10));
    const ProgramRun run = Run({ "open " + os, "click 1009", "wait-ready", "report", "escape" }, "GERMAN");
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_EQ(run.reports[0].at("status"), "Falscher Geräte-Typ, die Verbindung wird getrennt!");
    EXPECT_EQ(
        run.reports[0].at("device-info").rfind("Gerät:\\r\\n    RQ-CPU601\\r\\n\\r\\nBTS-Version:", 0), 0u)
        << run.reports[0].at("device-info");
}

TEST_F(DownloadGatewayE2E, CardPathStoresTheOsxFileOnTheControllersCard)
{
    StartGateway({ "--device", "RQ-CPU601,flags=4,port=COM2" });
    // Enough records for a card file of several 4000-byte blocks.
    const std::string os = m_dir.Write("rq601.hex", HexFile(InfoLines("RQ-CPU601", "V4.02", 1, 1), 600));
    OsImage image;
    ASSERT_TRUE(image.Load(os));
    const fs::path expected = m_dir.Path() / "expected.osx";
    ASSERT_TRUE(image.WriteOsxFile(expected.string()));
    const std::string expectedBytes = ReadWhole(expected);
    ASSERT_GT(expectedBytes.size(), 8000u);

    const ProgramRun run = Run({ "open " + os, "click 1025", "wait-ready", "report", "escape" });
    ASSERT_EQ(run.reports.size(), 1u);
    const Report& done = run.reports[0];
    EXPECT_EQ(done.at("status"), "Successful download to MMC!");
    EXPECT_EQ(done.at("status-history"),
        "COM-Port not initialized > Generate MMC-File! > COM-Port not initialized > Login! > Stop Device! > "
        "Load device infos! > Reset Origin! > Download Operating System to MMC! > Successful download to "
        "MMC!");
    EXPECT_EQ(done.at("icons"), "download=136 flash=135");
    EXPECT_EQ(done.at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=1");
    // The bar counted the blocks (range 0 to size / 4000) and is back at 0.
    EXPECT_EQ(done.at("progress"), "0 of 0.." + std::to_string(expectedBytes.size() / 4000));

    // The same file but for its stamp (the system's tick count when it was written), which
    // opens and closes it.
    const std::string stored = ReadWhole(CardDir() / "RQ-CPU601" / "rqcpu601.osx");
    ASSERT_EQ(stored.size(), expectedBytes.size());
    EXPECT_EQ(stored.substr(4, stored.size() - 8), expectedBytes.substr(4, expectedBytes.size() - 8));
    EXPECT_EQ(stored.substr(0, 4), stored.substr(stored.size() - 4));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "rqcpu601.osx")) << "the card file goes after the transfer";
    const std::vector<std::string> requests = Lines(RecordFile());
    EXPECT_TRUE(Contains(requests, "symbol logout"));
    EXPECT_FALSE(AnyStartsWith(requests, "sysupdate"));
}

TEST_F(DownloadGatewayE2E, ARefusedCardBlockIsReportedAndTheCardFileRemoved)
{
    StartGateway({ "--device", "RQ-CPU601,flags=4,port=COM2", "--fault", "card:error=5@2" });
    const std::string os = m_dir.Write("rq601.hex", HexFile(InfoLines("RQ-CPU601", "V4.02", 1, 1), 600));
    const ProgramRun run = Run({ "open " + os, "click 1025", "wait-ready", "report", "escape" });
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_EQ(run.reports[0].at("status"), "Download to MMC failed!");
    EXPECT_EQ(run.reports[0].at("icons"), "download=137 flash=135");
    EXPECT_EQ(run.reports[0].at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=1");
    EXPECT_FALSE(fs::exists(m_dir.Path() / "rqcpu601.osx"));
    EXPECT_FALSE(fs::exists(CardDir() / "RQ-CPU601" / "rqcpu601.osx"));
}

// Escape while the card blocks go out closes the dialog at once: the gateway connection ends,
// and no card file stays beside the OS file.
TEST_F(DownloadGatewayE2E, EscapeDuringTheCardTransferClosesEverything)
{
    StartGateway({ "--device", "RQ-CPU601,flags=4,port=COM2", "--fault", "card:slow=3000" });
    const std::string os = m_dir.Write("rq601.hex", HexFile(InfoLines("RQ-CPU601", "V4.02", 1, 1), 600));
    const ProgramRun run = Run({ "open " + os, "click 1025", "report", "escape" });
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_EQ(run.reports[0].at("enabled"), "exit=0 os-file=0 arrow=0 to-device=0 to-card=0");
    EXPECT_FALSE(fs::exists(m_dir.Path() / "rqcpu601.osx"));
    EXPECT_FALSE(fs::exists(CardDir() / "RQ-CPU601" / "rqcpu601.osx"));
}

// A controller that no longer answers through the gateway (its channel is lost right after it
// opened) already waits in its boot loader: the program goes straight to the serial transfer on
// the device's port.
TEST_F(DownloadGatewayE2E, AControllerAlreadyInItsBootLoaderIsFlashedOverItsPort)
{
    testsupport::ChildProcess loader;
    std::string terminal, error;
    ASSERT_TRUE(testsupport::StartSimulator(loader, m_smallboot,
        { "--target-type", "LM5R-341", "--link", PortLink().string(), "--store", StoredHex().string() },
        kTimeScale, (m_dir.Path() / "loader-report.txt").string(), terminal, error))
        << error;
    StartGateway({ "--device", "LM5R-341,flags=4,port=" + PortLink().string(), "--boot-loader" });
    const std::string os = m_dir.Write("lm5r.hex", HexFile(InfoLines("LM5R-341", "V2", 1, 1), 25));

    const ProgramRun run = Run({ "open " + os, "click 1009", "wait-ready", "report", "escape" });
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_EQ(run.reports[0].at("status"), "OS successful transfered!");
    EXPECT_EQ(run.reports[0].at("icons"), "download=136 flash=136");
    std::vector<std::string> fileLines = Lines(os);
    EXPECT_EQ(Lines(StoredHex()), std::vector<std::string>(fileLines.begin() + 4, fileLines.end()));
}

// A USB serial adapter pulled out in the middle of the transfer and plugged in again while the
// program runs on: the controller waits in its boot loader behind the adapter's path, which
// disappears with the line. The failed record step is reported and the dialog works again; the
// next transfer goes to the returned adapter under the same name.
TEST_F(DownloadGatewayE2E, AnAdapterPulledOutMidTransferIsReportedAndTheReturnedOneIsFlashed)
{
    testsupport::ChildProcess pulled;
    std::string terminal, error;
    ASSERT_TRUE(testsupport::StartSimulator(pulled, m_smallboot,
        { "--target-type", "LM5R-341", "--link", PortLink().string(), "--fault", "record:8:drop" },
        kTimeScale, (m_dir.Path() / "pulled-report.txt").string(), terminal, error))
        << error;
    StartGateway({ "--device", "LM5R-341,flags=4,port=" + PortLink().string(), "--boot-loader" });
    const std::string os = m_dir.Write("lm5r.hex", HexFile(InfoLines("LM5R-341", "V2", 1, 1), 25));

    // The adapter comes back once the first boot loader has gone with it. A child ends with the
    // thread that started it, so that thread waits until the program is done.
    std::promise<void> programDone;
    std::string plugInError;
    std::thread plugIn([&, done = programDone.get_future()] {
        int exitCode = 0;
        if (!pulled.WaitForExit(exitCode, std::chrono::seconds(60))) {
            plugInError = "the first boot loader did not drop its line";
            return;
        }
        testsupport::ChildProcess returned;
        std::string path;
        if (!testsupport::StartSimulator(returned, m_smallboot,
                { "--target-type", "LM5R-341", "--link", PortLink().string(), "--store",
                    StoredHex().string() },
                kTimeScale, (m_dir.Path() / "returned-report.txt").string(), path, plugInError))
            plugInError = "the returned boot loader did not start: " + plugInError;
        done.wait();
    });
    const ProgramRun run = Run({ "open " + os, "click 1009", "wait-ready", "report",
        "wait-for " + PortLink().string(), "click 1009", "wait-ready", "report", "escape" });
    programDone.set_value();
    plugIn.join();
    ASSERT_TRUE(plugInError.empty()) << plugInError;

    ASSERT_EQ(run.reports.size(), 2u);
    const Report& failed = run.reports[0];
    EXPECT_EQ(failed.at("status"), "TimeOut, transfer will be stopped.");
    EXPECT_EQ(failed.at("icons"), "download=137 flash=135");
    EXPECT_EQ(failed.at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=1");
    EXPECT_EQ(failed.count("message-box"), 0u);
    EXPECT_EQ(run.reports[1].at("status"), "OS successful transfered!");
    EXPECT_EQ(run.reports[1].at("icons"), "download=136 flash=136");
    std::vector<std::string> fileLines = Lines(os);
    EXPECT_EQ(Lines(StoredHex()), std::vector<std::string>(fileLines.begin() + 4, fileLines.end()));
}
