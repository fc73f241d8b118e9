/*
 * Passes the image job's observer calls to a ProgressDisplay under one mutex, so reports from the
 * job's workers and from the command's thread never interleave. The transition table, keyed by the
 * previous and the new state, turns state changes into log lines and full-progress marks. The
 * gateway's device question is answered from the gateway's own device table without asking the
 * user.
 */
#include "ImageConsole.h"

#include "StateTransitions.h"

#include <gateway/parameter_dialog.h>

const char* ImageStateName(DownloadState state)
{
    switch (state) {
    case DS_START:
        return "start";
    case DS_IDLE:
        return "idle";
    case DS_HWCHECK:
        return "hardware-check";
    case DS_READING:
        return "reading";
    case DS_READ:
        return "read";
    case DS_COMPRESSING:
        return "compressing";
    case DS_COMPRESSED:
        return "compressed";
    case DS_READY:
        return "ready";
    case DS_CARD_RUNNING:
        return "card-upload";
    case DS_CARD_DONE:
        return "card-done";
    case DS_CONNECTING:
        return "connecting";
    case DS_DOWNLOADING:
        return "downloading";
    case DS_DOWNLOAD_DONE:
        return "download-done";
    }
    // Reached for any value outside the listed states.
    return "unknown";
}

ImageConsole::ImageConsole(ProgressDisplay& display, DownloadState from)
    : m_display(display)
    , m_state(from)
{
}

void ImageConsole::OnState(DownloadState state)
{
    std::lock_guard lock(m_lock);
    m_display.State(ImageStateName(state));
    // The actions belong to the move, so they are looked up before m_state is overwritten;
    // updating it first would look up a move from the new state to itself.
    for (const TransitionAction& action : TransitionActions(m_state, state)) {
        if (action.kind == TransitionAction::Kind::Log)
            m_display.Log(action.value);
        else if (action.kind == TransitionAction::Kind::FullProgress)
            m_display.Progress(100);
    }
    m_state = state;
}

void ImageConsole::OnLogMessage(UINT id)
{
    std::lock_guard lock(m_lock);
    m_display.Log(id);
}

void ImageConsole::OnProgress(int percent)
{
    std::lock_guard lock(m_lock);
    m_display.Progress(percent);
}

void ImageConsole::OnWaiting(int secondsLeft)
{
    std::lock_guard lock(m_lock);
    m_display.Countdown(kWaitingForBootLoader, secondsLeft);
}

void ImageConsole::OnException()
{
    std::lock_guard lock(m_lock);
    m_display.Note("Exception!");
}

int ImageConsole::AskGatewayDevice(GParameterDialogRecord& record)
{
    DeviceTable table;
    std::string error;
    // An unreachable gateway or an empty table: the connect that follows reports it.
    if (!gateway::LoadDeviceTable(record.in, table, error)) {
        record.out = record.in;
        return 1;
    }
    const int index
        = gateway::InitialSelection(table, record.pDevice ? *record.pDevice : DeviceDescription());
    // When no entry is selected or the dialog answer is not accepted, the request itself goes back
    // as the answer, as on a failed load.
    if (index < 0 || !gateway::AcceptParameterDialog(record, record.in, table, index)) {
        record.out = record.in;
        return 1;
    }
    return 1;
}
