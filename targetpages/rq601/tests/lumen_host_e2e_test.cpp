// The RQ601Lumen plug-ins run by the real corvane-host in an installed layout (plug-ins in a
// folder, target XML files one folder above): editing, leaving with a bad value, apply, OK and
// cancel on the parameter file, the programs the page starts, an older project and a missing
// target XML file.
#include "host_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct Plugin {
    const char* file;
    const char* eventFile;
};
const Plugin Lumen128{ LUMEN128_PLUGIN, "RQ-CPU601_128K_LUMEN.XML" };
const Plugin Lumen64{ LUMEN64_PLUGIN, "RQ-CPU601_64K_LUMEN.XML" };

class LumenInHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path()
            / ("rq601-lumen-" + std::to_string(getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "plugins");
        Install(Lumen128);
        UseParameters("lumen-params.txt");
    }
    void TearDown() override { fs::remove_all(root); }

    void Install(const Plugin& which)
    {
        plugin = root / "plugins" / fs::path(which.file).filename();
        fs::copy_file(which.file, plugin, fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(RQ601_FIXTURES) / which.eventFile, root / which.eventFile,
            fs::copy_options::overwrite_existing);
    }
    void UseParameters(const char* fixture)
    {
        params = root / "params.txt";
        fs::copy_file(fs::path(RQ601_FIXTURES) / fixture, params, fs::copy_options::overwrite_existing);
        original = ReadAll(params);
    }
    HostRun Run(const std::vector<std::string>& actions, const std::vector<std::string>& extra = {},
        const std::vector<std::string>& environment = {})
    {
        std::vector<std::string> args
            = { "--plugin", plugin.string(), "--params", params.string(), "--headless" };
        for (const std::string& action : actions) {
            args.push_back("--do");
            args.push_back(action);
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return RunHost(args, environment);
    }

    fs::path root;
    fs::path plugin;
    fs::path params;
    std::string original;
};

TEST_F(LumenInHost, EditsAndOkSaveTheSettingsAndTheChosenEvent)
{
    const HostRun run = Run({ "show 1002", "show 1022", "type 1002 250", "choose 1000 57600",
        "choose 1001 HALT", "choose 1024 Panel key", "choose 1032 500KBaud", "type 1033 7", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out, "page \"Other Parameters\" of " + plugin.string())) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1002: \"100\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1022: \"Counter overflow\"")) << run.out;
    EXPECT_FALSE(Contains(run.out, "message box")) << run.out;
    EXPECT_TRUE(Contains(run.out, "sheet: applied")) << run.out;
    const std::string saved = ReadAll(params);
    for (const char* line : { "0 = HALT\n", "1 = 250\n", "2 = 57600\n", "9 = 131072\n", "10 = 263146\n",
             "11 = 524288\n", "12 = 5\n", "13 = 500KBaud\n", "14 = 7\n", "3 = C:\\Fonts\\Big.xft\n",
             "7 = C:\\Texts\\Panel.xtd\n", "# An RQ-CPU601 128K Lumen project\n" })
        EXPECT_TRUE(Contains(saved, line)) << line << "\n" << saved;
}

TEST_F(LumenInHost, LeavingWithABadValueIsRefusedWithTheMessageUntilItIsGood)
{
    const HostRun run = Run({ "type 1002 19", "leave", "type 1002 1000", "type 1033 128", "leave", "apply",
        "type 1033 127", "leave", "apply", "type 1002 500", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out,
        "> leave\nmessage box: CORVANE | warning | Permissible values for the cycle time in milliseconds are "
        "20...1000! | ok\npage stays\n"))
        << run.out;
    EXPECT_EQ(Occurrences(run.out,
                  "message box: CORVANE | warning | Permissible values for the node-ID are 1...127! | ok"),
        2u)
        << run.out;
    EXPECT_TRUE(Contains(run.out, "> leave\npage left\n")) << run.out;
    const std::string saved = ReadAll(params);
    EXPECT_TRUE(Contains(saved, "1 = 1000\n")) << saved;
    EXPECT_TRUE(Contains(saved, "14 = 127\n")) << saved;
    EXPECT_FALSE(Contains(saved, "1 = 500\n")) << "cancel after apply keeps what was applied";
}

TEST_F(LumenInHost, GermanAndFrenchUsersReadTheirMessages)
{
    const HostRun german = Run({ "type 1002 5", "ok", "cancel" }, { "--lang", "7" });
    EXPECT_TRUE(Contains(german.out, "page \"Weitere Parameter\"")) << german.out;
    EXPECT_TRUE(Contains(german.out,
        "message box: CORVANE | warning | Die Zykluszeit muss im Bereich von 20...1000 Millisekunden liegen! "
        "| ok"))
        << german.out;
    const HostRun french = Run({ "type 1033 0", "ok", "cancel" }, { "--lang", "12" });
    EXPECT_TRUE(Contains(french.out, "page \"Autres paramètres\"")) << french.out;
    EXPECT_TRUE(Contains(
        french.out, "message box: CORVANE | warning | Permissible values for the node-ID are 1...127! | ok"))
        << french.out;
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(LumenInHost, CancelLeavesTheFileAsItWas)
{
    const HostRun run = Run({ "type 1002 300", "choose 1023 Timer tick", "click 1021", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out, "sheet: cancelled")) << run.out;
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(LumenInHost, TheSixtyFourKPluginReadsItsOwnEventFile)
{
    fs::remove(plugin);
    Install(Lumen64);
    const HostRun run = Run({ "choose 1022 Edge 64K", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_FALSE(Contains(run.out, "message box")) << run.out;
    EXPECT_TRUE(Contains(ReadAll(params), "8 = 66537\n"));
}

// The probe records how it was started: its program file, then (after two other fields) its
// arguments, NUL-separated.
std::vector<std::string> ProbeRecord(const fs::path& path)
{
    for (int i = 0; i < 1000 && !fs::exists(path); ++i)
        usleep(10000);
    std::vector<std::string> fields;
    const std::string text = ReadAll(path);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        fields.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return fields;
}

TEST_F(LumenInHost, TheButtonsStartDownloadAndTheFontEditorBesideThePlugin)
{
    struct Program {
        const char* button;
        const char* file;
    };
    struct Language {
        const char* number;
        const char* word;
    };
    for (const Program program :
        { Program{ "click 1004", "Download" }, Program{ "click 1003", "GlyphEdit" } }) {
        const fs::path installed = root / "plugins" / program.file;
        fs::copy_file(PROCESS_PROBE, installed);
        fs::permissions(installed, fs::perms::owner_all);
        for (const Language language :
            { Language{ "9", "ENGLISH" }, Language{ "7", "GERMAN" }, Language{ "12", "FRENCH" } }) {
            SCOPED_TRACE(std::string(program.file) + " " + language.number);
            const fs::path record = root / (std::string("probe-") + program.file + language.number);
            const HostRun run = Run({ program.button, "cancel" }, { "--lang", language.number },
                { "PROBE_OUT=" + record.string(), "PROBE_SLEEP_MS=0" });
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const std::vector<std::string> fields = ProbeRecord(record);
            ASSERT_EQ(fields.size(), 4u) << "program, parent, session and one argument";
            EXPECT_EQ(fields[0], installed.string());
            EXPECT_EQ(fields[3], language.word);
        }
        fs::remove(installed);
        const HostRun missing = Run({ program.button, "cancel" });
        EXPECT_EQ(missing.exitCode, 0) << missing.err;
        EXPECT_FALSE(Contains(missing.out, "message box")) << "a missing program is not reported";
    }
}

TEST_F(LumenInHost, AnOlderProjectIsLockedAndKeepsItsTable)
{
    UseParameters("old-params.txt");
    const HostRun run = Run({ "show 1033", "show 1002", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out,
        "message box: Corvane | warning | The project was created with Corvane V.2.2!\\n\\rPlease select "
        "\"Extras->Standardconfiguration\"\\r\\nto create a new configuration! | ok"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1033: \"127\" disabled")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1002: \"200\" disabled")) << run.out;
    EXPECT_TRUE(Contains(run.out, "sheet: applied\nparameters (8 entries):\n")) << run.out;
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(LumenInHost, AMissingEventFileIsReportedOnceAndNothingIsWritten)
{
    fs::remove(root / Lumen128.eventFile);
    const HostRun run = Run({ "show 1002", "leave", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_EQ(Occurrences(run.out, "message box: "), 1u) << run.out;
    EXPECT_TRUE(Contains(run.out, "message box: Corvane | warning | Error: Loading XML -File! | ok"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1002: \"\" disabled")) << run.out;
    EXPECT_TRUE(Contains(run.out, "sheet: applied")) << run.out;
    EXPECT_EQ(ReadAll(params), original);
}

} // namespace
