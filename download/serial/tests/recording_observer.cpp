/*
 * Records every observer callback of a transfer into mutex-guarded lists, so a test thread can
 * read them while or after the transfer runs. Status, message box, phase, icon and finish
 * callbacks each append one short line to a single ordered event list. Status, boxes, progress and
 * details also keep typed copies, and progress and detail reports add no event line. The onPhase
 * and onProgress hooks run after recording and outside the lock, so a hook may call the getters or
 * abort the transfer. Each getter returns a copy taken under the lock.
 */
#include "recording_observer.h"

// Values that match no case fall through the switch and come back as "?".
const char* PhaseName(OsTransferPhase phase)
{
    switch (phase) {
    case OsTransferPhase::OpeningPort:
        return "opening";
    case OsTransferPhase::WaitingForLoader:
        return "waiting";
    case OsTransferPhase::SendingRecords:
        return "sending";
    case OsTransferPhase::Flashing:
        return "flashing";
    case OsTransferPhase::Ended:
        return "ended";
    }
    return "?";
}

void RecordingObserver::Add(std::string event)
{
    // Add locks by itself, so callers must have released m_lock first: std::mutex is not
    // recursive, and locking it twice on one thread would deadlock.
    std::lock_guard lock(m_lock);
    m_events.push_back(std::move(event));
}

void RecordingObserver::OnStatus(unsigned id, const std::string& text)
{
    {
        std::lock_guard lock(m_lock);
        m_statusIds.push_back(id);
        // Only the latest text is kept; earlier status texts survive only as their ids in
        // m_statusIds.
        m_lastStatus = text;
    }
    Add("status " + std::to_string(id));
}

void RecordingObserver::OnMessageBox(const OsTransferMessage& message)
{
    {
        std::lock_guard lock(m_lock);
        m_boxes.push_back(message);
    }
    Add("box " + message.caption + ": " + message.text);
}

void RecordingObserver::OnPhase(OsTransferPhase phase)
{
    // The line is added before the hook runs, so a hook that reads Events already sees the phase
    // it was called for.
    Add(std::string("phase ") + PhaseName(phase));
    if (onPhase)
        onPhase(phase);
}

void RecordingObserver::OnIcon(OsTransferIcon icon, unsigned iconId)
{
    // Every icon other than Download is written as "flash".
    Add(std::string("icon ") + (icon == OsTransferIcon::Download ? "download " : "flash ")
        + std::to_string(iconId));
}

void RecordingObserver::OnProgress(const OsTransferProgress& progress)
{
    {
        std::lock_guard lock(m_lock);
        m_progress.push_back(progress);
    }
    // Progress adds no event line, so the event list holds no line per record.
    if (onProgress)
        onProgress(progress);
}

void RecordingObserver::OnDetail(const std::string& text)
{
    std::lock_guard lock(m_lock);
    m_details.push_back(text);
}

void RecordingObserver::OnFinished(OsTransferResult result)
{
    Add(std::string("finished ") + OsTransferResultName(result));
}

std::vector<std::string> RecordingObserver::Events() const
{
    std::lock_guard lock(m_lock);
    return m_events;
}

std::vector<unsigned> RecordingObserver::StatusIds() const
{
    std::lock_guard lock(m_lock);
    return m_statusIds;
}

std::vector<OsTransferMessage> RecordingObserver::MessageBoxes() const
{
    std::lock_guard lock(m_lock);
    return m_boxes;
}

std::vector<OsTransferProgress> RecordingObserver::Progress() const
{
    std::lock_guard lock(m_lock);
    return m_progress;
}

std::vector<std::string> RecordingObserver::Details() const
{
    std::lock_guard lock(m_lock);
    return m_details;
}

std::string RecordingObserver::LastStatusText() const
{
    std::lock_guard lock(m_lock);
    return m_lastStatus;
}
