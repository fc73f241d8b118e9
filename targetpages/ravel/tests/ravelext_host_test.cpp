// RavelExt in the real corvane-host: the page shows in the user's language, can always be
// left, and OK or Apply leave the project's parameters as they were.
#include "installed_plugin.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class RavelExtInHost : public InstalledPluginTest {
protected:
    void SetUp() override
    {
        InstalledPluginTest::SetUp();
        Install(RAVELEXT_PLUGIN);
        // Three entries follow the target. The quoted value with spaces checks that the padding
        // survives an apply unchanged.
        WriteParameters("# A controller with the Ravel bus expansion\n"
                        "target = <target><name>RQ-CPU601</name></target>\n"
                        "count = 3\n"
                        "0 = 0001\n"
                        "1 = WARMSTART\n"
                        "2 = \" padded \"\n");
    }

    // Each run passes the language as "--lang", with "9" when a test names none.
    HostRun Run(const std::vector<std::string>& actions, const std::string& language = "9")
    {
        return InstalledPluginTest::Run(actions, { "--lang", language });
    }
};

TEST_F(RavelExtInHost, ThePageIsLeftAndAppliedWithoutChangingTheProject)
{
    // The actions show control 1002, leave the page, apply, then press OK; the host prints each
    // step to run.out.
    const HostRun run = Run({ "show 1002", "leave", "apply", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("page \"Important Hint\" of " + plugin.string()), std::string::npos) << run.out;
    EXPECT_NE(
        run.out.find(
            "control 1002: \"Maximum expansion of  the I/O modules without and with Ravel bus expansion\""),
        std::string::npos)
        << run.out;
    // "page left" right after the leave action means the page did not refuse to be left.
    EXPECT_NE(run.out.find("> leave\npage left\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("message box:"), std::string::npos) << run.out;
    // The host's listing after apply must repeat the three entries exactly as written, quotes and
    // spaces included.
    EXPECT_NE(
        run.out.find("sheet: applied\nparameters (3 entries):\n0 = 0001\n1 = WARMSTART\n2 = \" padded \"\n"),
        std::string::npos)
        << run.out;
    // The parameter file's bytes must equal what SetUp wrote.
    EXPECT_EQ(ReadAll(params), original);
}

TEST_F(RavelExtInHost, TheTitleAndCaptionFollowTheLanguage)
{
    struct Case {
        const char* language;
        const char* title;
        const char* caption;
    };
    // Each case pairs a "--lang" value with the title and caption the host must print for it.
    const Case cases[] = {
        { "7", "Wichtiger Hinweis", "Maximaler Ausbau von E/A-Modulen ohne und mit Ravel-Buserweiterung" },
        { "12", "Important indication",
            "Maximum expansion of  the I/O modules without and with Ravel bus expansion" },
        { "10", "Important Hint",
            "Maximum expansion of  the I/O modules without and with Ravel bus expansion" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Each language renders to its own file under root, so one case cannot satisfy another's
        // check.
        const fs::path picture = root / (std::string("ravel-") + c.language + ".png");
        // Cancel ends the run without applying.
        const HostRun run = Run({ "show 1002", "render " + picture.string(), "cancel" }, c.language);
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        EXPECT_NE(run.out.find(std::string("page \"") + c.title + "\""), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(std::string("control 1002: \"") + c.caption + "\""), std::string::npos)
            << run.out;
        // The render action must have written the picture file.
        EXPECT_TRUE(fs::exists(picture));
        // Cancelling must leave the parameter file as SetUp wrote it.
        EXPECT_EQ(ReadAll(params), original);
    }
}

} // namespace
