// corvane-flash as a real process in the background, so that a test can interrupt it: its
// output goes to files the test reads while it runs.
#pragma once

#include "CliProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Passed to posix_spawn, so the child gets the test's environment, including variables the
// fixtures set with setenv.
extern char** environ;

// Owns one spawned child by its pid. The destructor kills and reaps a child that is still running.
// Copying is deleted because two copies would signal and wait on the same pid.
class BackgroundRun {
public:
    BackgroundRun(const fs::path& tool, const std::vector<std::string>& arguments, const fs::path& dir)
        : m_out(dir / "bg-stdout")
        , m_err(dir / "bg-stderr")
    {
        // The char pointers point into these strings, so argv must stay alive until posix_spawn
        // has returned, which it does within this constructor.
        std::vector<std::string> argv{ tool.string() };
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> pointers;
        for (std::string& argument : argv)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard input reads /dev/null, so the tool never waits on a keyboard. Both output files
        // are truncated, so text from an earlier run in the same directory cannot satisfy
        // WaitForOutput.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // On a failed spawn m_pid stays -1, so Started() reports false and the destructor sends no
        // signal.
        if (posix_spawn(&m_pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~BackgroundRun()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    bool Started() const { return m_pid > 0; }
    // Polls the standard output until it holds text.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) const
    {
        // Rereads the whole file every 20 ms, so text written in several pieces is still found
        // once it is complete.
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (ReadFile(m_out).find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // Sends the signal as the shell would; for example SIGINT stands for Ctrl-C.
    void Signal(int number) const { ::kill(m_pid, number); }
    // Waits for the end; exit code -1 when it did not end in time (it is killed then).
    RunResult Finish(std::chrono::milliseconds timeout)
    {
        RunResult result;
        const auto end = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs, so the loop polls until it
        // ends or the deadline passes.
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                // -1 marks the timeout; the child has been killed and reaped just before.
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The child is reaped, so the destructor must not signal this pid again.
        m_pid = -1;
        // Only a normal exit yields a code. A child ended by a signal, or killed here at the
        // timeout, reports -1, so a 130 means the tool exited with 130 itself.
        result.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(m_out);
        result.err = ReadFile(m_err);
        return result;
    }

private:
    fs::path m_out;
    fs::path m_err;
    pid_t m_pid = -1;
};

// The scale that CliBootLoader puts into CORVANE_TIME_SCALE and hands to the simulator it starts.
constexpr double kTimeScale = 0.05;
