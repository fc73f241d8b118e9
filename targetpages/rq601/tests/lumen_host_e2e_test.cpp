// The RQ601Lumen plug-ins run by the real corvane-host in an installed layout (plug-ins in a
// folder, target XML files one folder above): editing, apply, OK and cancel on the parameter
// file and an older project (what both RQ601 pages do alike: controller_page_host_e2e_test.cpp).
#include "installed_page.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// The 128K and 64K Lumen plug-ins, each paired with its own target XML fixture.
const InstalledPlugin Lumen128{ LUMEN128_PLUGIN, "RQ-CPU601_128K_LUMEN.XML" };
const InstalledPlugin Lumen64{ LUMEN64_PLUGIN, "RQ-CPU601_64K_LUMEN.XML" };

class LumenInHost : public InstalledPageTest {
protected:
    // Every test starts with the 128K plug-in and lumen-params.txt; a test that needs another
    // plug-in or parameter file replaces them afterwards.
    void SetUp() override
    {
        InstalledPageTest::SetUp();
        Install(Lumen128);
        UseParameters("lumen-params.txt");
    }
};

TEST_F(LumenInHost, EditsAndOkSaveTheSettingsAndTheChosenEvent)
{
    // The shows record the starting texts. The script then sets the cycle time, the baud rate, the
    // HALT/WARMSTART/COLDSTART list, an event on I0.2, the CAN baud rate and the node-ID, and
    // presses OK.
    const HostRun run = Run({ "show 1002", "show 1022", "type 1002 250", "choose 1000 57600",
        "choose 1001 HALT", "choose 1024 Panel key", "choose 1032 500KBaud", "type 1033 7", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out, "page \"Other Parameters\" of " + plugin.string())) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1002: \"100\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1022: \"Counter overflow\"")) << run.out;
    EXPECT_FALSE(Contains(run.out, "message box")) << run.out;
    EXPECT_TRUE(Contains(run.out, "sheet: applied")) << run.out;
    const std::string saved = ReadAll(params);
    // Panel key is event 1002, so entry 10 holds 262144 + 1002 = 263146. I0.0 keeps its event, so
    // the mask in entry 12 has bits 0 and 2, giving 5. The font, text database and comment lines
    // come through unchanged.
    for (const char* line : { "0 = HALT\n", "1 = 250\n", "2 = 57600\n", "9 = 131072\n", "10 = 263146\n",
             "11 = 524288\n", "12 = 5\n", "13 = 500KBaud\n", "14 = 7\n", "3 = C:\\Fonts\\Big.xft\n",
             "7 = C:\\Texts\\Panel.xtd\n", "# An RQ-CPU601 128K Lumen project\n" })
        EXPECT_TRUE(Contains(saved, line)) << line << "\n" << saved;
}

TEST_F(LumenInHost, GermanAndFrenchUsersReadTheirMessages)
{
    // The extra arguments set the host's language; 5 ms is refused at OK, so cancel ends the run.
    const HostRun german = Run({ "type 1002 5", "ok", "cancel" }, { "--lang", "7" });
    EXPECT_TRUE(Contains(german.out, "page \"Weitere Parameter\"")) << german.out;
    EXPECT_TRUE(Contains(german.out,
        "message box: CORVANE | warning | Die Zykluszeit muss im Bereich von 20...1000 Millisekunden liegen! "
        "| ok"))
        << german.out;
    // The French user gets French page texts but the English node-ID message, since no French text
    // exists for it.
    const HostRun french = Run({ "type 1033 0", "ok", "cancel" }, { "--lang", "12" });
    EXPECT_TRUE(Contains(french.out, "page \"Autres paramètres\"")) << french.out;
    EXPECT_TRUE(Contains(
        french.out, "message box: CORVANE | warning | Permissible values for the node-ID are 1...127! | ok"))
        << french.out;
    // Both refused runs end in cancel, so the file keeps its bytes.
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(LumenInHost, CancelLeavesTheFileAsItWas)
{
    // Cancel also discards the event chosen for I0.1, although the page writes such choices into
    // the host's table at once.
    const HostRun run = Run({ "type 1002 300", "choose 1023 Timer tick", "click 1021", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out, "sheet: cancelled")) << run.out;
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(LumenInHost, TheSixtyFourKPluginReadsItsOwnEventFile)
{
    // Removing the 128K plug-in first leaves only the 64K one for the host to load.
    fs::remove(plugin);
    Install(Lumen64);
    const HostRun run = Run({ "choose 1022 Edge 64K", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_FALSE(Contains(run.out, "message box")) << run.out;
    // Edge 64K is event 1001 in the 64K file, stored for I0.0 as 65536 + 1001 = 66537.
    EXPECT_TRUE(Contains(ReadAll(params), "8 = 66537\n"));
}

TEST_F(LumenInHost, AnOlderProjectIsLockedAndKeepsItsTable)
{
    // The older parameter file replaces the current one; the host reports it with eight entries.
    UseParameters("old-params.txt");
    const HostRun run = Run({ "show 1033", "show 1002", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    // The host prints control characters as escapes, so the message's \n\r and \r\n appear as
    // backslash sequences.
    EXPECT_TRUE(Contains(run.out,
        "message box: Corvane | warning | The project was created with Corvane V.2.2!\\n\\rPlease select "
        "\"Extras->Standardconfiguration\"\\r\\nto create a new configuration! | ok"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1033: \"127\" disabled")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1002: \"200\" disabled")) << run.out;
    // OK still applies, but with only eight entries and nothing changed, the file stays as it was.
    EXPECT_TRUE(Contains(run.out, "sheet: applied\nparameters (8 entries):\n")) << run.out;
    EXPECT_EQ(ReadAll(params), original);
}

} // namespace

TEST_F(LumenInHost, AScriptChoosesAFontRowAndAnswersTheFileDialogs)
{
    // A panel font as the page recognises one: 100 bytes with its three marks.
    const fs::path font = root / "New Font.xft";
    // All bytes but the three set below stay zero.
    std::string head(100, '\0');
    head[1] = 0x03;
    head[6] = 0x43;
    head[35] = 0x32;
    std::ofstream(font, std::ios::binary) << head;
    // Each "file" line answers the next file dialog: the font path for change button 1008 on row
    // 1, then cancel for text database button 1012.
    const HostRun run
        = Run({ "row 1007 1", "file " + font.string(), "click 1008", "file cancel", "click 1012", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out, "file dialog: ")) << run.out;
    EXPECT_TRUE(Contains(run.out, " | " + font.string() + "\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, " | cancelled\n")) << run.out;
    const std::string saved = ReadAll(params);
    // Row 1 is the slot stored in entry 3, so the new font replaces C:\Fonts\Big.xft there.
    EXPECT_TRUE(Contains(saved, "3 = " + font.string() + "\n")) << saved;
    EXPECT_TRUE(Contains(saved, "7 = C:\\Texts\\Panel.xtd\n"))
        << "a cancelled choice keeps the text database\n"
        << saved;
}
