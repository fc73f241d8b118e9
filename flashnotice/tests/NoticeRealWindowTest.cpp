// The real FlashNotice program in a real X server: the notice is a window of its own program's
// class, and a key pressed while it has the focus ends it, as the dialog defaults say.
#include <testsupport/ChildProcess.h>
#include <testsupport/RealProgram.h>

#include <gtest/gtest.h>

using std::chrono::seconds;

TEST(NoticeRealWindow, EscapeOrEnterOnTheNoticeEndsIt)
{
    const std::string program = testsupport::ProgramInBinDir("FlashNotice");
    if (!testsupport::IsExecutable(program))
        GTEST_SKIP() << program << " not built; build the FlashNotice target";
    testsupport::XSession x;
    testsupport::StartRealX(x);
    if (IsSkipped() || HasFatalFailure())
        return;
    std::string error;

    for (const char* key : { "Escape", "Return" }) {
        SCOPED_TRACE(key);
        testsupport::ChildProcess notice;
        ASSERT_TRUE(notice.Start(program, {}, x.Environment(), error)) << error;
        // The notice has no caption: it is found by its program's window class.
        const std::string window = x.WaitForWindowOfClass("FlashNotice", seconds(30));
        ASSERT_FALSE(window.empty()) << "the notice did not appear";
        ASSERT_TRUE(x.Focus(window));
        ASSERT_TRUE(x.Key(key));
        int exitCode = -1;
        ASSERT_TRUE(notice.WaitForExit(exitCode, seconds(20))) << key << " did not end the notice";
        EXPECT_EQ(exitCode, 0);
    }
}
