/*
 * Collects the English log lines of a download for tests. LogMessage adds one text, and SetState
 * adds the texts of the Log actions for the move from the last state seen. Every member takes one
 * mutex, so the download thread and the test can call them at the same time. The constants are the
 * line sequences the tests expect.
 */
#include "log_lines.h"

#include "LogTexts.h"
#include "StateTransitions.h"

#include <platform/base.h>

const Lines kDone{ "Device communication is up.", "Downloading now ....",
    "Flash erasing and programming. Please be patient.", "Disconnecting ...", "Download successfully done.",
    "Ready for image download." };
const Lines kNoConnection{ "Initiate device communication failed.", "Download aborted." };
const Lines kHeaderRefused{ "Device communication is up.", "Initiate device communication failed.",
    "Download aborted." };
const Lines kDataFailed{ "Device communication is up.", "Downloading now ....",
    "Data transfer aborted. Checksum or link error.", "Download aborted." };

void LogLines::SetState(int state)
{
    std::lock_guard guard(m_lock);
    // The transition is looked up from the old state, so m_state is updated only after its actions
    // are logged.
    for (const TransitionAction& action : TransitionActions(m_state, static_cast<DownloadState>(state))) {
        if (action.kind == TransitionAction::Kind::Log)
            Add(action.value);
    }
    m_state = static_cast<DownloadState>(state);
}

void LogLines::LogMessage(unsigned id)
{
    std::lock_guard guard(m_lock);
    Add(id);
}

void LogLines::SetProgress(int percent)
{
    std::lock_guard guard(m_lock);
    m_progress = percent;
}

Lines LogLines::Read() const
{
    std::lock_guard guard(m_lock);
    return m_lines;
}

int LogLines::LastProgress() const
{
    std::lock_guard guard(m_lock);
    return m_progress;
}

void LogLines::Add(unsigned id)
{
    const char* text = LogText(id, LANG_ENGLISH);
    // An id with no English text still shows up as "#" followed by its number, for example "#42",
    // rather than being dropped.
    m_lines.push_back(text != nullptr ? text : "#" + std::to_string(id));
}
