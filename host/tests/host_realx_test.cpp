// The real corvane-host with real plug-ins in a real X server, answered with the real keyboard
// (XTEST): a page's validation box, after which the refused field is wholly selected so that
// typing replaces it, and the error box of a missing target XML file.
#include "installed_plugin.h"

#include <testsupport/ChildProcess.h>
#include <testsupport/RealX.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using std::chrono::seconds;

namespace {

class HostRealWindow : public InstalledPluginTest {
protected:
    void SetUp() override
    {
        const std::string missing = testsupport::XSession::MissingTools();
        if (!missing.empty())
            GTEST_SKIP() << "real-window tests need " << missing;
        InstalledPluginTest::SetUp();
        std::string error;
        ASSERT_TRUE(m_x.Start(error)) << error;
    }

    void TearDown() override
    {
        m_host.Stop();
        InstalledPluginTest::TearDown();
    }

    // The host with its window, as the programming system shows a page.
    void StartHost()
    {
        std::vector<std::string> env = m_x.Environment();
        env.push_back("CORVANE_LANGUAGE=9");
        std::string error;
        ASSERT_TRUE(m_host.Start(
            CORVANE_HOST, { "--plugin", plugin.string(), "--params", params.string() }, env, error))
            << error;
    }

    // Answers the window that appears with that title by a key, and waits for it to go.
    void AnswerWindow(const std::string& title, const std::string& key)
    {
        const std::string window = m_x.WaitForWindow(title, seconds(30));
        ASSERT_FALSE(window.empty()) << "\"" << title << "\" did not appear";
        ASSERT_TRUE(m_x.Focus(window));
        ASSERT_TRUE(m_x.Key(key));
        ASSERT_TRUE(m_x.WaitUntilGone(title, seconds(20))) << "\"" << title << "\" stayed after " << key;
    }

    int WaitForHostExit()
    {
        int exitCode = -1;
        EXPECT_TRUE(m_host.WaitForExit(exitCode, seconds(30))) << "the host did not end";
        return exitCode;
    }

    testsupport::XSession m_x;
    testsupport::ChildProcess m_host;
};

} // namespace

TEST_F(HostRealWindow, ARefusedFieldIsWhollySelectedAfterTheBoxSoTypingReplacesIt)
{
    Install(LM5EXT_PLUGIN);
    WriteParameters("target = <target><name>GLIDE46-CO</name></target>\ncount = 1\n0 = 500\n");
    StartHost();
    const std::string sheet = m_x.WaitForWindow("Target Settings", seconds(30));
    ASSERT_FALSE(sheet.empty()) << "the sheet did not appear";
    EXPECT_EQ(m_x.WindowClass(sheet), "\"corvane-host\", \"corvane-host\"");
    ASSERT_TRUE(m_x.Focus(sheet));
    // OK asks the page first; 500 is no CANopen station address.
    ASSERT_TRUE(m_x.Key("Return"));
    AnswerWindow("Pellmira", "Return");
    ASSERT_TRUE(m_x.Type("12"));
    ASSERT_TRUE(m_x.Key("Return"));
    EXPECT_EQ(WaitForHostExit(), 0);
    EXPECT_TRUE(Contains(ReadAll(params), "\n0 = 12\n")) << ReadAll(params);
}

TEST_F(HostRealWindow, TheMissingTargetXmlBoxIsAnsweredAndThePageCancelled)
{
    Install(RQ702_PLUGIN); // without its target XML file
    WriteParameters("target = <target><name>RQ-CPU702</name></target>\ncount = 13\n");
    StartHost();
    AnswerWindow("Varnholt Software", "Return");
    const std::string sheet = m_x.WaitForWindow("Target Settings", seconds(30));
    ASSERT_FALSE(sheet.empty()) << "the sheet did not appear after the box";
    ASSERT_TRUE(m_x.Focus(sheet));
    ASSERT_TRUE(m_x.Key("Escape"));
    EXPECT_EQ(WaitForHostExit(), 0);
    EXPECT_EQ(ReadAll(params), original) << "cancelled: nothing written";
}
