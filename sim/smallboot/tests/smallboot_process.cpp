/*
 * Wraps one smallboot-sim child process for a test. Start deletes any old report and launches the
 * binary, Port gives the port filled in by StartSimulator, and Report and WaitForReport read the
 * report file the simulator writes.
 */
#include "smallboot_process.h"

#include <testsupport/SimulatorReport.h>

#include <cstdio>

SmallBootProcess::~SmallBootProcess()
{
    // Stopping here ends the child when the object goes away, even if the test stopped early.
    Stop();
}

std::string SmallBootProcess::Binary()
{
    return testsupport::ProgramInBinDir("smallboot-sim");
}

bool SmallBootProcess::Available()
{
    return testsupport::IsExecutable(Binary());
}

bool SmallBootProcess::Start(
    const std::vector<std::string>& args, double timeScale, const std::string& reportPath, std::string& error)
{
    if (!Available()) {
        error = "smallboot-sim not found at \"" + Binary() + "\"; build the smallboot-sim target";
        return false;
    }
    m_reportPath = reportPath;
    // A report left by an earlier run must not answer this run's waits.
    std::remove(reportPath.c_str());
    return testsupport::StartSimulator(m_process, Binary(), args, timeScale, reportPath, m_port, error);
}

void SmallBootProcess::Stop()
{
    m_process.Stop();
}

std::map<std::string, std::string> SmallBootProcess::Report() const
{
    return testsupport::ReadReportFields(m_reportPath, "error");
}

bool SmallBootProcess::WaitForReport(
    const std::string& key, const std::string& value, std::chrono::milliseconds timeout) const
{
    // Polls: each check rereads the whole report file until the field has the value or the timeout
    // passes.
    return testsupport::WaitUntil(
        [&] {
            const auto report = Report();
            const auto found = report.find(key);
            return found != report.end() && found->second == value;
        },
        timeout);
}
