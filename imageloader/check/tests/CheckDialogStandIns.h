// What stands in for the download dialog around a hardware check in the end-to-end tests: the
// dialog's log and state lines, and the user who answers the gateway parameter dialog.
#pragma once

#include "HardwareCheck.h"

#include <gateway/parameter_dialog.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

inline HWND const kDialogWindow = reinterpret_cast<HWND>(0x3733);

// What the dialog would show: log ids and states, in order.
class RecordingDialog : public HardwareCheckReporter {
public:
    void SetState(DownloadState state) override
    {
        std::lock_guard lock(m_lock);
        states.push_back(state);
    }
    void LogMessage(UINT id) override
    {
        std::lock_guard lock(m_lock);
        logs.push_back(id);
    }
    std::vector<UINT> Logs()
    {
        std::lock_guard lock(m_lock);
        return logs;
    }
    std::vector<DownloadState> States()
    {
        std::lock_guard lock(m_lock);
        return states;
    }

private:
    std::mutex m_lock;
    std::vector<UINT> logs;
    std::vector<DownloadState> states;
};

// The user in the gateway parameter dialog: confirms the shown gateway and picks a device.
class ParameterDialogUser {
public:
    explicit ParameterDialogUser(const std::string& device, bool confirm = true)
    {
        gateway::SetParameterDialogHandler(
            [this, device, confirm](HWND owner, GParameterDialogRecord* record) {
                ++shown;
                title = record->pszTitle ? record->pszTitle : "";
                EXPECT_EQ(owner, kDialogWindow);
                if (!confirm)
                    return 0;
                DeviceTable table;
                std::string error;
                if (!gateway::LoadDeviceTable(record->in, table, error)) {
                    record->out = record->in; // OK pressed without a table to choose from
                    return 1;
                }
                for (int i = 0; i < table.GetCount(); ++i) {
                    if (device == table.GetDevice(i)->GetName())
                        return gateway::AcceptParameterDialog(*record, record->in, table, i) ? 1 : 0;
                }
                return 0;
            });
    }
    ~ParameterDialogUser() { gateway::SetParameterDialogHandler(nullptr); }
    int shown = 0;
    std::string title;
};
