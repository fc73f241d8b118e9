// The download group in a plug-in run by the real corvane-host, headless, in an installed layout
// (plug-in in a folder, target XML file above it): the plug-in loads with the gateway client in
// it, refuses a download of too many large fonts before any gateway is asked, and keeps the
// removal of the text database in the saved file.
#include "installed_plugin.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class FontTextInHost : public InstalledPluginTest {
protected:
    void SetUp() override
    {
        InstalledPluginTest::SetUp();
        Install(
            FONTTEXT_PLUGIN, fs::path(RQ601_FIXTURES) / "RQ-CPU601_128K_LUMEN.XML", "RQ601LumenDlgInt.so");
    }
    void WriteParameters(const std::string& fonts)
    {
        InstalledPluginTest::WriteParameters("target = <target><name>RQ-CPU601</name></target>\n"
                                             "count = 15\n0 = HALT\n1 = 100\n2 = 19200\n"
            + fonts + "8 = 65536\n9 = 131072\n10 = 262144\n11 = 524288\n12 = 0\n"
            + "13 = 125KBaud\n14 = 12\n");
    }
    HostRun Run(const std::vector<std::string>& actions)
    {
        // No gateway service may be reached by these runs.
        return InstalledPluginTest::Run(actions, {}, { "CORVANE_GATEWAY=127.0.0.1:1" });
    }

    TestFolder folder;
};

TEST_F(FontTextInHost, TooManyLargeFontsAreRefusedBeforeTheGatewayIsAsked)
{
    const std::string large = folder.Write("Large.xft", FontBytes(6000));
    WriteParameters("3 = " + large + "\n4 = " + large + "\n5 = " + large + "\n6 = Default\n7 = None\n");
    const HostRun run = Run({ "click 1015", "cancel" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out,
        "> click 1015\nmessage box: CORVANE | warning | Error: Only max. 2 large fonts loadable! | ok\n"))
        << run.out;
    EXPECT_FALSE(Contains(run.out, "Error: open gateway")) << run.out;
}

TEST_F(FontTextInHost, WithoutAGatewayTheDownloadSaysSoAndRemovingTheTextDatabaseIsSaved)
{
    const std::string font = folder.Write("Small.xft", FontBytes(300));
    const std::string text = folder.Write("Panel.xtd", TextDatabaseBytes(300));
    WriteParameters("3 = " + font + "\n4 = Default\n5 = Default\n6 = Default\n7 = " + text + "\n");
    const HostRun run = Run({ "click 1015", "click 1021", "show 1014", "ok" });
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_TRUE(Contains(run.out, "message box: CORVANE | warning | Error: open gateway | ok")) << run.out;
    EXPECT_TRUE(Contains(run.out, "control 1014: \"None\"")) << run.out;
    const std::string saved = ReadAll(params);
    EXPECT_TRUE(Contains(saved, "7 = None\n")) << saved;
    EXPECT_TRUE(Contains(saved, "3 = " + font + "\n")) << saved;
}

} // namespace
