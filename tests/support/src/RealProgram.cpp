/*
 * Drives a real program's windows in an X session for tests: Start runs the program with the
 * session's display and can wait for its main window, and the other methods act on that window or
 * on boxes it opens, through XSession. Each method uses gtest assertions, so a failure ends that
 * method and marks the test failed. StartRealX has to run first: it skips the test when tools are
 * missing and points this process at the new display.
 */
#include <testsupport/DialogGeometry.h>
#include <testsupport/RealProgram.h>

#include <gtest/gtest.h>

namespace testsupport {

using std::chrono::seconds;

void RealProgram::Start(const std::string& program, const std::vector<std::string>& args,
    const std::vector<std::string>& environment, const std::string& title)
{
    // The session's display settings come first and the caller's entries after them.
    std::vector<std::string> env = m_x.Environment();
    env.insert(env.end(), environment.begin(), environment.end());
    std::string error;
    ASSERT_TRUE(m_process.Start(program, args, env, error)) << error;
    // With no title, no window is waited for and m_window is left as it was.
    if (title.empty())
        return;
    m_window = m_x.WaitForWindow(title, seconds(30));
    ASSERT_FALSE(m_window.empty()) << "the window \"" << title << "\" of " << program << " did not appear";
}

void RealProgram::ClickItem(const DialogTemplate& dialog, int id)
{
    // The control's rectangle in pixels relative to the dialog; a width of 0 means the dialog has
    // no control with this id.
    const WindowGeometry rect = DialogItemRect(dialog, id);
    ASSERT_GT(rect.width, 0) << "the dialog has no control " << id;
    ASSERT_TRUE(m_x.Click(m_window, CentreX(rect), CentreY(rect)));
}

void RealProgram::AnswerWindow(const std::string& title, const std::string& key)
{
    const std::string window = m_x.WaitForWindow(title, seconds(30));
    ASSERT_FALSE(window.empty()) << "\"" << title << "\" did not appear";
    ASSERT_TRUE(m_x.Focus(window));
    ASSERT_TRUE(m_x.Key(key));
    ASSERT_TRUE(m_x.WaitUntilGone(title, seconds(20))) << "\"" << title << "\" stayed after " << key;
}

void RealProgram::ChooseSystemMenuEntryBothWays(
    int freeX, int freeY, const std::string& mnemonic, const std::string& boxTitle)
{
    // Opens the system menu twice, first by Alt+Space on the focused window and then by a right
    // click (button 3) at freeX, freeY; each time it picks the entry by its mnemonic and closes
    // the box with Return.
    for (const bool byKey : { true, false }) {
        SCOPED_TRACE(byKey ? "Alt+Space" : "a right click on the dialog's free area");
        if (byKey) {
            ASSERT_TRUE(m_x.Focus(m_window));
            ASSERT_TRUE(m_x.Key("alt+space"));
        } else {
            ASSERT_TRUE(m_x.Click(m_window, freeX, freeY, 3));
        }
        ASSERT_TRUE(m_x.Key(mnemonic));
        AnswerWindow(boxTitle, "Return");
    }
}

void RealProgram::AnswerFileDialog(const std::string& title, const std::string& path)
{
    const std::string dialog = m_x.WaitForWindow(title, seconds(30));
    ASSERT_FALSE(dialog.empty()) << "the file dialog \"" << title << "\" did not appear";
    ASSERT_TRUE(m_x.Focus(dialog));
    ASSERT_TRUE(m_x.Type(path));
    ASSERT_TRUE(m_x.Key("Return"));
    ASSERT_TRUE(m_x.WaitUntilGone(title, seconds(20))) << "the file dialog did not take " << path;
}

int RealProgram::WaitForExit()
{
    int exitCode = -1;
    // Waits up to 30 s; -1 is returned when the program did not end.
    if (!m_process.WaitForExit(exitCode, seconds(30)))
        ADD_FAILURE() << "the program did not end";
    return exitCode;
}

void StartRealX(XSession& x)
{
    const std::string missing = XSession::MissingTools();
    // GTEST_SKIP ends only this function, so the caller must check whether the test was skipped
    // before going on.
    if (!missing.empty())
        GTEST_SKIP() << "real-window tests need " << missing;
    std::string error;
    ASSERT_TRUE(x.Start(error)) << error;
    // Makes this process's own windows appear on the new display too.
    x.UseInThisProcess();
    EnsureUiThread();
}

} // namespace testsupport
