/*
 * Starts boot-loader programs for devices one at a time and hands back the terminal path each one
 * prints as its first stdout line. Start queues a Launch under m_lock and blocks on its promise.
 * The spawner thread, begun in the constructor, takes launches in order, calls Spawn and fulfils
 * the promise. Once the first line arrives, a detached Watch thread takes over the pipe: it echoes
 * later lines, reaps the child, drops the device from m_running and calls onEnded.
 */
#include "boot_loader_launcher.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gatewaysim {

namespace {

// Real time a boot loader gets to open its terminal and name it.
constexpr int kAnnounceTimeoutMs = 10000;

// One line from fd, without its newline; false at the end of the output or after timeoutMs.
bool ReadLine(int fd, std::string& line, int timeoutMs)
{
    line.clear();
    for (;;) {
        pollfd p{ fd, POLLIN, 0 };
        // The timeout starts afresh for each byte, so a slow writer may take longer than timeoutMs
        // in total, and -1 waits without limit. A timeout returns false even when part of a line
        // was read.
        const int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char c = 0;
        // One byte per read, so nothing after the newline leaves the pipe and later output stays
        // for Watch.
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return !line.empty();
        if (c == '\n')
            return true;
        line += c;
    }
}

} // namespace

// Quotes toggle a state rather than delimit, and may sit inside a word. For example a "b c" ""
// gives a, b c and an empty word, and an unclosed quote keeps the rest, blanks included, in one
// word.
std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::string ResolveProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    std::error_code error;
    // Looks in the folder of the running executable, so a program placed beside gateway-sim is
    // found without PATH; otherwise the bare name goes to execvp's search.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / name;
        if (access(beside.c_str(), X_OK) == 0)
            return beside.string();
    }
    return name;
}

BootLoaderLauncher::BootLoaderLauncher(std::string commandLine)
    : m_commandLine(std::move(commandLine))
{
    m_spawner = std::thread(&BootLoaderLauncher::SpawnerLoop, this);
}

BootLoaderLauncher::~BootLoaderLauncher()
{
    {
        std::lock_guard guard(m_lock);
        m_bStop = true;
    }
    m_queued.notify_all();
    m_spawner.join();
}

bool BootLoaderLauncher::Start(
    const std::string& device, const std::string& port, std::string& terminal, std::string& error)
{
    std::future<std::pair<std::string, std::string>> done;
    {
        std::lock_guard guard(m_lock);
        m_launches.push_back({ device, port, {} });
        done = m_launches.back().result.get_future();
    }
    m_queued.notify_all();
    const auto [started, problem] = done.get();
    terminal = started;
    error = problem;
    return problem.empty();
}

void BootLoaderLauncher::SpawnerLoop()
{
    for (;;) {
        Launch launch;
        {
            std::unique_lock guard(m_lock);
            m_queued.wait(guard, [this] { return m_bStop || !m_launches.empty(); });
            // Stop is tested before the queue, so launches still queued at shutdown are never
            // spawned.
            if (m_bStop)
                return;
            launch = std::move(m_launches.front());
            m_launches.pop_front();
        }
        std::string terminal, error;
        // Start judges success only by an empty error, so every failure needs a message.
        if (!Spawn(launch.device, launch.port, terminal, error) && error.empty())
            error = "the boot loader did not start";
        launch.result.set_value({ terminal, error });
    }
}

bool BootLoaderLauncher::Spawn(
    const std::string& device, const std::string& port, std::string& terminal, std::string& error)
{
    std::vector<std::string> args = SplitCommandLine(m_commandLine);
    if (args.empty()) {
        error = "no boot-loader command";
        return false;
    }
    {
        std::lock_guard guard(m_lock);
        // All Spawn calls run on the spawner thread, so this check and the insert below cannot
        // race each other; Watch only erases.
        if (m_running.count(device) != 0) {
            error = "the boot loader of " + device + " still runs";
            return false;
        }
    }
    args[0] = ResolveProgram(args[0]);
    if (!port.empty() && port[0] == '/')
        args.insert(args.end(), { "--link", port });
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int output[2];
    // O_CLOEXEC keeps both pipe ends out of the exec'd program; dup2 below gives it a stdout
    // without the flag.
    if (pipe2(output, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        close(output[0]);
        close(output[1]);
        return false;
    }
    if (pid == 0) {
        // The boot loader must not outlive the gateway that started it, even when that is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the gateway died before prctl took effect no signal would ever come, so the child
        // quits instead.
        if (getppid() != parent)
            _exit(1);
        dup2(output[1], STDOUT_FILENO);
        if (argv[0][0] == '/' || std::strchr(argv[0], '/') != nullptr)
            execv(argv[0], argv.data());
        else
            execvp(argv[0], argv.data());
        std::fprintf(stderr, "gateway-sim: cannot start %s: %s\n", argv[0], std::strerror(errno));
        // _exit, not exit, so the stdio buffers copied by fork are not flushed twice; the parent
        // then sees the pipe end without a line.
        _exit(127);
    }
    // Without closing its own write end the parent would never see end of output and would wait
    // the full timeout.
    close(output[1]);
    if (!ReadLine(output[0], terminal, kAnnounceTimeoutMs) || terminal.empty()) {
        error = "the boot loader " + args[0] + " did not name its terminal";
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        close(output[0]);
        return false;
    }
    {
        std::lock_guard guard(m_lock);
        m_running.insert(device);
    }
    std::thread(&BootLoaderLauncher::Watch, this, pid, output[0], device).detach();
    return true;
}

void BootLoaderLauncher::Watch(int pid, int output, const std::string& device)
{
    std::string line;
    while (ReadLine(output, line, -1)) {
        std::printf("gateway-sim: boot loader of %s: %s\n", device.c_str(), line.c_str());
        std::fflush(stdout);
    }
    close(output);
    waitpid(pid, nullptr, 0);
    {
        std::lock_guard guard(m_lock);
        // Erased before onEnded, so the callback may start the same device's boot loader again.
        m_running.erase(device);
    }
    if (onEnded)
        onEnded(device);
}

} // namespace gatewaysim
