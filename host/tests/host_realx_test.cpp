// The real corvane-host with real plug-ins in a real X server, answered with the real keyboard
// (XTEST): a page's validation box, after which the refused field is wholly selected so that
// typing replaces it, and the error box of a missing target XML file.
#include "installed_plugin.h"

#include <testsupport/RealProgram.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using std::chrono::seconds;

namespace {

class HostRealWindow : public InstalledPluginTest {
protected:
    void SetUp() override
    {
        testsupport::StartRealX(m_x);
        if (IsSkipped() || HasFatalFailure())
            return;
        InstalledPluginTest::SetUp();
    }

    void TearDown() override
    {
        m_host.Stop();
        InstalledPluginTest::TearDown();
    }

    // The host with its window, as the programming system shows a page; `title` as for
    // RealProgram::Start.
    void StartHost(const std::string& title)
    {
        m_host.Start(CORVANE_HOST, { "--plugin", plugin.string(), "--params", params.string() },
            { "CORVANE_LANGUAGE=9" }, title);
    }

    testsupport::XSession m_x;
    testsupport::RealProgram m_host{ m_x };
};

} // namespace

TEST_F(HostRealWindow, ARefusedFieldIsWhollySelectedAfterTheBoxSoTypingReplacesIt)
{
    Install(LM5EXT_PLUGIN);
    WriteParameters("target = <target><name>GLIDE46-CO</name></target>\ncount = 1\n0 = 500\n");
    StartHost("Target Settings");
    const std::string sheet = m_host.Window();
    EXPECT_EQ(m_x.WindowClass(sheet), "\"corvane-host\", \"corvane-host\"");
    ASSERT_TRUE(m_x.Focus(sheet));
    // OK asks the page first; 500 is no CANopen station address.
    ASSERT_TRUE(m_x.Key("Return"));
    m_host.AnswerWindow("Pellmira", "Return");
    ASSERT_TRUE(m_x.Type("12"));
    ASSERT_TRUE(m_x.Key("Return"));
    EXPECT_EQ(m_host.WaitForExit(), 0);
    EXPECT_TRUE(Contains(ReadAll(params), "\n0 = 12\n")) << ReadAll(params);
}

TEST_F(HostRealWindow, TheMissingTargetXmlBoxIsAnsweredAndThePageCancelled)
{
    Install(RQ702_PLUGIN); // without its target XML file
    WriteParameters("target = <target><name>RQ-CPU702</name></target>\ncount = 13\n");
    StartHost("");
    m_host.AnswerWindow("Varnholt Software", "Return");
    const std::string sheet = m_x.WaitForWindow("Target Settings", seconds(30));
    ASSERT_FALSE(sheet.empty()) << "the sheet did not appear after the box";
    ASSERT_TRUE(m_x.Focus(sheet));
    ASSERT_TRUE(m_x.Key("Escape"));
    EXPECT_EQ(m_host.WaitForExit(), 0);
    EXPECT_EQ(ReadAll(params), original) << "cancelled: nothing written";
}
