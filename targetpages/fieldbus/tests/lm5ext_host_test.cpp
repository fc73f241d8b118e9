// LM5EXT in the real corvane-host, as a user drives it: the station address edited, a bad one
// refused when the page is left, apply and OK writing the parameter file, cancel leaving it.
#include "installed_plugin.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Each test installs the plug-in, writes the parameter file with WriteProject, runs the host with
// scripted actions and reads what it prints.
class Lm5extInHost : public InstalledPluginTest {
protected:
    void SetUp() override
    {
        InstalledPluginTest::SetUp();
        Install(LM5EXT_PLUGIN);
    }

    void WriteProject(const std::string& model, const std::string& address)
    {
        // The file the host reads: a comment line, a target description with only a name, one
        // entry, and entry 0 holding the address.
        WriteParameters("# A fieldbus station of an LM5R project\n"
                        "target = <target><name>"
            + model + "</name></target>\n" + "count = 1\n" + "0 = " + address + "\n");
    }

    HostRun Run(const std::vector<std::string>& actions, const std::string& language = "9")
    {
        // The language goes to the host as a number; the expected texts show 9 as English, 7 as
        // German and 12 as French.
        return InstalledPluginTest::Run(actions, { "--lang", language });
    }
};

TEST_F(Lm5extInHost, TheAddressTypedIsSavedOnOk)
{
    WriteProject("GLIDE46-CO", "5");
    // show prints a control's text, type sets it, and ok closes the sheet. 1002 is the address
    // label and 1003 the address edit.
    const HostRun run = Run({ "show 1002", "show 1003", "type 1003 100", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("page \"Other Parameters\" of " + plugin.string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("control 1002: \"CANopen station address (1..127):\""), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("control 1003: \"5\""), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("message box:"), std::string::npos) << run.out;
    // On OK the host reports the applied entries and rewrites the file with only entry 0 changed,
    // keeping the comment line.
    EXPECT_NE(run.out.find("sheet: applied\nparameters (1 entries):\n0 = 100\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(ReadAll(params),
        "# A fieldbus station of an LM5R project\n"
        "target = <target><name>GLIDE46-CO</name></target>\n"
        "count = 1\n"
        "0 = 100\n");
}

TEST_F(Lm5extInHost, ABadAddressIsRefusedInTheUsersLanguageUntilItIsGood)
{
    struct Case {
        const char* model;
        const char* language;
        const char* bad;
        const char* good;
        const char* box;
    };
    const Case cases[] = {
        { "GLIDE31-DP", "7", "127", "126",
            "message box: Pellmira | warning | Die Stationsadresse muss im Bereich von 1...126 liegen! | "
            "ok" },
        { "GLIDE47-DN", "12", "64", "0",
            "message box: Pellmira | warning | Valeurs admises pour le adresse de la station: 0 à 63! | ok" },
        { "glide46-co", "9", "0", "127",
            "message box: Pellmira | warning | Permissible values for the station address are 1...127! | "
            "ok" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        WriteProject(c.model, "1");
        // Each bad value is refused twice: once on leaving the page, which stays, and again on OK,
        // which keeps the sheet open. Then a good value passes both and is saved.
        const HostRun run = Run({ std::string("type 1003 ") + c.bad, "leave", "ok",
                                    std::string("type 1003 ") + c.good, "leave", "ok" },
            c.language);
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        EXPECT_EQ(Occurrences(run.out, c.box), 2u) << run.out;
        EXPECT_NE(run.out.find("> leave\n" + std::string(c.box) + "\npage stays\n"), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("> ok\n" + std::string(c.box) + "\nsheet stays open\n"), std::string::npos)
            << run.out;
        EXPECT_NE(ReadAll(params).find(std::string("0 = ") + c.good + "\n"), std::string::npos);
    }
}

TEST_F(Lm5extInHost, AnUnknownModuleTakesAnyAddress)
{
    // A model outside the table keeps the German CANopen label and accepts 4000 without a box.
    WriteProject("LM5R-342", "5");
    const HostRun run = Run({ "show 1002", "type 1003 4000", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("control 1002: \"CANOpen Stationsadresse (1..127):\""), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("message box:"), std::string::npos) << run.out;
    EXPECT_NE(ReadAll(params).find("0 = 4000\n"), std::string::npos);
}

TEST_F(Lm5extInHost, CancelLeavesTheFileAndApplyBeforeItKeepsWhatWasApplied)
{
    WriteProject("GLIDE47-DN", "12");
    // Cancel without an Apply leaves the file byte for byte.
    HostRun run = Run({ "type 1003 33", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("sheet: cancelled"), std::string::npos) << run.out;
    EXPECT_EQ(ReadAll(params), original);

    // Apply saves at once. The later 34 is dropped by Cancel, so the file keeps 33.
    run = Run({ "type 1003 33", "apply", "type 1003 34", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("> apply\nsaved " + params.string() + "\n"), std::string::npos) << run.out;
    EXPECT_NE(ReadAll(params).find("0 = 33\n"), std::string::npos);
}

TEST_F(Lm5extInHost, ThePageRendersInEveryLanguage)
{
    WriteProject("GLIDE46-CO", "5");
    // Only checks that a picture of more than 1000 bytes is written for each language.
    for (const char* language : { "7", "9", "12", "25" }) {
        const fs::path picture = root / (std::string("lm5ext-") + language + ".png");
        const HostRun run = Run({ "render " + picture.string() }, language);
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        ASSERT_TRUE(fs::exists(picture)) << language;
        EXPECT_GT(fs::file_size(picture), 1000u) << language;
    }
}

} // namespace
