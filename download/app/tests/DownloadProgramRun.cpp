/*
 * Finds the Download program under CORVANE_BIN_DIR and runs it through the shell with an
 * automation script, its own registry folder, offscreen Qt, extra environment entries and an
 * argument. It then parses the printed "key: value" lines into reports, each begun by a "status"
 * line.
 */
#include "DownloadProgramRun.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace dltest {

std::string DownloadProgramPath()
{
    const char* bin = std::getenv("CORVANE_BIN_DIR");
    // With CORVANE_BIN_DIR unset the path becomes "/Download".
    return std::string(bin != nullptr ? bin : "") + "/Download";
}

bool DownloadProgramBuilt()
{
    // Checks for execute permission, so a file present but not executable counts as not built.
    return ::access(DownloadProgramPath().c_str(), X_OK) == 0;
}

ProgramRun RunDownloadProgram(const std::vector<std::string>& steps, const TempFolder& scratch,
    const TempFolder& registry, const std::string& argument, const std::vector<std::string>& environment)
{
    std::string text;
    for (const std::string& step : steps)
        text += step + "\n";
    const std::string script = scratch.Write("script.txt", text);
    // Values are wrapped in single quotes, so a path containing a single quote would break the
    // command.
    std::string command = "CORVANE_DOWNLOAD_SCRIPT='" + script + "' CORVANE_REGISTRY_DIR='"
        + registry.Path().string() + "' QT_QPA_PLATFORM=offscreen";
    for (const std::string& entry : environment) {
        // NAME='value': a quoted name would be taken for a command.
        const std::size_t equals = entry.find('=');
        command += " " + entry.substr(0, equals) + "='" + entry.substr(equals + 1) + "'";
    }
    // The argument is appended unquoted, so it may carry several words. Standard error is
    // discarded and only standard output is read.
    command += " '" + DownloadProgramPath() + "' " + argument + " 2>/dev/null";

    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    // If the shell cannot be started, the result has no reports and exitCode -1.
    if (pipe == nullptr)
        return run;
    char line[4096];
    // A line longer than 4095 characters arrives in pieces. A later piece without ": " is skipped.
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string printed(line);
        if (!printed.empty() && printed.back() == '\n')
            printed.pop_back();
        const std::size_t colon = printed.find(": ");
        if (colon == std::string::npos)
            continue;
        const std::string key = printed.substr(0, colon);
        // A "status" line opens a new report, so lines printed before the first status are
        // dropped.
        if (key == "status")
            run.reports.emplace_back();
        if (run.reports.empty())
            continue;
        std::string& value = run.reports.back()[key];
        // A repeated key within one report joins its values with "|", for example "a|b".
        value += value.empty() ? printed.substr(colon + 2) : "|" + printed.substr(colon + 2);
    }
    const int status = ::pclose(pipe);
    // A program ended by a signal reports -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace dltest
