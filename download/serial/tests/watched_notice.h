// A FlashNotice stand-in for tests: a real process ("sleep 60") that would outlive the flash
// phase unless the transfer ends it; records whether it ran and how often it was ended.
#pragma once

#include "OsTransferFlashNotice.h"

#include <csignal>
#include <sys/types.h>

class WatchedNotice : public FlashNoticeLauncher {
public:
    void Show() override
    {
        m_process.Show();
        pid = m_process.ProcessId();
        runningWhenShown = pid != 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
        ++shows;
    }
    void End() override
    {
        m_process.End();
        ++ends;
    }
    // The process is gone (ended and reaped).
    bool Gone() const { return pid != 0 && ::kill(static_cast<pid_t>(pid), 0) == -1; }

    DWORD pid = 0;
    bool runningWhenShown = false;
    int shows = 0;
    int ends = 0;

private:
    FlashNoticeProcess m_process{ "sleep 60" };
};
