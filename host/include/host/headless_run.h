// Runs a session without a person: the script acts on the real sheet, a scripted user answers
// message boxes and dialog boxes, and everything the user would see is printed: each action,
// each message box (caption, icon, text, answer), each save, the outcome and the final table.
#pragma once

#include <host/headless_script.h>
#include <host/page_session.h>

#include <iosfwd>
#include <string>
#include <vector>

// Exit codes of the host.
inline constexpr int HostExitOk = 0;
inline constexpr int HostExitFailure = 1; // plug-in, parameter file or save failed
inline constexpr int HostExitUsage = 2;
inline constexpr int HostExitScriptError = 3; // an action could not be done (the sheet was cancelled)

// A text on one line: line breaks and backslashes written as escapes.
std::string OneLine(const std::string& text);

int RunHeadless(PageSession& session, const std::vector<ScriptCommand>& script, const std::string& caption,
    std::ostream& out, std::ostream& err);
// Prints "parameters (N entries):" and one "index = value" line per entry.
void PrintTable(const HostTable& table, std::ostream& out);
