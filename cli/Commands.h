// The subcommands of corvane-flash; each returns the process exit code (ExitCode).
#pragma once

#include "CliOptions.h"
#include "ExitCodes.h"
#include "ProgressDisplay.h"

int RunImageToPlc(const CliOptions& options, ProgressDisplay& display);
int RunImageToCard(const CliOptions& options, ProgressDisplay& display);
int RunCompress(const CliOptions& options, ProgressDisplay& display);
int RunInspect(const CliOptions& options, ProgressDisplay& display);
int RunOsToDevice(const CliOptions& options, ProgressDisplay& display);
int RunOsToCard(const CliOptions& options, ProgressDisplay& display);
// inspect of an OS file (IsOsFilePath).
int RunOsInspect(const CliOptions& options, ProgressDisplay& display);
// The serial devices and where the COM names lead; exit 0 also when there is no device.
int RunListPorts(const CliOptions& options, ProgressDisplay& display);
