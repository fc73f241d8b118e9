/*
 * Runs a private Xvfb display for real-window tests and acts on it through xdotool, xprop and
 * import. Start launches Xvfb as a ChildProcess and reads the display number it picks; Environment
 * and UseInThisProcess point other programs and this process at it. Every query or action spawns
 * one tool through Run, with DISPLAY set to that display, and the Wait methods repeat a search
 * every 100 ms until it succeeds or time runs out.
 */
#include <testsupport/RealX.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

bool OnPath(const std::string& tool)
{
    const char* path = std::getenv("PATH");
    // Falls back to "/usr/bin:/bin" when PATH is unset.
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((folder + "/" + tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

// xdotool's --name and --class take a regular expression; the text is matched as it stands.
std::string ExactPattern(const std::string& text)
{
    // E.g. "Save As..." becomes "^Save As\.\.\.$", so the window's whole name must match.
    std::string pattern = "^";
    for (char c : text) {
        if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

} // namespace

XSession::~XSession()
{
    m_server.Stop();
}

std::string XSession::MissingTools()
{
    struct Tool {
        const char* name;
        const char* package;
    };
    // Each tool is paired with the Debian package that provides it, for the skip message.
    static const Tool tools[] = { { "Xvfb", "xvfb" }, { "xdotool", "xdotool" }, { "xprop", "x11-utils" },
        { "import", "imagemagick" } };
    std::string missing;
    for (const Tool& tool : tools)
        if (!OnPath(tool.name))
            missing += std::string(missing.empty() ? "" : ", ") + tool.name + " (Debian package "
                + tool.package + ")";
    return missing;
}

bool XSession::Start(std::string& error)
{
    // Xvfb names the display it took on the descriptor given to -displayfd: our stdout pipe.
    if (!m_server.Start("/usr/bin/Xvfb",
            { "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset" }, {}, error))
        return false;
    // Xvfb writes its display number, e.g. "99", as its first line; m_display then becomes ":99".
    std::string number;
    if (!m_server.ReadLine(number, std::chrono::seconds(20)) || number.empty()) {
        error = "Xvfb did not name its display";
        m_server.Stop();
        return false;
    }
    m_display = ":" + number;
    return true;
}

std::vector<std::string> XSession::Environment() const
{
    // An empty WAYLAND_DISPLAY and QT_QPA_PLATFORM=xcb keep a child from opening its window
    // anywhere but this display.
    return { "DISPLAY=" + m_display, "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=" };
}

void XSession::UseInThisProcess() const
{
    ::setenv("DISPLAY", m_display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("WAYLAND_DISPLAY");
}

bool XSession::Run(const std::vector<std::string>& args, std::string* output) const
{
    // Any inherited DISPLAY is dropped and this session's is added, so a tool never talks to
    // another display.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0)
            envStrings.push_back(*e);
    envStrings.push_back("DISPLAY=" + m_display);
    std::vector<char*> envp;
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = args;
    std::vector<char*> argv;
    for (std::string& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // O_CLOEXEC keeps the pipe ends out of the tool; the dup2 file action gives it a stdout copy
    // without the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = -1;
    // posix_spawnp looks argv[0] up on PATH.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string text;
    if (spawned == 0) {
        char buffer[4096];
        // All output is read before waitpid, so a tool blocked on a full pipe cannot keep both
        // sides waiting.
        for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    if (spawned != 0)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // output is filled even when the tool exits with a non-zero code; only an exit code of 0
    // counts as success.
    if (output != nullptr)
        *output = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string XSession::WaitForVisible(
    const char* field, const std::string& value, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The search runs at least once, even with a zero time-out.
    do {
        std::string found;
        if (Run({ "xdotool", "search", "--onlyvisible", field, ExactPattern(value) }, &found)) {
            std::istringstream ids(found);
            std::string first;
            // When several windows match, the first id listed is returned.
            if (ids >> first)
                return first;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::string();
}

bool XSession::WaitUntilNoneVisible(
    const char* field, const std::string& value, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        std::string found;
        // Run's result is not checked; only output with nothing but spaces and newlines counts as
        // none visible.
        Run({ "xdotool", "search", "--onlyvisible", field, ExactPattern(value) }, &found);
        if (found.find_first_not_of(" \n") == std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

std::string XSession::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) const
{
    return WaitForVisible("--name", title, timeout);
}

bool XSession::WaitUntilGone(const std::string& title, std::chrono::milliseconds timeout) const
{
    return WaitUntilNoneVisible("--name", title, timeout);
}

std::string XSession::WaitForWindowOfClass(
    const std::string& windowClass, std::chrono::milliseconds timeout) const
{
    return WaitForVisible("--class", windowClass, timeout);
}

bool XSession::WaitUntilClassGone(const std::string& windowClass, std::chrono::milliseconds timeout) const
{
    return WaitUntilNoneVisible("--class", windowClass, timeout);
}

bool XSession::GeometryOf(const std::string& window, WindowGeometry& geometry) const
{
    std::string shell;
    if (!Run({ "xdotool", "getwindowgeometry", "--shell", window }, &shell))
        return false;
    std::istringstream lines(shell);
    // Reads the KEY=value lines xdotool prints; any field missing from them keeps the value
    // geometry had before.
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X")
            geometry.x = value;
        else if (key == "Y")
            geometry.y = value;
        else if (key == "WIDTH")
            geometry.width = value;
        else if (key == "HEIGHT")
            geometry.height = value;
    }
    // A zero width or height counts as failure.
    return geometry.width > 0 && geometry.height > 0;
}

std::string XSession::WindowClass(const std::string& window) const
{
    std::string line;
    Run({ "xprop", "-id", window, "WM_CLASS" }, &line);
    // Keeps what follows "= ", e.g. `WM_CLASS(STRING) = "inst", "Cls"` gives `"inst", "Cls"` with
    // the quotes; output with no "= " gives an empty string.
    const std::size_t equals = line.find("= ");
    if (equals == std::string::npos)
        return std::string();
    line = line.substr(equals + 2);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    return line;
}

bool XSession::Focus(const std::string& window) const
{
    return Run({ "xdotool", "windowfocus", "--sync", window });
}

bool XSession::Key(const std::string& keys) const
{
    // 60 ms between keystrokes.
    return Run({ "xdotool", "key", "--delay", "60", keys });
}

bool XSession::Type(const std::string& text) const
{
    return Run({ "xdotool", "type", "--delay", "60", text });
}

bool XSession::Click(const std::string& window, int x, int y, int button) const
{
    // Moves the pointer to x, y relative to window, waits until it is there, then clicks button.
    return Run({ "xdotool", "mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y),
        "click", std::to_string(button) });
}

bool XSession::Screenshot(const std::string& window, const std::string& pngPath) const
{
    // The "png:" prefix makes import write PNG whatever the file name ends in.
    return Run({ "import", "-window", window, "png:" + pngPath });
}

} // namespace testsupport
