// A private X server (Xvfb) for tests that run the real programs in real windows, and real input
// into it through the XTEST extension (xdotool): what a person at the screen does, not the
// scripted user. Not for offscreen tests: those answer dialogs through the modal seam.
#pragma once

#include <testsupport/ChildProcess.h>

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class XSession {
public:
    XSession() = default;
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession();

    // The tools a real-window test needs that are missing ("" when all are there), with the
    // packages that bring them.
    static std::string MissingTools();

    // Starts Xvfb on a display number it picks itself. False with a message when it cannot.
    bool Start(std::string& error);
    const std::string& Display() const { return m_display; }
    // What a program started on this display needs in its environment.
    std::vector<std::string> Environment() const;
    // Makes the calling test process itself a client of this display (before its first window).
    void UseInThisProcess() const;

    // The id of a visible top-level window whose title is exactly `title`; "" after the time-out.
    std::string WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) const;
    // True once no visible window has that title.
    bool WaitUntilGone(const std::string& title, std::chrono::milliseconds timeout) const;
    // The same for windows of a program's window class (windows without a caption).
    std::string WaitForWindowOfClass(const std::string& windowClass, std::chrono::milliseconds timeout) const;
    bool WaitUntilClassGone(const std::string& windowClass, std::chrono::milliseconds timeout) const;
    bool GeometryOf(const std::string& window, WindowGeometry& geometry) const;
    // The window's WM_CLASS as xprop prints it, for example "\"Download\", \"Download\"".
    std::string WindowClass(const std::string& window) const;

    // Real input. Keys are xdotool key names ("Return", "Escape", "alt+space", "Tab").
    bool Focus(const std::string& window) const;
    bool Key(const std::string& keys) const;
    bool Type(const std::string& text) const;
    // Clicks at (x, y) inside the window; button 3 is the right button.
    bool Click(const std::string& window, int x, int y, int button = 1) const;
    // A PNG of what the screen shows of the window now.
    bool Screenshot(const std::string& window, const std::string& pngPath) const;

private:
    std::string WaitForVisible(
        const char* field, const std::string& value, std::chrono::milliseconds timeout) const;
    bool WaitUntilNoneVisible(
        const char* field, const std::string& value, std::chrono::milliseconds timeout) const;
    bool Run(const std::vector<std::string>& args, std::string* output = nullptr) const;

    ChildProcess m_server;
    std::string m_display;
};

} // namespace testsupport
