// Starts the smallboot-sim program for a test, learns its port and reads its report.
#pragma once

#include <testsupport/ChildProcess.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

class SmallBootProcess {
public:
    ~SmallBootProcess();

    static std::string Binary();
    static bool Available();

    // Starts the simulator with --report reportPath and args, under the given time scale.
    bool Start(const std::vector<std::string>& args, double timeScale, const std::string& reportPath,
        std::string& error);
    // Ends it with SIGTERM and waits for it.
    void Stop();
    const std::string& Port() const { return m_port; }

    // The last report line's fields; "error" holds the text to the end of the line.
    std::map<std::string, std::string> Report() const;
    // Waits until the report has the field with the value.
    bool WaitForReport(
        const std::string& key, const std::string& value, std::chrono::milliseconds timeout) const;

private:
    testsupport::ChildProcess m_process;
    std::string m_port;
    std::string m_reportPath;
};
