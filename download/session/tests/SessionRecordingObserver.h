// An observer for the session's end-to-end tests: it keeps everything the session told and plays
// the user who chooses a device in the gateway's parameter dialog.
#pragma once

#include "SessionObserver.h"

#include <gateway/GUtil.h>
#include <gateway/wire.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Everything the session told, for the test to look at afterwards.
class RecordingObserver : public SessionObserver {
public:
    // Ids and texts are pushed together under one lock, so statusTexts[i] is the text that came
    // with statusIds[i].
    void OnStatus(UINT id, const std::string& text) override
    {
        std::lock_guard guard(lock_);
        statusIds.push_back(id);
        statusTexts.push_back(text);
    }
    void OnDeviceInfo(const std::string& text) override
    {
        std::lock_guard guard(lock_);
        deviceInfo.push_back(text);
    }
    // Only this method and OnFinished notify changed_, so WaitForPhase wakes for a new phase or
    // for the end of the session and for nothing else.
    void OnPhase(SessionPhase phase) override
    {
        std::lock_guard guard(lock_);
        phases.push_back(phase);
        changed_.notify_all();
    }
    void OnProgress(const SessionProgress& p) override
    {
        std::lock_guard guard(lock_);
        progress.push_back(p);
    }
    void OnErrorMessage(const std::string& text) override
    {
        std::lock_guard guard(lock_);
        errorMessages.push_back(text);
    }
    // whileChoosing runs before lock_ is taken, so a hook that calls back into the session, such
    // as an abort, can cause other callbacks here without blocking on the non-recursive mutex.
    // choices counts every call, cancelled or not; with no chosenDevice the dialog answers 0 and
    // leaves the record untouched.
    int ChooseDevice(GParameterDialogRecord& record) override
    {
        if (whileChoosing)
            whileChoosing();
        std::lock_guard guard(lock_);
        ++choices;
        if (!chosenDevice)
            return 0;
        // A confirmed choice copies the dialog's input to its output unchanged, puts the chosen
        // entry into the device slot and answers 1.
        record.out = record.in;
        *record.pDevice = DeviceDescription(*chosenDevice);
        return 1;
    }
    void OnSerialHandOver(const std::string& port) override
    {
        std::lock_guard guard(lock_);
        handOvers.push_back(port);
    }
    void OnFinished(const SessionOutcome& o) override
    {
        std::lock_guard guard(lock_);
        outcome = o;
        finished = true;
        changed_.notify_all();
    }

    // Also drops chosenDevice and whileChoosing, so after a reset the dialog is cancelled again
    // until a test sets them.
    void Reset()
    {
        std::lock_guard guard(lock_);
        statusIds.clear();
        statusTexts.clear();
        deviceInfo.clear();
        phases.clear();
        progress.clear();
        errorMessages.clear();
        handOvers.clear();
        chosenDevice.reset();
        whileChoosing = nullptr;
        choices = 0;
        outcome = {};
        finished = false;
    }

    // True only if the phase was seen and the session had not finished when the wait returned. A
    // timeout gives false, and so does a session that ends before the phase or even after reaching
    // it. For example, a login refused before ReadingInfo wakes the wait through finished and
    // returns false.
    bool WaitForPhase(SessionPhase phase, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, limit, [&] {
            return std::find(phases.begin(), phases.end(), phase) != phases.end() || finished;
        }) && !finished;
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<UINT> statusIds;
    std::vector<std::string> statusTexts;
    std::vector<std::string> deviceInfo;
    std::vector<SessionPhase> phases;
    std::vector<SessionProgress> progress;
    std::vector<std::string> errorMessages;
    std::vector<std::string> handOvers;
    std::optional<gateway::wire::DeviceRecord> chosenDevice; // none: the parameter dialog is cancelled
    std::function<void()> whileChoosing; // runs while the user would choose
    int choices = 0;
    SessionOutcome outcome;
    bool finished = false;
};
