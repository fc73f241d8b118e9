// RQ702Dlg.so and RQ702LumenDlg.so run by the real corvane-host in an installed layout (the
// target XML one folder above the plug-ins): editing and OK write the parameter file, bad ids are
// refused with the page's messages, Cancel leaves the file, the counter dialog, and pictures of
// every template (the ImageLoader start: program_start_e2e_test.cpp).
#include "installed_plugin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Both plug-ins installed side by side; `plugin` is RQ702Dlg.so.
class HostWithRq702Page : public InstalledPluginTest {
protected:
    // Install sets `plugin` each time, so the Lumen path is saved first. RQ702Dlg is installed
    // second, together with its target XML fixture.
    void SetUp() override
    {
        InstalledPluginTest::SetUp();
        Install(RQ702_LUMEN_PLUGIN);
        lumenPlugin = plugin;
        Install(RQ702_PLUGIN, fs::path(RQ702_FIXTURES) / "RQ-CPU702.XML");
        UseParameters(fs::path(RQ702_FIXTURES) / "params.txt");
    }

    // Runs the chosen plug-in, or RQ702Dlg when `which` is null. The extra arguments go after the
    // headless ones.
    HostRun Run(const std::vector<std::string>& actions, const std::vector<std::string>& extra = {},
        const std::vector<std::string>& environment = {}, const fs::path* which = nullptr)
    {
        std::vector<std::string> args
            = HeadlessArguments(which != nullptr ? *which : plugin, params, actions);
        args.insert(args.end(), extra.begin(), extra.end());
        return RunHost(args, environment);
    }

    fs::path lumenPlugin;
};

// Entry 9 = -32726 is -32768 + 42, the node id typed into control 1039. Entry 0 becomes the chosen
// COLDSTART, though control 1001 first showed WARMSTART.
TEST_F(HostWithRq702Page, EditsAndOkWriteTheEntriesIntoTheFile)
{
    const HostRun run = Run({ "show 1001", "show 1008", "choose 1001 COLDSTART", "choose 1007 Power fail",
        "click 1054", "type 1039 42", "click 1057", "click 1059", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out, "page \"Other Parameters\" of " + plugin.string())) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1001: \"WARMSTART\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1008: \"Cycle end\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, "sheet: applied")) << run.out;
    EXPECT_FALSE(Contains(run.out, "message box")) << run.out;
    EXPECT_EQ(ReadAll(params),
        "# Parameters of an RQ-CPU702 project\n"
        "target = <target><name>RQ-CPU702</name></target>\n"
        "count = 14\n"
        "0 = COLDSTART\n"
        "1 = 66537\n"
        "2 = 132075\n"
        "3 = 0\n"
        "4 = 0\n"
        "5 = 48\n"
        "6 = 0\n"
        "7 = 0\n"
        "8 = 125KBaud\n"
        "9 = -32726\n"
        "10 = 1048576\n"
        "11 = 2098154\n"
        "12 = 2684354561\n"
        "13 =\n");
}

// Node id 128 is refused on leave and on OK, even after the second click on 1054. After 127 is
// accepted, id 9 in control 1060 is refused with the 1...8 message, and 8 is finally accepted.
TEST_F(HostWithRq702Page, BadIdsAreRefusedWithThePagesMessagesUntilTheyAreGood)
{
    // The node id is checked even after routing is switched off again and the field is hidden.
    const HostRun run = Run({ "click 1054", "type 1039 128", "click 1054", "leave", "ok", "click 1054",
        "type 1039 127", "click 1057", "type 1060 9", "ok", "type 1060 8", "leave", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    const std::string nodeBox
        = "message box: Varnholt Software | warning | Permissible values for the node-ID are 1...127! | ok";
    const std::string idBox
        = "message box: Varnholt Software | warning | Permissible values for the node-ID are 1...8! | ok";
    EXPECT_TRUE(Contains(run.out, "> leave\n" + nodeBox + "\npage stays\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "> ok\n" + nodeBox + "\nsheet stays open\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "> ok\n" + idBox + "\nsheet stays open\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "> leave\npage left\n")) << run.out;
    const std::string saved = ReadAll(params);
    // -32641 is -32768 + 127, and 2147483656 is 2^31 + 8.
    EXPECT_TRUE(Contains(saved, "8 = 125KBaud\n9 = -32641\n")) << saved;
    EXPECT_TRUE(Contains(saved, "12 = 2147483656\n")) << saved;
}

// Language 7 shows the page in German, and each plug-in uses its own caption for the node-id
// warning.
TEST_F(HostWithRq702Page, GermanNodeIdCaptionDiffersBetweenThePlugins)
{
    struct Case {
        const fs::path* plugin;
        const char* caption;
    };
    for (const Case c : { Case{ &plugin, "CORVANE" }, Case{ &lumenPlugin, "Varnholt Software" } }) {
        SCOPED_TRACE(c.plugin->string());
        // The Lumen page needs 19 entries for its glide-NET group.
        std::string text = original;
        // Replaces the 10 characters of "count = 14", so both plug-ins read a 19-entry table.
        text.replace(text.find("count = 14"), 10, "count = 19");
        std::ofstream(params, std::ios::binary | std::ios::trunc) << text;
        const HostRun run
            = Run({ "click 1054", "type 1039 0", "leave", "cancel" }, { "--lang", "7" }, {}, c.plugin);
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        EXPECT_TRUE(Contains(run.out, "page \"Weitere Parameter\"")) << run.out;
        EXPECT_TRUE(Contains(run.out,
            std::string("message box: ") + c.caption
                + " | warning | Die Knotennummer muss im Bereich von 1...127 liegen! | ok"))
            << run.out;
    }
}

// The chosen events must not reach the file: after Cancel nothing is saved and the file is byte
// for byte the original.
TEST_F(HostWithRq702Page, CancelLeavesTheFileUntouchedThoughEventsWereWrittenAtOnce)
{
    const HostRun run = Run({ "choose 1043 Stop", "choose 1001 HALT", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out, "sheet: cancelled")) << run.out;
    EXPECT_FALSE(Contains(run.out, "saved")) << run.out;
    EXPECT_EQ(ReadAll(params), original);
}

// The error box appears, and both inputs still hold event 1001. Entry 11 is 2097152 + 1001 =
// 2098153, while entry 1 is 66537.
TEST_F(HostWithRq702Page, ChoosingOneEventForTwoInputsWarnsAndKeepsBoth)
{
    const HostRun run = Run({ "choose 1041 Cycle end", "apply", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out,
        "message box: Varnholt Software | error | Some sources of interrupt are several times occupied! | "
        "ok"))
        << run.out;
    const std::string saved = ReadAll(params);
    EXPECT_TRUE(Contains(saved, "1 = 66537\n")) << saved;
    EXPECT_TRUE(Contains(saved, "11 = 2098153\n")) << saved;
}

// The zero typed into 1021 is refused with the 1...65535 message, and 200 is accepted. Entry 5 =
// 83 = 0x53 has its two low bits set, which in the unit tests is the two-16-bit-counter layout.
// Entries 6 and 7 hold the two setpoints.
TEST_F(HostWithRq702Page, TheCounterDialogStoresTwo16BitCounters)
{
    const HostRun run = Run({ "dialog open", "click 1005", "choose 1009 Stop", "type 1020 100", "type 1021 0",
        "type 1021 200", "click 1", "dialog end", "click 1000", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out, "dialog box COUNTER")) << run.out;
    EXPECT_TRUE(Contains(
        run.out, "message box: Varnholt Software | error | Please select a value between 1 and 65535! | ok"))
        << run.out;
    const std::string saved = ReadAll(params);
    EXPECT_TRUE(Contains(saved, "3 = 263146\n4 = 0\n5 = 83\n6 = 100\n7 = 200\n")) << saved;
}

// The page reads the target XML one folder above the plug-ins, so the copy beside the plug-in does
// not count. The page shows one error, fallback values and disabled controls, and it writes
// nothing.
TEST_F(HostWithRq702Page, AMissingEventFileShowsOneErrorAndTheLockedPage)
{
    fs::remove(root / "RQ-CPU702.XML");
    // A copy beside the plug-in is not the one the page reads.
    fs::copy_file(fs::path(RQ702_FIXTURES) / "RQ-CPU702.XML", root / "plugins" / "RQ-CPU702.XML");
    const HostRun run = Run({ "show 1001", "show 1038", "show 1039", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    // Each search starts one character past the last match, so every box is counted once.
    std::size_t boxes = 0;
    for (std::size_t at = run.out.find("message box"); at != std::string::npos;
         at = run.out.find("message box", at + 1))
        ++boxes;
    EXPECT_EQ(boxes, 1u) << run.out;
    EXPECT_TRUE(Contains(run.out, "message box: Varnholt Software | error | Error: Loading XML -File! | ok"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1038: \"125KBaud\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1039: \"127\"")) << run.out;
    EXPECT_TRUE(Contains(run.out, "disabled")) << run.out;
    EXPECT_EQ(ReadAll(params), original) << "the fallback values are not written";
}

// Each table is too short for its plug-in: 11 entries for RQ702Dlg and 17 for the Lumen page,
// which wants 19. Each run shows its notice, saves entries 8 and 9, and the Lumen page keeps entry
// 12 as stored.
TEST_F(HostWithRq702Page, OlderTablesAreToldAndKeepWhatThePageCannotShow)
{
    struct Case {
        const char* name;
        bool lumen;
        const char* count;
        const char* box;
        const char* entry0; // after OK
    };
    for (const Case c : {
             // The expected box holds the backslash sequences as literal two-character text, in
             // the order \n\r and then \r\n.
             Case{ "RQ702Dlg, 11 entries", false, "count = 11",
                 "message box: Varnholt Software | warning | The project was created with an old "
                 "version!\\n\\rPlease "
                 "select \"Extras->Standardconfiguration\"\\r\\nto create a new configuration! | ok",
                 "0 = WARMSTART\n" },
             Case{ "RQ702LumenDlg, 17 entries", true, "count = 17",
                 "message box: Varnholt Software | information | The project was created with a version that "
                 "not "
                 "supports glide-NET!\\n\\rTo use this option please select "
                 "\"Extras->Standardconfiguration\"\\r\\nto "
                 "create a new configuration! | ok",
                 "0 = HALT\n" },
         }) {
        SCOPED_TRACE(c.name);
        std::string text = original;
        text.replace(text.find("count = 14"), 10, c.count);
        // Replaces the 7 characters of "12 = 1\n".
        text.replace(text.find("12 = 1\n"), 7, "12 = 2147483652\n");
        // An 11-entry table ends before entry 11.
        if (!c.lumen)
            text.erase(text.find("11 = "));
        std::ofstream(params, std::ios::binary | std::ios::trunc) << text;
        // The start behaviour list is locked in an old project: choosing in it is refused there.
        std::vector<std::string> actions = { "ok" };
        // Only the Lumen page accepts the HALT choice, so only there does entry 0 change after OK.
        if (c.lumen)
            actions.insert(actions.begin(), "choose 1001 HALT");
        const HostRun run = Run(actions, {}, {}, c.lumen ? &lumenPlugin : &plugin);
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        EXPECT_TRUE(Contains(run.out, c.box)) << run.out;
        const std::string saved = ReadAll(params);
        EXPECT_TRUE(Contains(saved, c.entry0)) << saved;
        EXPECT_TRUE(Contains(saved, "8 = 250KBaud\n9 = 5\n")) << saved;
        if (c.lumen) {
            EXPECT_TRUE(Contains(saved, "12 = 2147483652\n")) << saved;
        }
    }
}

// Both plug-ins render templates 105 and COUNTER in languages 7, 9, 12 and 16. A picture over 1000
// bytes counts as rendered. The sheet is then rendered through a headless run.
TEST_F(HostWithRq702Page, EveryTemplateRendersInEveryLanguage)
{
    // RQ702_RENDER_DIR keeps the pictures for review.
    const char* keep = std::getenv("RQ702_RENDER_DIR");
    // Without the variable, the pictures go to the test's root folder.
    const fs::path folder = keep != nullptr ? fs::path(keep) : root;
    fs::create_directories(folder);
    for (const fs::path* which : { &plugin, &lumenPlugin })
        for (const char* language : { "7", "9", "12", "16" })
            for (const char* dialog : { "105", "COUNTER" }) {
                SCOPED_TRACE(which->stem().string() + " " + dialog + " " + language);
                const fs::path picture
                    = folder / (which->stem().string() + "-" + dialog + "-" + language + ".png");
                const HostRun run = RunHost({ "--plugin", which->string(), "--render-dialog", dialog, "--out",
                    picture.string(), "--lang", language });
                ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
                ASSERT_TRUE(fs::exists(picture));
                EXPECT_GT(fs::file_size(picture), 1000u);
            }
    const fs::path sheet = folder / "RQ702Dlg-sheet.png";
    const HostRun run = Run({ "render " + sheet.string(), "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_GT(fs::file_size(sheet), 1000u);
}

} // namespace
