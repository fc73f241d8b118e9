// The OS job told to a terminal: its states, status texts (a text repeated by the next timer
// tick shows once), device information, message boxes and progress through the ProgressDisplay,
// and its questions answered from the command line (--force sends a damaged file, --device names
// the gateway device). Also the command's last words: why a run ended short and what was left
// undone, and its exit code.
#pragma once

#include "CliOptions.h"
#include "OsJob.h"
#include "ProgressDisplay.h"

#include <mutex>
#include <string>
#include <vector>

class ConsoleJobObserver final : public OsJobObserver {
public:
    ConsoleJobObserver(ProgressDisplay& display, const CliOptions& options);

    void OnState(OsJobState state) override;
    void OnMessage(const OsJobMessage& message) override;
    void OnProgress(const OsJobProgress& progress) override;
    int Ask(const OsJobAsk& ask) override;
    void OnWaiting(int secondsLeft) override;
    void OnFlashing(int secondsSpent) override;

    // Why the device dialog was left without a choice; empty when it was answered.
    const std::string& ChoiceProblem() const { return m_choiceProblem; }
    const std::vector<std::string>& Boxes() const { return m_boxes; }
    const std::vector<std::string>& Details() const { return m_details; }

private:
    std::mutex m_lock;
    ProgressDisplay& m_display;
    const CliOptions& m_options;
    unsigned m_lastStatus = 0;
    int m_lastPercent = -1;
    std::string m_choiceProblem;
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_details;
};

// The job for a command: the program's texts in the command's language.
COsJob MakeOsJob(ConsoleJobObserver& observer, const CliOptions& options);

// Loads the operand and prints the dialog's file information; false when it cannot be read.
bool LoadForCommand(COsJob& job, const CliOptions& options, ProgressDisplay& display);

// Prints the check's findings and asks the job to accept the file (--force answers its question).
bool AcceptForCommand(COsJob& job, ProgressDisplay& display);

// Checks the gateway address and its device table before anything happens (an absent gateway,
// a --device that cannot be chosen); false with the reason printed.
bool PrepareGateway(
    const CliOptions& options, bool tcpAllowed, OsJobTarget& target, ProgressDisplay& display);

// The exit code of a run, with its summary or its reason and what was left undone printed.
// cardMode: the run was os-to-card.
int FinishOsCommand(const COsJob& job, const CliOptions& options, bool cardMode,
    const ConsoleJobObserver& observer, ProgressDisplay& display);

// Dialog texts carry "\r\n" line ends; a terminal wants "\n", and no trailing line ends.
std::string TerminalText(const std::string& dialogText);
