// The RQ601 plug-ins without a panel (RQ601_64DlgInt, RQ601_128DlgInt) run by the real
// corvane-host in an installed layout: editing, leaving with a bad value, apply, OK and cancel on
// the parameter file, the downloader started beside the plug-in, an older project and a target
// XML file that is missing or lies in the wrong folder.
#include "installed_page.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const InstalledPlugin PanelLess128{ PANELLESS128_PLUGIN, "RQ-CPU601_128K.XML" };
const InstalledPlugin PanelLess64{ PANELLESS64_PLUGIN, "RQ-CPU601_64K.XML" };

class PanelLessInHost : public InstalledPageTest {
protected:
    void SetUp() override
    {
        InstalledPageTest::SetUp();
        Install(PanelLess128);
        UseParameters("panelless-params.txt");
    }
};

TEST_F(PanelLessInHost, EditsAndOkSaveTheSettingsAndTheChosenEvent)
{
    const HostRun run = Run({ "show 1002", "show 1005", "show 1014", "type 1002 250", "choose 1000 57600",
        "choose 1001 HALT", "choose 1007 Encoder index", "choose 1014 500KBaud", "type 1015 7", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out, "page \"Other Parameters\" of " + plugin.string())) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1002: \"100\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1005: \"Counter overflow\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1014: \"250KBaud\"")) << run.out;
    EXPECT_FALSE(Contains(run.out, "message box")) << run.out;
    EXPECT_TRUE(Contains(run.out, "sheet: applied\nparameters (10 entries):\n")) << run.out;
    const std::string saved = ReadAll(params);
    for (const char* line :
        { "0 = HALT\n", "1 = 250\n", "2 = 57600\n", "3 = 66537\n", "4 = 131072\n", "5 = 263146\n",
            "6 = 524288\n", "7 = 5\n", "8 = 500KBaud\n", "9 = 7\n", "# An RQ-CPU601 128K project\n" })
        EXPECT_TRUE(Contains(saved, line)) << line << "\n" << saved;
    EXPECT_FALSE(Contains(saved, "10 =")) << saved;
}

TEST_F(PanelLessInHost, LeavingWithABadValueIsRefusedWithTheMessageUntilItIsGood)
{
    const HostRun run = Run({ "type 1002 19", "leave", "type 1002 1000", "type 1015 128", "leave", "apply",
        "type 1015 127", "leave", "apply", "type 1002 500", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out,
        "> leave\nmessage box: CORVANE | warning | Permissible values for the cycle time in milliseconds are "
        "20...1000! | ok\npage stays\n"))
        << run.out;
    EXPECT_EQ(Occurrences(run.out,
                  "message box: CORVANE | warning | Permissible values for the node-ID are 1...127! | ok"),
        2u)
        << "once on leaving, once on apply\n"
        << run.out;
    EXPECT_TRUE(Contains(run.out, "> leave\npage left\n")) << run.out;
    const std::string saved = ReadAll(params);
    EXPECT_TRUE(Contains(saved, "1 = 1000\n")) << saved;
    EXPECT_TRUE(Contains(saved, "9 = 127\n")) << saved;
    EXPECT_FALSE(Contains(saved, "1 = 500\n")) << "cancel after apply keeps what was applied";
}

TEST_F(PanelLessInHost, GermanAndFrenchUsersReadTheirTitlesAndMessages)
{
    const HostRun german = Run({ "type 1015 0", "ok", "cancel" }, { "--lang", "7" });
    EXPECT_TRUE(Contains(german.out, "page \"Weitere Parameter\"")) << german.out;
    EXPECT_TRUE(Contains(german.out,
        "message box: CORVANE | warning | Die Knotennummer muss im Bereich von 1...127 liegen! | ok"))
        << german.out;
    const HostRun french = Run({ "type 1002 1001", "ok", "cancel" }, { "--lang", "12" });
    EXPECT_TRUE(Contains(french.out, "page \"Autres paramètres\"")) << french.out;
    EXPECT_TRUE(Contains(french.out,
        "message box: CORVANE | warning | Valeurs admises pour le temps de cycle en millisecondes: 20 à "
        "1000! | ok"))
        << french.out;
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(PanelLessInHost, CancelLeavesTheFileAsItWas)
{
    const HostRun run
        = Run({ "type 1002 300", "choose 1006 Timer tick", "choose 1008 Timer tick", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(
        run.out, "message box: CORVANE | error | Some sources of interrupt are several times occupied! | ok"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "sheet: cancelled")) << run.out;
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(PanelLessInHost, TheSixtyFourKPluginReadsItsOwnEventFile)
{
    fs::remove(plugin);
    fs::remove(root / PanelLess128.eventFile);
    Install(PanelLess64);
    const HostRun run = Run({ "show 1005", "choose 1008 Tick 64K", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_FALSE(Contains(run.out, "message box")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1005: \"Edge 64K\"")) << run.out;
    EXPECT_TRUE(Contains(ReadAll(params), "6 = 525288\n")) << ReadAll(params);
    EXPECT_TRUE(Contains(ReadAll(params), "7 = 9\n")) << ReadAll(params);
}

TEST_F(PanelLessInHost, StartDownloadsBesideThePluginInTheUsersLanguage)
{
    struct Case {
        InstalledPlugin which;
        const char* language;
        const char* word;
    };
    const Case cases[] = {
        { PanelLess128, "9", "ENGLISH" },
        { PanelLess128, "7", "GERMAN" },
        { PanelLess128, "12", "FRENCH" },
        { PanelLess64, "9", "ENGLISH" },
    };
    const fs::path installed = root / "plugins" / "Download";
    fs::copy_file(PROCESS_PROBE, installed);
    fs::permissions(installed, fs::perms::owner_all);
    for (const Case& one : cases) {
        Install(one.which);
        SCOPED_TRACE(plugin.filename().string() + " " + one.language);
        const fs::path record = root / (plugin.stem().string() + "-probe-" + one.language);
        const HostRun run = Run({ "click 1004", "cancel" }, { "--lang", one.language },
            { "PROBE_OUT=" + record.string(), "PROBE_SLEEP_MS=0" });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> fields = ProbeRecord(record);
        ASSERT_EQ(fields.size(), 4u) << "program, parent, session and one argument";
        EXPECT_EQ(fields[0], installed.string());
        EXPECT_EQ(fields[3], one.word);
    }
    fs::remove(installed);
    const HostRun missing = Run({ "click 1004", "cancel" });
    EXPECT_EQ(missing.exitCode, 0) << missing.err;
    EXPECT_FALSE(Contains(missing.out, "message box")) << "a missing program is not reported";
}

TEST_F(PanelLessInHost, AnOlderProjectIsLockedAndKeepsItsTable)
{
    UseParameters("panelless-old-params.txt");
    const HostRun run = Run({ "show 1015", "show 1002", "show 1005", "ok" }, { "--lang", "7" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out,
        "message box: Corvane | warning | Das Projekt wurde mit Corvane V.2.2 erstellt!\\n\\rBitte erstellen "
        "Sie die Steuerungskonfiguration\\r\\nmit \"Extras->Standardkonfiguration\" neu! | ok"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1015: \"127\" disabled")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1002: \"200\" disabled")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1005: \"\" disabled")) << run.out;
    EXPECT_TRUE(Contains(run.out, "sheet: applied\nparameters (3 entries):\n")) << run.out;
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(PanelLessInHost, AnEventFileMissingAboveThePluginIsReportedAndHoldsThePageUntilCancelled)
{
    // Beside the plug-in is the wrong place: the file is looked for one folder above it.
    fs::rename(root / PanelLess128.eventFile, root / "plugins" / PanelLess128.eventFile);
    const HostRun run = Run({ "show 1002", "show 1015", "leave", "ok", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_EQ(Occurrences(run.out, "message box: Corvane | warning | Error: Loading XML -File! | ok"), 1u)
        << run.out;
    // The empty cycle time holds the page: only cancelling closes the sheet.
    EXPECT_EQ(Occurrences(run.out,
                  "message box: CORVANE | warning | Permissible values for the cycle time in milliseconds "
                  "are 20...1000!"),
        2u)
        << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1002: \"\" disabled")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1015: \"127\" disabled")) << run.out;
    EXPECT_FALSE(Contains(run.out, "sheet: applied")) << run.out;
    EXPECT_TRUE(Contains(run.out, "sheet: cancelled")) << run.out;
    EXPECT_EQ(ReadAll(params), original);
}

} // namespace
