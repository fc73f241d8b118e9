// An observer that keeps everything a transfer reported, as short lines in order, for tests
// that check what the user would have seen.
#pragma once

#include "OsTransferReport.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class RecordingObserver : public OsTransferObserver {
public:
    void OnStatus(unsigned id, const std::string& text) override;
    void OnMessageBox(const OsTransferMessage& message) override;
    void OnPhase(OsTransferPhase phase) override;
    void OnIcon(OsTransferIcon icon, unsigned iconId) override;
    void OnProgress(const OsTransferProgress& progress) override;
    void OnDetail(const std::string& text) override;
    void OnFinished(OsTransferResult result) override;

    // "status 106", "box Download-Error: <text>", "phase flashing", "icon flash 146", "finished".
    std::vector<std::string> Events() const;
    std::vector<unsigned> StatusIds() const;
    std::vector<OsTransferMessage> MessageBoxes() const;
    std::vector<OsTransferProgress> Progress() const;
    std::vector<std::string> Details() const;
    std::string LastStatusText() const;

    // Runs on the transfer's thread when the phase is entered (to abort or look around then).
    std::function<void(OsTransferPhase)> onPhase;
    // Runs after each progress report.
    std::function<void(const OsTransferProgress&)> onProgress;

private:
    void Add(std::string event);

    mutable std::mutex m_lock;
    std::vector<std::string> m_events;
    std::vector<unsigned> m_statusIds;
    std::string m_lastStatus;
    std::vector<OsTransferMessage> m_boxes;
    std::vector<OsTransferProgress> m_progress;
    std::vector<std::string> m_details;
};

const char* PhaseName(OsTransferPhase phase);
