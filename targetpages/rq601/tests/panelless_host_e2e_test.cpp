// The RQ601 plug-ins without a panel (RQ601_64DlgInt, RQ601_128DlgInt) run by the real
// corvane-host in an installed layout: editing, apply, OK and cancel on the parameter file and an
// older project (what both RQ601 pages do alike: controller_page_host_e2e_test.cpp).
#include "installed_page.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Each installed plug-in comes paired with the event file its page reads; the 64K test replaces
// the 128K pair with this 64K one.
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
    // The show commands run before any edit, so they report what the file holds. The later edits
    // set cycle time 250, serial rate 57600, start behaviour HALT, Encoder index on I0.2, CAN
    // 500KBaud and node id 7.
    const HostRun run = Run({ "show 1002", "show 1005", "show 1014", "type 1002 250", "choose 1000 57600",
        "choose 1001 HALT", "choose 1007 Encoder index", "choose 1014 500KBaud", "type 1015 7", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out, "page \"Other Parameters\" of " + plugin.string())) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1002: \"100\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1005: \"Counter overflow\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1014: \"250KBaud\"")) << run.out;
    EXPECT_FALSE(Contains(run.out, "message box")) << run.out;
    // OK applies once, and the host then prints the ten entries it saves.
    EXPECT_TRUE(Contains(run.out, "sheet: applied\nparameters (10 entries):\n")) << run.out;
    const std::string saved = ReadAll(params);
    // Entry 5 is 262144 plus Encoder index's event 1002, giving 263146. Entry 7 becomes 5: bit 0
    // for I0.0's event and bit 2 for I0.2. The file's comment line survives the save.
    for (const char* line :
        { "0 = HALT\n", "1 = 250\n", "2 = 57600\n", "3 = 66537\n", "4 = 131072\n", "5 = 263146\n",
            "6 = 524288\n", "7 = 5\n", "8 = 500KBaud\n", "9 = 7\n", "# An RQ-CPU601 128K project\n" })
        EXPECT_TRUE(Contains(saved, line)) << line << "\n" << saved;
    // Only the ten entries the page owns are written, so no eleventh line appears.
    EXPECT_FALSE(Contains(saved, "10 =")) << saved;
}

TEST_F(PanelLessInHost, GermanAndFrenchUsersReadTheirTitlesAndMessages)
{
    // Language 7 is German and 12 is French. Node id 0 lies outside 1...127 and cycle time 1001
    // lies outside 20...1000, so each OK is refused with a warning and the run ends by cancel.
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
    // Neither refused OK reached the file.
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(PanelLessInHost, CancelLeavesTheFileAsItWas)
{
    // Timer tick on both I0.1 and I0.3 is reported as an error as soon as the second list is
    // chosen. Cancel then drops the typed cycle time as well.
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
    // Removing the 128K plug-in and its event file leaves only the 64K install, so the events
    // shown and written can come only from RQ-CPU601_64K.XML.
    fs::remove(plugin);
    fs::remove(root / PanelLess128.eventFile);
    Install(PanelLess64);
    const HostRun run = Run({ "show 1005", "choose 1008 Tick 64K", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_FALSE(Contains(run.out, "message box")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1005: \"Edge 64K\"")) << run.out;
    // Entry 6 is 524288 plus the chosen event's number. Mask 9 holds bit 0 for I0.0 and bit 3 for
    // I0.3.
    EXPECT_TRUE(Contains(ReadAll(params), "6 = 525288\n")) << ReadAll(params);
    EXPECT_TRUE(Contains(ReadAll(params), "7 = 9\n")) << ReadAll(params);
}

TEST_F(PanelLessInHost, AnOlderProjectIsLockedAndKeepsItsTable)
{
    // This fixture's three-entry table marks an older project.
    UseParameters("panelless-old-params.txt");
    const HostRun run = Run({ "show 1015", "show 1002", "show 1005", "ok" }, { "--lang", "7" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    // The host prints the string's line breaks as escaped text. The caption here is Corvane, while
    // the page's other boxes use CORVANE.
    EXPECT_TRUE(Contains(run.out,
        "message box: Corvane | warning | Das Projekt wurde mit Corvane V.2.2 erstellt!\\n\\rBitte erstellen "
        "Sie die Steuerungskonfiguration\\r\\nmit \"Extras->Standardkonfiguration\" neu! | ok"))
        << run.out;
    // Every control is locked. The node id shows 127 and the first event list shows nothing.
    EXPECT_TRUE(Contains(run.out, "control 1015: \"127\" disabled")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1002: \"200\" disabled")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1005: \"\" disabled")) << run.out;
    // Apply still runs, but with only three entries the file comes out unchanged.
    EXPECT_TRUE(Contains(run.out, "sheet: applied\nparameters (3 entries):\n")) << run.out;
    EXPECT_EQ(ReadAll(params), original);
}

} // namespace
