// The start of a check as "Download to PLC" performs it: device selection, the check thread
// created suspended, connect, login, and the log lines of each way it can fail. Shared by the
// download dialog and the command-line tool so that both decide and log alike.
#pragma once

#include "HardwareCheck.h"
#include "HardwareCheckThread.h"

#include <string>

enum class CheckStart {
    Cancelled, // the user cancelled the gateway parameter dialog: nothing logged
    ActiveConnection, // logged 147 and 148
    ThreadFailed, // logged 119
    NoConnection, // logged 134; the thread was let run and ends with CHECK_NOT_STARTED
    Running, // state DS_HWCHECK, login issued, thread running: watch its exit code
};

// window receives the channel's WM_GATEWAY_NOTIFY; its handler calls check.OnGatewayNotify.
// answer, when given, stands in for the gateway's parameter dialog.
CheckStart StartHardwareCheck(CHardwareCheck& check, CCheckThread& thread, HardwareCheckReporter& reporter,
    HWND window, const std::string& imagePath, const ParameterDialogAnswer& answer = {});
