// LM5R_300Dlg.so run by the real corvane-host in an installed layout: the three pages in one
// sheet, edits written by OK, a bad cycle time refused with the page's message, Cancel leaving
// the file, the gateway settings corrected on a private registry with a stand-in gateway
// process, and pictures of every template (the Download start: program_start_e2e_test.cpp).
#include "installed_plugin.h"
#include "private_processes.h"

#include <platform/registry.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The same key as GatewaySettingsKey, written out here because this file does not include the
// plug-in's gateway header.
const char* const GatewayKey = "Software\\3S-Smart Software Solutions GmbH\\Gateway "
                               "Server\\Drivers\\Standard\\Settings\\Tcp/Ip (Level 2 "
                               "Route)";

// The host sees a private registry, and so does the test's own registry code.
class HostWithLm5rPages : public InstalledPluginTest {
protected:
    void SetUp() override
    {
        InstalledPluginTest::SetUp();
        fs::create_directories(root / "registry");
        Install(LM5R_PLUGIN);
        UseParameters(fs::path(LM5R_FIXTURES) / "params.txt");
        // The same folder is reached two ways. The string is added to each host run's environment,
        // and setenv points the test's own registry calls at the same hive.
        registry = "CORVANE_REGISTRY_DIR=" + (root / "registry").string();
        setenv("CORVANE_REGISTRY_DIR", (root / "registry").c_str(), 1);
        // The page ends the first "Gateway.exe" it finds; here that is only ever the stand-in.
        ASSERT_TRUE(RunsOnPrivateProcesses());
    }
    void TearDown() override
    {
        if (gateway > 0) {
            kill(gateway, SIGKILL);
            waitpid(gateway, nullptr, 0);
        }
        unsetenv("CORVANE_REGISTRY_DIR");
        InstalledPluginTest::TearDown();
    }

    HostRun Run(const std::vector<std::string>& actions, const std::vector<std::string>& extra = {},
        std::vector<std::string> environment = {})
    {
        // Every host run gets the registry variable after any entries the caller passed.
        environment.push_back(registry);
        return InstalledPluginTest::Run(actions, extra, environment);
    }

    static void SetGatewayValue(const char* name, DWORD value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(
                      HKEY_LOCAL_MACHINE, GatewayKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(
            RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static DWORD GatewayValue(const char* name)
    {
        HKEY key = nullptr;
        // A missing key reads as 0 before any query is made.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, GatewayKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return 0;
        DWORD value = 0, bytes = sizeof value, type = 0;
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes);
        RegCloseKey(key);
        return value;
    }

    // A stand-in gateway server: the probe as "Gateway.exe", running until it is ended.
    void StartGateway()
    {
        const fs::path program = root / "Gateway.exe";
        fs::copy_file(PROCESS_PROBE, program);
        fs::permissions(program, fs::perms::owner_all);
        const fs::path record = root / "gateway-record";
        setenv("PROBE_OUT", record.c_str(), 1);
        const std::string path = program.string();
        char* argv[] = { const_cast<char*>(path.c_str()), nullptr };
        ASSERT_EQ(posix_spawn(&gateway, path.c_str(), nullptr, nullptr, argv, environ), 0);
        unsetenv("PROBE_OUT");
        EnterInProcessTable(gateway);
        ASSERT_FALSE(ProbeRecord(record).empty()) << "the stand-in gateway did not start";
    }
    // How the stand-in ended, waiting up to five seconds: its exit status, or -1 while it runs.
    int GatewayExit()
    {
        // 500 polls of 10 ms each give the five seconds. WNOHANG keeps every poll from blocking.
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (waitpid(gateway, &status, WNOHANG) == gateway) {
                gateway = 0;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    // The CORVANE_REGISTRY_DIR=folder entry that Run adds to every host run.
    std::string registry;
    pid_t gateway = 0;
};

TEST_F(HostWithLm5rPages, EditsOnAllThreePagesAndOkWriteTheFile)
{
    // Each show comes before that control's edit, so it records the value loaded from the file.
    // tab 1 and tab 2 move to the second and third pages.
    const HostRun run = Run({ "show 1002", "show 1003", "choose 1002 COLDSTART", "type 1003 500", "tab 1",
        "show 1039", "type 1039 42", "click 1057", "click 1059", "choose 1038 500KBaud", "tab 2", "show 1001",
        "choose 1001 57600", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out, "page \"Common Parameters\" of " + plugin.string())) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1002: \"WARMSTART\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1003: \"100\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1039: \"5\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1001: \"19200\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, "sheet: applied")) << run.out;
    // Entries 0 to 2 belong to the first and third pages, and 3 to 6 to the CAN group, as
    // lm5r_pages.h lays them out. Each edited entry holds its typed or chosen value.
    EXPECT_EQ(ReadAll(params),
        "# Parameters of an LM5R-342 project\n"
        "target = <target><name>LM5R-342</name></target>\n"
        "count = 7\n"
        "0 = COLDSTART\n"
        "1 = 500\n"
        "2 = 57600\n"
        "3 = 500KBaud\n"
        "4 = 42\n"
        "5 = 2684354561\n"
        "6 = 0\n");
}

TEST_F(HostWithLm5rPages, ABadCycleTimeIsRefusedUntilItIsGood)
{
    const std::string box = "message box: CORVANE | warning | Permissible values for the cycle time in "
                            "milliseconds are 20...1000! | ok";
    // 19 is one below the shortest cycle time and 1001 one above the longest, while 1000 is
    // accepted. Later, 0 in control 1039 is refused and 127 is accepted.
    const HostRun run = Run({ "type 1003 19", "leave", "tab 2", "type 1003 1001", "ok", "type 1003 1000",
        "leave", "tab 1", "type 1039 0", "ok", "type 1039 127", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out, "> leave\n" + box + "\npage stays\n")) << run.out;
    // OK runs the same check as leaving the page, and a refused page keeps the sheet open instead
    // of applying.
    EXPECT_TRUE(Contains(run.out, "> ok\n" + box + "\nsheet stays open\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "> leave\npage left\n")) << run.out;
    EXPECT_TRUE(Contains(run.out,
        "> ok\nmessage box: CORVANE | warning | Permissible values for the node-ID are 1...127! | ok\n"
        "sheet stays open\n"))
        << run.out;
    const std::string saved = ReadAll(params);
    EXPECT_TRUE(Contains(saved, "1 = 1000\n")) << saved;
    // Only the last accepted values reach the file.
    EXPECT_TRUE(Contains(saved, "4 = 127\n")) << saved;
}

TEST_F(HostWithLm5rPages, FrenchAndGermanUsersGetTheirTitlesAndMessages)
{
    struct Case {
        const char* language;
        const char* title;
        const char* message;
    };
    // Language 12 gives the French texts and 7 the German ones. The warning keeps the CORVANE
    // caption in both.
    for (const Case c : { Case{ "12", "Autres paramètres",
                              "Valeurs admises pour le temps de cycle en millisecondes: 20 à 1000!" },
             Case{ "7", "Allgemeine Parameter",
                 "Die Zykluszeit muss im Bereich von 20...1000 Millisekunden liegen!" } }) {
        SCOPED_TRACE(c.language);
        const HostRun run = Run({ "type 1003 1001", "leave", "cancel" }, { "--lang", c.language });
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        EXPECT_TRUE(Contains(run.out, std::string("page \"") + c.title + "\"")) << run.out;
        EXPECT_TRUE(Contains(run.out, std::string("message box: CORVANE | warning | ") + c.message))
            << run.out;
        // Cancel after the refused leave must leave the parameter file byte for byte as it was.
        EXPECT_EQ(ReadAll(params), original);
    }
}

TEST_F(HostWithLm5rPages, CancelLeavesTheFileUntouched)
{
    // There are edits on all three pages, so Cancel must discard every page's changes, not only
    // the first page's.
    const HostRun run = Run({ "choose 1002 HALT", "type 1003 999", "tab 1", "type 1039 3", "click 1057",
        "tab 2", "choose 1001 4800", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out, "sheet: cancelled")) << run.out;
    EXPECT_FALSE(Contains(run.out, "saved")) << run.out;
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(HostWithLm5rPages, AdjustSettingsEndsTheGatewayAndCorrectsTheRegistry)
{
    // Buffersize is right and Blocksize is wrong, so the page opens in its refusing state with the
    // button enabled.
    SetGatewayValue("Buffersize", 4096);
    SetGatewayValue("Blocksize", 8192);
    StartGateway();
    const HostRun run
        = Run({ "tab 2", "show 1019", "show 1018", "click 1018", "show 1019", "show 1018", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out,
        "control 1019: \"With the current settings the CoDeSys gateway server cannot make a TCP/IP "
        "communication "
        "to the LM5R-342!\"\n> show 1018\ncontrol 1018: \"Adjust settings\"\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out,
        "> click 1018\nmessage box: LM5R | no icon | The settings have been successfully changed! | ok\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out,
        "control 1019: \"The current settings of the CoDeSys gateway server allow a TCP/IP communication to "
        "the "
        "LM5R-342.\"\n> show 1018\ncontrol 1018: \"Adjust settings\" disabled\n"))
        << run.out;
    const int status = GatewayExit();
    ASSERT_NE(status, -1) << "the gateway server still runs";
    EXPECT_TRUE(WIFEXITED(status) || WIFSIGNALED(status));
    // Both values now hold 4096, even though the sheet itself was cancelled.
    EXPECT_EQ(GatewayValue("Buffersize"), 4096u);
    EXPECT_EQ(GatewayValue("Blocksize"), 4096u);
    EXPECT_EQ(ReadAll(params), original) << "the registry is written at once; the parameters are not";

    // Opened again, the page finds the settings right.
    const HostRun again = Run({ "tab 2", "show 1018", "cancel" }, { "--lang", "7" });
    // A second run, in German, reads the corrected values, so the button is disabled from the
    // start.
    EXPECT_TRUE(Contains(again.out, "page \"Allgemeine Parameter\"")) << again.out;
    EXPECT_TRUE(Contains(again.out, "control 1018: \"Einstellungen anpassen\" disabled")) << again.out;
}

TEST_F(HostWithLm5rPages, EveryTemplateRendersInEveryLanguage)
{
    // Kept for review when CORVANE_RENDER_DIR names a folder.
    const char* keep = std::getenv("CORVANE_RENDER_DIR");
    // Three languages times four templates make twelve pictures. They go to the fixture's folder
    // unless CORVANE_RENDER_DIR names one to keep them in.
    for (const char* language : { "7", "9", "12" })
        for (const char* dialog : { "101", "102", "103", "NETCONF" }) {
            SCOPED_TRACE(std::string(dialog) + " " + language);
            const fs::path picture = (keep != nullptr ? fs::path(keep) : root)
                / (std::string("LM5R_300Dlg-") + dialog + "-" + language + ".png");
            const HostRun run = RunHost({ "--plugin", plugin.string(), "--render-dialog", dialog, "--out",
                picture.string(), "--lang", language });
            ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
            ASSERT_TRUE(fs::exists(picture));
            // A picture of 1000 bytes or less fails the test.
            EXPECT_GT(fs::file_size(picture), 1000u);
        }
}

} // namespace
