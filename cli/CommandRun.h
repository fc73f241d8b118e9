// Runs the chosen command: once, or once per port in parallel when several --port are given
// (one progress line and one result per port; one failing port does not stop the others), and
// ends each run with its result (with --json, one final object per run).
#pragma once

#include "CliOptions.h"
#include "ProgressDisplay.h"

#include <functional>

// A command's body for one run: the options (`port` set to the run's port) and its display.
using CommandBody = std::function<int(const CliOptions&, ProgressDisplay&)>;

// settings: the output of a single run (prefix empty); parallel runs get their port as prefix.
// The exit code: 0 when every run succeeded, else 130 if any was interrupted, else 1 if any
// failed, else the first run's code.
int RunCommand(const CliOptions& options, const DisplaySettings& settings, const CommandBody& body);

// The exit code of several runs as above.
int CombinedExitCode(const std::vector<int>& codes);

// The final result of one run as a JSON object.
std::string ResultObject(const CliOptions& options, const RunRecord& record, int exitCode, double seconds);
