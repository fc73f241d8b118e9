// corvane-host run as a program with the sample page: editing, refusing a bad value when the
// page is left, apply and cancel on the file, and the messages for unusable inputs.
#include "installed_plugin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The sample page installed with its target XML file and a project's parameter file.
class HostWithSamplePage : public InstalledPluginTest {
protected:
    // The base SetUp runs first, and then the sample page is installed with its target XML file
    // and its parameter file.
    void SetUp() override
    {
        InstalledPluginTest::SetUp();
        Install(SAMPLE_PAGE_PLUGIN, fs::path(SAMPLE_PAGE_FIXTURES) / "SAMPLE-TARGET.XML");
        UseParameters(fs::path(SAMPLE_PAGE_FIXTURES) / "params.txt");
    }
};

// The exact line the host prints for the page's cycle-time message box; several tests count it or
// find it next to the action that caused it.
const char* const CycleTimeBox
    = "message box: CORVANE | warning | Permissible values for the cycle time are 1...1000! | ok";

// Control 1001 first shows "100" from the parameter file. After the edits and OK, the file holds
// 250, 1 and 1002 under keys 0 to 2, and its comment line and target line are kept as they were.
TEST_F(HostWithSamplePage, EditsAndOkSaveTheValuesAndKeepTheRestOfTheFile)
{
    const HostRun run = Run({ "show 1001", "type 1001 250", "click 1002", "choose 1003 Stop", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("page \"Sample Parameters\" of " + plugin.string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("control 1001: \"100\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("saved " + params.string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("sheet: applied\nparameters (3 entries):\n0 = 250\n1 = 1\n2 = 1002\n"),
        std::string::npos)
        << run.out;
    EXPECT_EQ(ReadAll(params),
        "# Parameters of the sample page\n"
        "target = <target><name>SAMPLE-1</name></target>\n"
        "count = 3\n"
        "0 = 250\n"
        "1 = 1\n"
        "2 = 1002\n");
}

// 5000 with "leave" shows the box and the page stays, and "ok" shows it again and the sheet stays
// open. "abc" with "ok" gives the third box. 1000 is accepted, so the page is left, and OK saves
// 1000.
TEST_F(HostWithSamplePage, LeavingWithABadValueIsRefusedOnceUntilTheValueIsGood)
{
    const HostRun run
        = Run({ "type 1001 5000", "leave", "ok", "type 1001 abc", "ok", "type 1001 1000", "leave", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_EQ(Occurrences(run.out, CycleTimeBox), 3u) << run.out;
    EXPECT_NE(run.out.find("> leave\n" + std::string(CycleTimeBox) + "\npage stays\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("> ok\n" + std::string(CycleTimeBox) + "\nsheet stays open\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("> leave\npage left\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("0 = 1000\n"), std::string::npos);
    EXPECT_NE(ReadAll(params).find("0 = 1000\n"), std::string::npos);
}

TEST_F(HostWithSamplePage, ApplyWritesTheFileAtOnceAndCancelAfterwardsKeepsIt)
{
    // The inode is recorded before the run so that it can be compared afterwards.
    struct stat before { };
    ASSERT_EQ(stat(params.c_str(), &before), 0);
    const HostRun run = Run({ "type 1001 42", "apply", "show 1001", "type 1001 43", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("> apply\nsaved " + params.string() + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("sheet: applied"), std::string::npos)
        << "values applied before Cancel stay applied";
    EXPECT_NE(ReadAll(params).find("0 = 42\n"), std::string::npos);
    struct stat after { };
    ASSERT_EQ(stat(params.c_str(), &after), 0);
    // A different inode means the file was replaced by a new one rather than rewritten in place.
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by rename, not rewritten in place";
    // No file in the test folder may still contain ".params.txt." in its name after the save.
    for (const auto& entry : fs::directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find(".params.txt."), std::string::npos)
            << "temporary file left";
}

TEST_F(HostWithSamplePage, CancelLeavesTheFileUntouched)
{
    // Several edits followed by Cancel leave the file byte for byte equal to its content before
    // the run.
    const HostRun run = Run({ "type 1001 999", "click 1002", "choose 1003 Cycle overrun", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("sheet: cancelled"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("saved"), std::string::npos);
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(HostWithSamplePage, AScriptThatEndsWithTheSheetOpenCancelsIt)
{
    // The script has no OK or Cancel, so the host presses Cancel itself, and the file stays
    // unchanged.
    const HostRun run = Run({ "type 1001 7" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("script ended with the sheet open: pressing Cancel\nsheet: cancelled"),
        std::string::npos)
        << run.out;
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(HostWithSamplePage, TheXmlFileIsReadFromTheFolderAboveThePlugin)
{
    // Moving the XML file into the plugins folder beside the plug-in means it is not found in the
    // folder above. The page shows its loading box once, and control 1003 is empty and disabled.
    fs::rename(root / "SAMPLE-TARGET.XML", root / "plugins" / "SAMPLE-TARGET.XML");
    const HostRun run = Run({ "show 1003" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Occurrences(run.out, "message box: Corvane | warning | Error: Loading XML -File! | ok"), 1u)
        << run.out;
    EXPECT_NE(run.out.find("control 1003: \"\" disabled"), std::string::npos) << run.out;
}

TEST_F(HostWithSamplePage, GermanThreadLanguageGivesGermanTitleAndMessages)
{
    // "--lang 7" gives the German title and the German validation text. "--lang 12" has no title
    // of its own and falls back to the English one.
    const HostRun run = Run({ "type 1001 0", "ok", "cancel" }, { "--lang", "7" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("page \"Beispielparameter\""), std::string::npos) << run.out;
    EXPECT_NE(
        run.out.find(
            "message box: CORVANE | warning | Die Zykluszeit muss im Bereich von 1...1000 liegen! | ok"),
        std::string::npos)
        << run.out;
    const HostRun french = Run({ "cancel" }, { "--lang", "12" });
    EXPECT_NE(french.out.find("page \"Sample Parameters\""), std::string::npos) << "no French title: English";
}

TEST_F(HostWithSamplePage, AShortTableShowsTheOldProjectMessageAndKeepsItsValues)
{
    // The table has no count line, and its value 5000 is out of range. The old-version box is
    // shown, the page can still be left, and after OK the file is byte for byte the text written
    // here.
    const std::string shortTable = "target = <name>SAMPLE-1</name>\n0 = 5000\n";
    std::ofstream(params) << shortTable;
    const HostRun run = Run({ "leave", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(
        run.out.find("message box: CORVANE | warning | The project was created with an old version! | ok"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("page left"), std::string::npos);
    EXPECT_EQ(ReadAll(params), shortTable) << "saved unchanged";
}

TEST_F(HostWithSamplePage, RenderWritesAPictureOfTheSheet)
{
    const fs::path picture = root / "sheet.png";
    // "--render" beside a script writes a PNG. The check looks at the eight-byte PNG signature and
    // a size above 1000 bytes.
    const HostRun run = Run({ "type 1001 321" }, { "--render", picture.string() });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(fs::exists(picture));
    const std::string bytes = ReadAll(picture);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_GT(bytes.size(), 1000u);
}

TEST_F(HostWithSamplePage, RenderDialogPicturesOneTemplateOfThePlugin)
{
    // "--render-dialog" accepts both a numeric and a named template. A template the module lacks
    // gives exit code 1 and names the dialog.
    for (const char* dialog : { "101", "DETAILS" }) {
        SCOPED_TRACE(dialog);
        const fs::path picture = root / (std::string(dialog) + ".png");
        const HostRun run = RunHost({ "--plugin", plugin.string(), "--render-dialog", dialog, "--lang", "7",
            "--out", picture.string() });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadAll(picture).substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
    const HostRun missing = RunHost(
        { "--plugin", plugin.string(), "--render-dialog", "999", "--out", (root / "x.png").string() });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("the module has no dialog 999"), std::string::npos) << missing.err;
}

TEST_F(HostWithSamplePage, AnActionTheSheetCannotDoStopsTheScriptWithItsLine)
{
    // The second line names a control the page lacks, so the script stops with exit code 3 and
    // names that line. The sheet is cancelled, so the later OK never saves.
    const HostRun run = Run({ "type 1001 12", "click 4711", "ok" });
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("script line 2: the page has no control 4711"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("sheet: cancelled"), std::string::npos);
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(HostWithSamplePage, TheUpdateButtonStartsTheProgramBesideThePluginWithTheLanguageWord)
{
    const fs::path download = root / "plugins" / "Download";
    // The probe is copied as "Download" into the plugins folder, beside the plug-in, and given
    // owner permissions so that it can be run.
    fs::copy_file(PROCESS_PROBE, download);
    fs::permissions(download, fs::perms::owner_all);
    struct Case {
        const char* language;
        const char* word;
    };
    // Language 9, 7 and 12 must each pass the matching word as the program's only argument. The
    // probe writes its record to the file named by PROBE_OUT.
    for (const Case c : { Case{ "9", "ENGLISH" }, Case{ "7", "GERMAN" }, Case{ "12", "FRENCH" } }) {
        SCOPED_TRACE(c.language);
        const fs::path record = root / (std::string("probe-") + c.language);
        const HostRun run = RunHost({ "--plugin", plugin.string(), "--params", params.string(), "--lang",
                                        c.language, "--do", "click 1004", "--do", "cancel" },
            { "PROBE_OUT=" + record.string(), "PROBE_SLEEP_MS=0" });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> fields = ProbeRecord(record);
        ASSERT_EQ(fields.size(), 4u) << "program, parent, session and one argument";
        EXPECT_EQ(fields[0], download.string());
        EXPECT_EQ(fields[3], c.word);
    }
    fs::remove(download);
    // Once "Download" is removed, clicking 1004 still ends with exit code 0 and shows no message
    // box.
    const HostRun missing = Run({ "click 1004", "cancel" });
    EXPECT_EQ(missing.exitCode, 0) << missing.err;
    EXPECT_EQ(missing.out.find("message box"), std::string::npos) << "a missing program is not reported";
}

TEST_F(HostWithSamplePage, ActionsInsideADialogBoxOfThePage)
{
    // Lines marked ">>" act inside the dialog box. The first block ends by clicking 1, and 333
    // reaches control 1001. The second block ends without a button, so the box is cancelled and
    // 1001 stays 333. The third click 1005 has no block, so that box is cancelled too.
    const HostRun run = Run(
        { "dialog open", "show 1101", "type 1101 333", "click 1", "dialog end", "click 1005", "show 1001",
            "dialog open", "type 1101 444", "dialog end", "click 1005", "show 1001", "click 1005", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("> click 1005\n"
                           "dialog box DETAILS: shown\n"
                           ">> show 1101\n"
                           "control 1101: \"100\"\n"
                           ">> type 1101 333\n"
                           ">> click 1\n"
                           "> show 1001\n"
                           "control 1001: \"333\"\n"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(
                  ">> type 1101 444\ndialog box still open: cancelled\n> show 1001\ncontrol 1001: \"333\"\n"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("> click 1005\ndialog box DETAILS: no answer in the script, cancelled\n"),
        std::string::npos)
        << run.out;
    const std::string saved = ReadAll(params);
    EXPECT_NE(saved.find("0 = 333\n"), std::string::npos);

    // "apply" inside a dialog block stops the script with exit code 3 before "ok", and the saved
    // file stays as the previous run left it.
    const HostRun wrong = Run({ "dialog open", "apply", "dialog end", "click 1005", "ok" });
    EXPECT_EQ(wrong.exitCode, 3);
    EXPECT_NE(wrong.err.find("script line 2: this acts on the sheet; inside a dialog box click its buttons"),
        std::string::npos)
        << wrong.err;
    EXPECT_EQ(wrong.out.find("> ok"), std::string::npos) << "the script stops at the failed action";
    EXPECT_EQ(ReadAll(params), saved);
}

TEST_F(HostWithSamplePage, APageAddedByThePluginIsShownAppliedAndSaved)
{
    // Count 4 and key 3 give the page the plug-in adds. Apply is unavailable until "Line B" is
    // typed, and the later "tab 1" with 5 in 1001 is refused by the cycle-time box.
    std::ofstream(params)
        << "target = <target><name>SAMPLE-2</name></target>\ncount = 4\n0 = 100\n1 = 0\n3 = Line A\n";
    const HostRun run = Run({ "tab 1", "show 1201", "apply", "type 1201 Line B", "apply", "tab 0",
        "type 1001 0", "tab 1", "type 1001 5", "tab 1", "type 1201 Line C", "type 1001 7", "ok" });
    // The last "type 1001" acts on page 1, which has no such control: the script stops there.
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.out.find("> tab 1\npage 1 shown\n> show 1201\ncontrol 1201: \"Line A\"\n"
                           "> apply\nApply is not available (nothing changed)\n"
                           "> type 1201 Line B\n> apply\nsaved "),
        std::string::npos)
        << "an edit on the added page makes Apply available\n"
        << run.out;
    EXPECT_NE(run.out.find("> tab 1\n" + std::string(CycleTimeBox) + "\npage stays\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("script line 12: the page has no control 1001"), std::string::npos) << run.err;
    EXPECT_EQ(ReadAll(params),
        "target = <target><name>SAMPLE-2</name></target>\ncount = 4\n0 = 100\n1 = 0\n3 = Line B\n")
        << "Apply saved the added page's value; Line C and 5 were never applied";
}

TEST_F(HostWithSamplePage, UnusableInputsGiveAClearMessageAndChangeNothing)
{
    // Each case runs the host directly. Unreadable or unloadable inputs are expected to exit with
    // 1, and a bad action or missing or unresolvable arguments with 2. Afterwards neither the
    // corrupt file nor the parameter file may have changed.
    const std::string corrupt = "0 = 100\nthis is not a parameter line\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const fs::path missing = root / "missing.txt";
    const fs::path bad = root / "bad.txt";
    std::ofstream(bad) << corrupt;
    const Case cases[] = {
        { "missing parameter file",
            { "--plugin", plugin.string(), "--params", missing.string(), "--do", "ok" }, 1,
            "corvane-host: cannot read the parameter file " + missing.string()
                + ": No such file or directory" },
        { "corrupt parameter file", { "--plugin", plugin.string(), "--params", bad.string(), "--do", "ok" },
            1, "corvane-host: " + bad.string() + ":2: expected \"key = value\"" },
        { "plug-in without the entry point",
            { "--plugin", NO_ENTRY_PLUGIN, "--params", params.string(), "--do", "ok" }, 1,
            std::string("has no entry point \"GetPropertySheet\": it is not a target page") },
        { "missing plug-in",
            { "--plugin", (root / "none.so").string(), "--params", params.string(), "--do", "ok" }, 1,
            "cannot load the plug-in " + (root / "none.so").string() + ": no such file" },
        { "plug-in that is no library",
            { "--plugin", params.string(), "--params", params.string(), "--do", "ok" }, 1,
            "cannot load the plug-in " + params.string() + ":" },
        { "bad action", { "--plugin", plugin.string(), "--params", params.string(), "--do", "press 1" }, 2,
            "corvane-host: --do:1: unknown action \"press\"" },
        { "no parameter file given", { "--plugin", plugin.string() }, 2, "--params is required" },
        { "no plug-in given, and the file names none", { "--params", params.string(), "--do", "ok" }, 2,
            "no --plugin given, and " + params.string() + " names none" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HostRun run = RunHost(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadAll(bad), corrupt);
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(HostWithSamplePage, AFailedSaveIsShownAndReportedAndTheOldFileStays)
{
    // No temporary file name fits beside a file of 250 characters, whoever runs the test.
    const fs::path longName = root / std::string(250, 'p');
    // The fixture's path is switched to the renamed file, so that the checks after the run read
    // the file the save failed on. The host shows an error box, exits with 1, and the old content
    // stays.
    fs::rename(params, longName);
    params = longName;
    const HostRun run = Run({ "type 1001 77", "ok" });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(
        run.out.find("message box: Corvane host | error | cannot save " + params.string()), std::string::npos)
        << run.out;
    EXPECT_EQ(ReadAll(params), original);
}

} // namespace
