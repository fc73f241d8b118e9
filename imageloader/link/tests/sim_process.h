// Starts the rq700-sim program for a test and reads its report; POSIX, test code only.
#pragma once

#include <testsupport/ChildProcess.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

class SimProcess {
public:
    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess();

    // Path of the simulator in CORVANE_BIN_DIR; empty when the variable is not set.
    static std::string Binary();
    static bool Available();

    // Starts it with the arguments and a --report file, at the given time scale, and reads the
    // slave device from its first line. False with a message when it cannot be started.
    bool Start(const std::vector<std::string>& args, double timeScale, const std::string& reportPath,
        std::string& error);
    const std::string& Port() const { return m_port; }

    // Ends it with SIGTERM and waits; it writes its final report on the way out.
    void Stop();

    // The last report as key/value pairs (empty before the first one).
    std::map<std::string, std::string> Report() const;
    // Polls the report until the predicate holds or the real time-out passes.
    bool WaitForReport(const std::function<bool(const std::map<std::string, std::string>&)>& ready,
        std::chrono::milliseconds timeout) const;

private:
    testsupport::ChildProcess m_process;
    std::string m_port;
    std::string m_reportPath;
};

unsigned ReportNumber(const std::map<std::string, std::string>& report, const std::string& key);
