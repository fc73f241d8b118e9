// The log lines a download writes, as the dialog shows them: its own messages and the lines of
// the workflow's state changes, in English. For tests that check what the user reads.
#pragma once

#include "DownloadState.h"
#include "Transfer.h"

#include <mutex>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

class LogLines : public TransferReporter {
public:
    void SetState(int state) override;
    void LogMessage(unsigned id) override;
    void SetProgress(int percent) override;

    Lines Read() const;
    // The progress bar's last position; -1 before the data phase.
    int LastProgress() const;

private:
    void Add(unsigned id);

    mutable std::mutex m_lock;
    DownloadState m_state = DS_CONNECTING; // the dialog enters it before the download thread runs
    Lines m_lines;
    int m_progress = -1;
};

// What the user reads at the end of each kind of download.
extern const Lines kDone;
extern const Lines kNoConnection; // the port did not open, or the boot loader never answered
extern const Lines kHeaderRefused;
extern const Lines kDataFailed;
