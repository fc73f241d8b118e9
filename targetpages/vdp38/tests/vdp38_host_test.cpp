// VDP38Dlg.so run by the real corvane-host in an installed layout: editing and OK write the
// parameter file, a bad node id is refused with the page's message, Cancel leaves the file, the
// participant dialog, and pictures of every template (the ImageLoader start:
// program_start_e2e_test.cpp).
#include "installed_plugin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Fixture for every test here: the base setup runs first, then the VDP38 plug-in is installed and
// the parameter fixture is set as the file the host edits, which the tests read back through
// params and compare with original.
class HostWithVdp38Page : public InstalledPluginTest {
protected:
    void SetUp() override
    {
        InstalledPluginTest::SetUp();
        Install(VDP38_PLUGIN);
        UseParameters(fs::path(VDP38_FIXTURES) / "params.txt");
    }
};

TEST_F(HostWithVdp38Page, EditsAndOkWriteTheEntriesIntoTheFile)
{
    // Each string is one host command, run in order; "show" prints a control's text, so 1001 is
    // printed before the choice changes it. The node 42 with routing on is stored as -32726, that
    // is 42 - 32768, the same form as -32763 for node 5 in the page test.
    const HostRun run = Run({ "show 1001", "show 1039", "choose 1001 COLDSTART", "click 1054", "type 1039 42",
        "click 1000", "click 1005", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("page \"Other Parameters\" of " + plugin.string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("control 1001: \"WARMSTART\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("sheet: applied"), std::string::npos) << run.out;
    // The whole file is compared, so the header, the target line and the entries the page did not
    // change must come back unaltered as well.
    EXPECT_EQ(ReadAll(params),
        "# Parameters of a VDP38 project\n"
        "target = <target><name>VDP38</name></target>\n"
        "count = 5\n"
        "0 = COLDSTART\n"
        "1 = 125KBaud\n"
        "2 = -32726\n"
        "3 = 2684354561\n"
        "4 = 0\n");
}

TEST_F(HostWithVdp38Page, ABadNodeIdIsRefusedWithThePagesMessageUntilItIsGood)
{
    // The node id is checked even after routing is switched off again and the field is hidden.
    const HostRun run = Run({ "click 1054", "type 1039 128", "click 1054", "leave", "ok", "click 1054",
        "type 1039 127", "click 1000", "type 1003 9", "ok", "type 1003 8", "leave", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    const std::string nodeBox
        = "message box: CORVANE | warning | Permissible values for the node-ID are 1...127! | ok";
    const std::string idBox
        = "message box: CORVANE | warning | Permissible values for the node-ID are 1...8! | ok";
    // Each search matches the echoed command, the box and the host's outcome line together, so it
    // also checks which action drew which box.
    EXPECT_NE(run.out.find("> leave\n" + nodeBox + "\npage stays\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("> ok\n" + nodeBox + "\nsheet stays open\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("> ok\n" + idBox + "\nsheet stays open\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("> leave\npage left\n"), std::string::npos) << run.out;
    // -32641 is 127 - 32768 and 2147483656 is 2^31 + 8: node 127 and glide-NET ID 8 with both
    // switches on.
    EXPECT_NE(ReadAll(params).find("1 = 125KBaud\n2 = -32641\n3 = 2147483656\n"), std::string::npos)
        << ReadAll(params);
}

TEST_F(HostWithVdp38Page, GermanMessagesForAGermanUser)
{
    // --lang 7 selects German, so the page title and the box for node 0, below the range, both
    // come out in German.
    const HostRun run = Run({ "click 1054", "type 1039 0", "leave", "cancel" }, { "--lang", "7" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("page \"Weitere Parameter\""), std::string::npos) << run.out;
    EXPECT_NE(
        run.out.find(
            "message box: CORVANE | warning | Die Knotennummer muss im Bereich von 1...127 liegen! | ok"),
        std::string::npos)
        << run.out;
}

TEST_F(HostWithVdp38Page, CancelLeavesTheFileUntouchedEvenWhenTheRateWasForced)
{
    // glide-NET on at 250 kBaud: the page forces 125 kBaud into the entry while it is open.
    std::string text = original;
    // 6 is the length of "3 = 1\n"; the fixture must hold that line, or find returns npos and
    // replace throws.
    text.replace(text.find("3 = 1\n"), 6, "3 = 2147483649\n");
    std::ofstream(params, std::ios::binary | std::ios::trunc) << text;
    // Start behaviour, routing and node are all edited before cancel, so an unchanged file shows
    // that none of them, nor the forced rate, reached it.
    const HostRun run = Run({ "show 1038", "choose 1001 HALT", "click 1054", "type 1039 3", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("control 1038: \"125KBaud\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("sheet: cancelled"), std::string::npos);
    EXPECT_EQ(run.out.find("saved"), std::string::npos);
    EXPECT_EQ(ReadAll(params), text);
}

TEST_F(HostWithVdp38Page, TheParticipantDialogWritesItsEntry)
{
    std::string text = original;
    text.replace(text.find("3 = 1\n"), 6, "3 = 2147483649\n");
    std::ofstream(params, std::ios::binary | std::ios::trunc) << text;
    // The dialog's answer is queued first, from "dialog open" to "dialog end": choices in combo
    // boxes 1011 and 1012, then control 1 pressed; click 1009 opens it. Glide-NET must be on with
    // ID 1 for 1009 to show, hence the replaced entry 3.
    const HostRun run = Run(
        { "dialog open", "choose 1011 4", "choose 1012 2", "click 1", "dialog end", "click 1009", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("dialog box NETCONF"), std::string::npos) << run.out;
    EXPECT_NE(ReadAll(params).find("4 = 36\n"), std::string::npos) << run.out << ReadAll(params);
}

TEST_F(HostWithVdp38Page, EveryTemplateRendersInEveryLanguage)
{
    // Every pair of language and template, 101 for the page and NETCONF for the participant
    // dialog, is rendered to its own PNG under root; 7 is the German the test above uses.
    for (const char* language : { "7", "9", "12", "16", "25", "10" })
        for (const char* dialog : { "101", "NETCONF" }) {
            SCOPED_TRACE(std::string(dialog) + " " + language);
            const fs::path picture = root / (std::string(dialog) + "-" + language + ".png");
            const HostRun run = RunHost({ "--plugin", plugin.string(), "--render-dialog", dialog, "--out",
                picture.string(), "--lang", language });
            ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
            ASSERT_TRUE(fs::exists(picture));
            // More than 1000 bytes is taken as a picture with content rather than an empty one.
            EXPECT_GT(fs::file_size(picture), 1000u);
        }
}

} // namespace
