// Runs the real Download program offscreen with an automation script and reads back what its
// "report" steps printed: one Report per report step, each line "key: value" as an entry (lines
// of the same key joined with "|").
#pragma once

#include "DownloadFixtures.h"

#include <map>
#include <string>
#include <vector>

namespace dltest {

using Report = std::map<std::string, std::string>;

struct ProgramRun {
    std::vector<Report> reports;
    int exitCode = -1;
};

std::string DownloadProgramPath();
bool DownloadProgramBuilt();

// Writes the steps as a script into scratch, runs the program with the argument, a registry of
// its own in registry, and the extra environment entries ("NAME=value").
ProgramRun RunDownloadProgram(const std::vector<std::string>& steps, const TempFolder& scratch,
    const TempFolder& registry, const std::string& argument = "",
    const std::vector<std::string>& environment = {});

} // namespace dltest
