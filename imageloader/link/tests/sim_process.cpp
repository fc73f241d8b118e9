/*
 * Wraps one rq700-sim child process for tests. Start launches it with a report file, Report
 * re-reads that file on every call, and WaitForReport polls it until a predicate holds. Stop,
 * which the destructor also calls, ends the child.
 */
#include "sim_process.h"

#include <testsupport/SimulatorReport.h>

SimProcess::~SimProcess()
{
    Stop();
}

std::string SimProcess::Binary()
{
#ifdef CORVANE_BUILD_BIN_DIR
    return testsupport::ProgramInBinDir("rq700-sim", CORVANE_BUILD_BIN_DIR);
#else
    return testsupport::ProgramInBinDir("rq700-sim");
#endif
}

bool SimProcess::Available()
{
    return testsupport::IsExecutable(Binary());
}

bool SimProcess::Start(
    const std::vector<std::string>& args, double timeScale, const std::string& reportPath, std::string& error)
{
    if (!Available()) {
        error = "rq700-sim not found at \"" + Binary() + "\"; build the rq700-sim target";
        return false;
    }
    // The report path is stored before the start is attempted, so Report reads this run's file
    // even when the start fails.
    m_reportPath = reportPath;
    return testsupport::StartSimulator(m_process, Binary(), args, timeScale, reportPath, m_port, error);
}

void SimProcess::Stop()
{
    m_process.Stop();
}

std::map<std::string, std::string> SimProcess::Report() const
{
    // The check's text runs to the end of the line.
    return testsupport::ReadReportFields(m_reportPath, "check");
}

bool SimProcess::WaitForReport(const std::function<bool(const std::map<std::string, std::string>&)>& ready,
    std::chrono::milliseconds timeout) const
{
    return testsupport::WaitUntil([&] { return ready(Report()); }, timeout);
}

unsigned ReportNumber(const std::map<std::string, std::string>& report, const std::string& key)
{
    const auto found = report.find(key);
    // A missing key counts as 0, so a counter the simulator has not yet written reads as zero. A
    // present but non-numeric value makes std::stoul throw.
    return found == report.end() ? 0u : static_cast<unsigned>(std::stoul(found->second));
}
