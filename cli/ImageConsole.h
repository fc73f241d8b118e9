// Renders the image job's reports into a ProgressDisplay: each state by name and the log lines
// its move writes in the program, progress, the wait for the boot loader as a countdown, and
// the gateway's question answered with the given gateway and the device it would select first.
#pragma once

#include "ImageJob.h"
#include "ProgressDisplay.h"

#include <mutex>

class ImageConsole final : public ImageJobObserver {
public:
    // from: the state the display starts in (log lines belong to moves, not to states).
    ImageConsole(ProgressDisplay& display, DownloadState from);

    void OnState(DownloadState state) override;
    void OnLogMessage(UINT id) override;
    void OnProgress(int percent) override;
    int AskGatewayDevice(GParameterDialogRecord& record) override;
    void OnWaiting(int secondsLeft) override;
    void OnException() override;

private:
    std::mutex m_lock; // the job's workers and the command's thread report alike
    ProgressDisplay& m_display;
    DownloadState m_state;
};

// The name a state is shown by ("connecting").
const char* ImageStateName(DownloadState state);
