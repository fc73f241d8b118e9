/*
 * Runs a helper program as a child whose standard output comes back through a pipe and hands that
 * output out line by line. Start forks and execs with the inherited environment plus overrides,
 * ReadLine polls the pipe against a deadline, and WaitForExit or Stop reap the child and close the
 * pipe. One object runs one child at a time, and Start first stops any earlier one. StartSimulator
 * builds on this: it passes the report path and time scale, and takes the first printed line as
 * the simulator's port.
 */
#include <testsupport/ChildProcess.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// The part before the first '=', e.g. "PATH=/bin" gives "PATH"; an entry with no '=' is returned
// whole.
std::string VariableName(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

// The inherited environment with the given entries replacing those of the same name.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides)
{
    std::vector<std::string> merged;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& o : overrides)
            replaced = replaced || VariableName(o) == VariableName(entry);
        if (!replaced)
            merged.push_back(entry);
    }
    // Overrides go after the inherited entries, in the order given, including ones that name no
    // inherited variable.
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

// A null-terminated array for execve that points into strings, so strings must outlive it and must
// not be resized while it is in use.
std::vector<char*> PointersOf(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::~ChildProcess()
{
    Stop();
}

bool ChildProcess::Start(const std::string& binary, const std::vector<std::string>& args,
    const std::vector<std::string>& environment, std::string& error)
{
    // Reaps any earlier child and closes its pipe, so m_pid and m_stdout belong to the new child
    // only.
    Stop();
    std::vector<std::string> argStrings{ binary };
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = MergedEnvironment(environment);
    // Built before fork so the child only has to make system calls before execve.
    std::vector<char*> argv = PointersOf(argStrings);
    std::vector<char*> envp = PointersOf(envStrings);

    // Checked in the parent so the caller gets a message; a failed execve in the child shows only
    // as exit code 127.
    if (::access(binary.c_str(), X_OK) != 0) {
        error = "cannot start " + binary + ": " + std::strerror(errno);
        return false;
    }
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the started program; dup2 makes a copy on stdout
    // without the flag, so only stdout survives execve.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("pipe failed: ") + std::strerror(errno);
        return false;
    }
    // Forked by hand rather than spawned: the child asks to be killed when the test process
    // dies, so that a test ended by a time-out leaves no program behind holding its output.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent already died before prctl took effect, the child has been reparented and
        // the death signal would never come, so it quits.
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::execve(binary.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent's write end is closed first, so read sees end of file once the child and anything
    // it started have exited.
    m_stdout = pipeFds[0];
    if (pid < 0) {
        error = "cannot start " + binary + ": " + std::strerror(errno);
        CloseOutput();
        return false;
    }
    m_pid = pid;
    return true;
}

bool ChildProcess::ReadLine(std::string& line, std::chrono::milliseconds timeout)
{
    line.clear();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Reads a byte at a time so nothing past the newline is taken from the pipe; on a time-out,
    // line keeps the partial text read so far.
    while (m_stdout >= 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{ m_stdout, POLLIN, 0 };
        // A 100 ms poll lets the deadline be checked even when the child prints nothing.
        if (::poll(&entry, 1, 100) <= 0)
            continue;
        char c;
        // End of file (the child closed stdout) and read errors both end the wait with false.
        if (::read(m_stdout, &c, 1) != 1)
            return false;
        if (c == '\n')
            return true;
        line += c;
    }
    return false;
}

void ChildProcess::CloseOutput()
{
    if (m_stdout >= 0) {
        ::close(m_stdout);
        m_stdout = -1;
    }
}

bool ChildProcess::WaitForExit(int& exitCode, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_pid > 0) {
        int status = 0;
        const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid) {
            // A signal death is reported as 128 plus the signal, e.g. SIGKILL (9) gives 137.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            m_pid = -1;
            CloseOutput();
            return true;
        }
        // Checked every 20 ms; a false result leaves m_pid set, so a later call or Stop can still
        // reap the child.
        if (ended < 0 || std::chrono::steady_clock::now() >= deadline)
            return false;
        ::usleep(20000);
    }
    return false;
}

void ChildProcess::Stop(int signal)
{
    // Blocks in waitpid until the child has ended, so no zombie is left.
    if (m_pid > 0) {
        ::kill(m_pid, signal);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    CloseOutput();
}

std::string ProgramInBinDir(const std::string& name, const char* fallbackDir)
{
    // CORVANE_BIN_DIR wins over fallbackDir; if both are null or empty the result is empty, which
    // IsExecutable rejects. E.g. "/opt/b" and "sim" give "/opt/b/sim".
    const char* dir = std::getenv("CORVANE_BIN_DIR");
    if (dir == nullptr || *dir == '\0')
        dir = fallbackDir;
    return dir == nullptr || *dir == '\0' ? std::string() : std::string(dir) + "/" + name;
}

bool IsExecutable(const std::string& path)
{
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

bool StartSimulator(ChildProcess& process, const std::string& binary, const std::vector<std::string>& args,
    double timeScale, const std::string& reportPath, std::string& port, std::string& error)
{
    // "--report PATH" goes before the caller's arguments.
    std::vector<std::string> all{ "--report", reportPath };
    all.insert(all.end(), args.begin(), args.end());
    if (!process.Start(binary, all, { "CORVANE_TIME_SCALE=" + std::to_string(timeScale) }, error))
        return false;
    std::string line;
    // The simulator's first line on stdout is taken as its port; an empty line or none within 10 s
    // counts as a failure.
    if (!process.ReadLine(line, std::chrono::seconds(10)) || line.empty()) {
        error = binary + " did not name its port";
        process.Stop();
        return false;
    }
    port = line;
    return true;
}

} // namespace testsupport
