// A real FTP server for tests: Debian's /usr/bin/python3 with pyftpdlib, started on loopback on
// a free port, with an anonymous user that may read and write one temporary folder. Tests that
// need it call FtpTestServer::Unavailable() first and skip with its text when it is not empty.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The process environment, handed unchanged to the spawned server.
extern char** environ;

// Owns one server process and its temporary folder; Start may be called again because it stops the
// previous run first, and the destructor stops the last one. Copying is deleted, so two objects
// never kill the same process.
class FtpTestServer {
public:
    static constexpr const char* kPython = "/usr/bin/python3";

    FtpTestServer() = default;
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;
    ~FtpTestServer() { Stop(); }

    // Empty when the server can run here; otherwise what is missing and how to install it.
    static std::string Unavailable()
    {
        // Checked in order: the interpreter, its module, then the script; the first one missing
        // decides the message.
        if (::access(kPython, X_OK) != 0)
            return "/usr/bin/python3 is missing; install it with: apt-get install python3 python3-pyftpdlib";
        // Runs the interpreter through the shell with all output discarded; any non-zero status,
        // including a failure of the shell itself, counts as missing.
        const std::string probe = std::string(kPython) + " -c 'import pyftpdlib' >/dev/null 2>&1";
        if (std::system(probe.c_str()) != 0)
            return "pyftpdlib is missing for /usr/bin/python3; install it with: apt-get install "
                   "python3-pyftpdlib";
        if (::access(ScriptPath().c_str(), R_OK) != 0)
            return "FTP server script not found at " + ScriptPath();
        return {};
    }

    // Starts the server on a fresh temporary folder (Root()) and waits until it listens.
    // `permissions` are pyftpdlib's letters; the default allows everything.
    // `faults` are the script's "--fault" values (STEP:KIND[=MS][@N]).
    bool Start(std::string& error, const std::string& permissions = "elradfmwMT",
        const std::vector<std::string>& faults = {})
    {
        // Stopping first makes a second Start kill the earlier server and remove its folder before
        // a new one is made.
        Stop();
        // mkdtemp replaces the trailing XXXXXX in the string's own buffer, so pattern names the
        // created folder afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-ftp-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            error = "cannot create a temporary folder";
            return false;
        }
        // Stored before any later failure, so that Stop, or the destructor, removes the folder
        // again.
        m_base = pattern;
        m_root = m_base / "root";
        std::filesystem::create_directory(m_root);
        m_log = m_base / "server.log";

        int out[2];
        if (::pipe(out) != 0) {
            error = "pipe failed";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child the write end becomes stdout and both original descriptors are closed, so
        // the child keeps no reading end.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        // The script's arguments: root folder, permission letters, log path, then one --fault pair
        // per fault.
        std::vector<std::string> args{ kPython, ScriptPath(), "--root", m_root.string(), "--perm",
            permissions, "--log", m_log.string() };
        for (const std::string& fault : faults) {
            args.push_back("--fault");
            args.push_back(fault);
        }
        // argv points into the strings of args, which live until posix_spawn returns; the list
        // ends with the null pointer exec requires.
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // posix_spawn gets the interpreter's full path and does not search PATH; it returns an
        // error number instead of setting errno.
        const int spawned = ::posix_spawn(&m_pid, kPython, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            m_pid = -1;
            error = "cannot start /usr/bin/python3";
            return false;
        }
        const bool listening = ReadPort(out[0], error);
        ::close(out[0]);
        // A server that reported no port is killed and its folder removed; error keeps the reason.
        if (!listening)
            Stop();
        return listening;
    }

    void Stop()
    {
        // SIGTERM, then a blocking wait retried on EINTR, so the child is reaped and leaves no
        // zombie.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
            m_pid = -1;
        }
        // Removal errors are ignored and the folder is forgotten either way, so calling Stop twice
        // does nothing more.
        if (!m_base.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_base, ignored);
            m_base.clear();
        }
        m_port = 0;
    }

    unsigned Port() const { return m_port; }
    // The folder the anonymous user sees as "/".
    const std::filesystem::path& Root() const { return m_root; }
    // The server's command log, for messages of failing tests.
    const std::filesystem::path& LogPath() const { return m_log; }

private:
    // The build can fix the script path with CORVANE_FTP_SERVER_SCRIPT; otherwise it is taken
    // relative to CORVANE_SOURCE_DIR or, when that is unset, the current directory.
    static std::string ScriptPath()
    {
#ifdef CORVANE_FTP_SERVER_SCRIPT
        return CORVANE_FTP_SERVER_SCRIPT;
#else
        const char* source = std::getenv("CORVANE_SOURCE_DIR");
        return std::string(source ? source : ".") + "/tests/ftp/ftp_server.py";
#endif
    }

    // Collects the server's stdout until the first newline, within 15 seconds in total, and takes
    // the port from that line.
    bool ReadPort(int fd, std::string& error)
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (line.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                error = "FTP server did not report its port in time";
                return false;
            }
            pollfd pfd{ fd, POLLIN, 0 };
            // A poll that times out or fails goes round again; only the deadline ends the wait.
            if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buffer[64];
            // Up to 64 bytes at a time; a read of 0 means the server closed stdout, that is, it
            // ended.
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                error = "FTP server ended before it listened";
                return false;
            }
            line.append(buffer, static_cast<std::size_t>(n));
        }
        // rfind at position 0 only tests whether the text starts with "PORT ".
        if (line.rfind("PORT ", 0) != 0) {
            error = "unexpected FTP server output: " + line;
            return false;
        }
        // strtoul stops at the newline, so "PORT 40123\n" gives 40123; no digits give 0, which the
        // next check refuses.
        m_port = static_cast<unsigned>(std::strtoul(line.c_str() + 5, nullptr, 10));
        if (m_port == 0) {
            error = "FTP server reported no port";
            return false;
        }
        return true;
    }

    // -1 and an empty m_base mean nothing to kill or remove; m_port stays 0 until ReadPort
    // succeeds.
    pid_t m_pid = -1;
    unsigned m_port = 0;
    std::filesystem::path m_base;
    std::filesystem::path m_root;
    std::filesystem::path m_log;
};
