// What the dialog is told by a memory-card upload, for the tests: log ids (with the messages of
// each state change), "Exception!" as id 0, and the progress.
#pragma once

#include "CardUpload.h"
#include "CardUploadLog.h"

#include <vector>

class CardUploadRecorder final : public CardUploadObserver {
public:
    void SetState(DownloadState state) override
    {
        for (UINT id : CardTransitionMessages(m_state, state))
            logs.push_back(id);
        m_state = state;
    }
    void LogMessage(UINT id) override { logs.push_back(id); }
    void ShowException() override { logs.push_back(0); }
    void SetProgress(int percent) override { progress.push_back(percent); }

    std::vector<UINT> logs;
    std::vector<int> progress;

private:
    DownloadState m_state = DS_READY;
};
