// A program started by a test: its stdout is a pipe the test reads the announcement from, and
// it is ended (signal, then wait) when the object goes.
#pragma once

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts binary with args. environment holds "NAME=value" entries that replace the inherited
    // variables of those names. False with a message when it cannot be started.
    bool Start(const std::string& binary, const std::vector<std::string>& args,
        const std::vector<std::string>& environment, std::string& error);
    bool Running() const { return m_pid > 0; }

    // Reads the next stdout line into line, without its newline. False when the time-out passes
    // or the program closes stdout first; line then holds what did come.
    bool ReadLine(std::string& line, std::chrono::milliseconds timeout);
    // Stops reading stdout; further writes by the program fail instead of filling the pipe.
    void CloseOutput();

    // Waits for the program to end by itself; false when it still runs after the time-out.
    // exitCode receives its exit code (128 + the signal when a signal ended it).
    bool WaitForExit(int& exitCode, std::chrono::milliseconds timeout);

    // Sends the signal and waits for the program to end; nothing when it is not running.
    void Stop(int signal = SIGTERM);

private:
    int m_pid = -1;
    int m_stdout = -1;
};

// name in the folder CORVANE_BIN_DIR names, else in fallbackDir; empty when neither is set.
std::string ProgramInBinDir(const std::string& name, const char* fallbackDir = nullptr);
bool IsExecutable(const std::string& path);

// Starts a simulator that names its port on its first stdout line, with "--report reportPath"
// before args and CORVANE_TIME_SCALE set to timeScale. port receives the first line.
bool StartSimulator(ChildProcess& process, const std::string& binary, const std::vector<std::string>& args,
    double timeScale, const std::string& reportPath, std::string& port, std::string& error);

} // namespace testsupport
