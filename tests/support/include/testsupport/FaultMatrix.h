// The common frame of the fault-matrix tests: every step of a protocol meets every kind of
// fault once, and each cell proves that the program ends in time, gives its channel back and
// can run again. What a protocol's steps are and what each cell must show is the test's table.
#pragma once

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// The faults a peer can show at one step.
enum class FaultKind {
    Silence, // no answer at all; the connection stays
    WrongAnswer, // a wrong byte or status
    TwoAtOnce, // the answer twice at once
    Dropped, // the connection closes instead of answering
    SlowInside, // the answer comes late but well inside the program's wait
    SlowOutside, // the answer comes only well after the program's wait
};

inline constexpr FaultKind kAllFaultKinds[] = { FaultKind::Silence, FaultKind::WrongAnswer,
    FaultKind::TwoAtOnce, FaultKind::Dropped, FaultKind::SlowInside, FaultKind::SlowOutside };

// "Silence", "WrongAnswer", ...: the column part of a cell's test name.
const char* FaultKindName(FaultKind kind);

// How late a slow answer comes for a program that waits waitMs (platform milliseconds): half
// the wait inside it, twice the wait outside, so a loaded machine cannot move it across.
unsigned SlowAnswerDelayMs(FaultKind kind, unsigned waitMs);

// A cell's name, "Step_Kind", for parameterised tests.
std::string CellName(const std::string& step, FaultKind kind);

// A real-time deadline for a run whose longest legitimate duration is platformMs: that time at
// the current time scale, plus slack for a loaded machine. A cell that passes it has hung.
std::chrono::steady_clock::time_point CellDeadline(unsigned platformMs);

// This process's open channels: sockets, pipes and terminals, each as "FD -> TARGET"
// ("7 -> socket:[123]", "9 -> /dev/pts/4"), so that leaked ones can be named. Other descriptors
// (event fds, files a toolkit opens on first use) are no channel of a protocol.
std::set<std::string> OpenChannels();

// The channels open now that were not open in `before`. Closing may lag behind the program's
// end by a reader thread, so this waits up to `settle` for them to go.
std::vector<std::string> ChannelsLeftOpen(
    const std::set<std::string>& before, std::chrono::milliseconds settle = std::chrono::milliseconds(2000));

} // namespace testsupport
