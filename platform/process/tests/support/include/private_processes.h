// For tests that look for processes by name: ctest starts them through
// cmake/run_with_private_processes.sh, which gives them a PID namespace of their own or, where
// the system allows none, a private process table (CORVANE_PROC_ROOT) that process snapshots
// list instead of /proc. Either way a test sees, and can end, only the processes it starts.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

// Whether this program runs as the launcher set it up: in a PID namespace other than the one
// it was started from, with that namespace's own /proc, or on a private process table that lists
// this program. The failure says what is missing.
::testing::AssertionResult RunsOnPrivateProcesses();

// Lets process snapshots see a process this test started. On a private process table it gets an
// entry there; in a private PID namespace every process is the test's own and is seen anyway.
void EnterInProcessTable(pid_t pid);
