/*
 * Runs the start in a fixed order, and each failure returns before the next step: device
 * selection, thread creation, connect, then state and login.
 */
#include "CheckStart.h"

namespace {

enum : UINT {
    kLogInternalError = 119,
    kLogConnectFailed = 134,
    kLogActiveConnection = 147,
    kLogPleaseLogout = 148
};

} // namespace

CheckStart StartHardwareCheck(CHardwareCheck& check, CCheckThread& thread, HardwareCheckReporter& reporter,
    HWND window, const std::string& imagePath, const ParameterDialogAnswer& answer)
{
    // Any other result, SELECT_CANCELLED included, ends quietly as Cancelled.
    switch (check.SelectDevice(window, answer)) {
    case SELECT_ACTIVE_CONNECTION:
        reporter.LogMessage(kLogActiveConnection);
        reporter.LogMessage(kLogPleaseLogout);
        return CheckStart::ActiveConnection;
    case SELECT_CHOSEN:
        break;
    default:
        return CheckStart::Cancelled;
    }
    if (!thread.Create(check, reporter)) {
        reporter.LogMessage(kLogInternalError);
        return CheckStart::ThreadFailed;
    }
    // The suspended thread already exists, so after a failed connect it is still resumed, with the
    // check marked not running, and ends by itself.
    if (!check.Connect(window)) {
        reporter.LogMessage(kLogConnectFailed);
        check.MarkNotRunning();
        thread.Resume();
        return CheckStart::NoConnection;
    }
    // The state and the login come before Resume, so the thread's first poll finds the check
    // running.
    reporter.SetState(DS_HWCHECK);
    check.Begin(imagePath);
    thread.Resume();
    return CheckStart::Running;
}
