// The steps every simulator program takes around its protocol loop: stop on SIGTERM/SIGINT,
// announce the pseudo-terminal (optionally through a symbolic link), report the summary line,
// write files atomically.
#pragma once

#include <simcommon/PseudoTerminal.h>

#include <atomic>
#include <cstddef>
#include <string>

// Installs handlers that set the returned flag on SIGTERM or SIGINT, and ignores SIGPIPE so that
// a PC closing its end mid-write does not kill the simulator.
const std::atomic<bool>& StopOnSignals();

// Opens the pseudo-terminal, links linkPath (when not empty) to its slave and prints the slave
// path as the first stdout line. On failure prints "<program>: <reason>" to stderr and returns false.
bool OpenAndAnnounce(PseudoTerminal& pty, const std::string& linkPath, const char* program);

// Removes the link made by OpenAndAnnounce (nothing when linkPath is empty).
void RemoveAnnouncedLink(const std::string& linkPath);

// The adapter is pulled: closes the pseudo-terminal and removes the announced link at once.
void DropLine(PseudoTerminal& pty, const std::string& linkPath);

// Prints "<program>: <summary>" and, when reportPath is not empty, writes the summary line there.
void ReportSummary(const char* program, const std::string& summary, const std::string& reportPath);

// Temporary file, then rename, so a reader never sees half a file.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size);
