// One of our programs running in a real X server for a test: started with the display's
// environment, its main window found by title, clicked at its dialog's controls and its boxes
// answered with real keys. Failures are reported to the running test.
#pragma once

#include <testsupport/ChildProcess.h>
#include <testsupport/RealX.h>

#include <platform/ui.h>

#include <string>
#include <vector>

namespace testsupport {

class RealProgram {
public:
    explicit RealProgram(const XSession& x)
        : m_x(x)
    {
    }

    // Starts the program and waits for its window titled `title` (not when `title` is empty:
    // for a program that asks something before its window opens).
    void Start(const std::string& program, const std::vector<std::string>& args,
        const std::vector<std::string>& environment, const std::string& title);
    const std::string& Window() const { return m_window; }
    // Clicks the middle of control `id` of the dialog template the window shows.
    void ClickItem(const DialogTemplate& dialog, int id);
    // Answers the window that appears with that title by a key, and waits for it to go.
    void AnswerWindow(const std::string& title, const std::string& key);
    // Opens the window's own system-menu entries both ways a user can (Alt+Space, and a right
    // click at (freeX, freeY) on the dialog's free area), chooses the entry by its mnemonic key
    // each time and answers the box it opens, titled `boxTitle`, with Return.
    void ChooseSystemMenuEntryBothWays(
        int freeX, int freeY, const std::string& mnemonic, const std::string& boxTitle);
    // Types the path into the file dialog titled `title` and presses Return, as a user who knows
    // the path does.
    void AnswerFileDialog(const std::string& title, const std::string& path);
    // The program's exit code once it has ended by itself; -1 when it still runs after 30 s.
    int WaitForExit();
    void Stop() { m_process.Stop(); }

private:
    const XSession& m_x;
    ChildProcess m_process;
    std::string m_window;
};

// Skips the running test (with the packages to install) when a tool is missing, else starts the
// session's X server and makes this process one of its clients, so that dialog positions are
// measured with that display's fonts. Call from SetUp; check IsSkipped() after it.
void StartRealX(XSession& x);

} // namespace testsupport
