// What the dialog's OS job tells, shown in the dialog at once: the status line, message boxes,
// the device information, the progress bar, the two indicators, the wait cursor and the
// command enabling. During the serial transfer the dialog's thread is held, so each change
// repaints the window itself.
#include "DownloadDlg.h"

#include <gateway/GClient.h>
#include <platform/base.h>

#include <cstdio>

namespace {

const char* ProgramCaption()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "Download";
}

UINT BoxIcon(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Information:
        return MB_ICONINFORMATION;
    case MessageBoxIcon::Error:
        return MB_ICONERROR;
    case MessageBoxIcon::Exclamation:
        break;
    }
    return MB_ICONEXCLAMATION;
}

} // namespace

void COsDownloadDlg::OnMessage(const OsJobMessage& message)
{
    switch (message.kind) {
    case OsJobMessageKind::Status:
        SetStatusText(message.text);
        ShowData();
        // Without a pump the new text would appear only after the flash phase, the very time
        // it warns of.
        if (m_jobState == OsJobState::Transfer)
            CMyProgress::PumpPaints();
        break;
    case OsJobMessageKind::Box: {
        const std::string caption = message.caption.empty() ? ProgramCaption() : message.caption;
        MessageBoxA(m_hWnd, message.text.c_str(), caption.c_str(), MB_OK | BoxIcon(message.icon));
        break;
    }
    case OsJobMessageKind::DeviceInfo:
        SetDeviceInfoText(message.text);
        break;
    case OsJobMessageKind::Detail:
        // What lies behind a failure, for whoever watches the program's output.
        std::fprintf(stderr, "Download: %s\n", message.text.c_str());
        break;
    }
}

void COsDownloadDlg::OnProgress(const OsJobProgress& progress)
{
    if (m_jobState == OsJobState::Transfer) {
        // The range is set when the records start; every step repaints at once.
        if (progress.barPosition == 0) {
            m_progress.SetRange(0, progress.barUpper);
            m_progress.SetStep(1);
        }
        m_progress.SetPos(progress.barPosition, TRUE);
        return;
    }
    m_progress.SetRange(0, progress.barUpper);
    m_progress.SetStep(1);
    m_progress.SetPos(progress.barPosition);
}

int COsDownloadDlg::Ask(const OsJobAsk& ask)
{
    if (ask.question == OsJobQuestion::ChooseGatewayDevice)
        return ask.record != nullptr ? GClientParameterDialog(m_hWnd, ask.record) : 0;
    if (ask.findings == nullptr)
        return 0;
    // The records are sent as they decode, and the boot loader acknowledges the sum of what it
    // received, so a damaged line would be flashed unnoticed; the user hears of it first.
    const HexFileCheck check = ask.findings->FirstFault();
    std::string text = "The file is not a valid Intel HEX file:\r\n";
    if (check.line != 0)
        text += "line " + std::to_string(check.line) + ": ";
    text += HexFaultText(check.fault);
    text += ".\r\nIts records are sent to the controller as they read.";
    MessageBox(text.c_str(), ProgramCaption(), MB_OK | MB_ICONWARNING);
    return 1;
}

void COsDownloadDlg::OnSessionPhase(SessionPhase phase)
{
    if (phase == SessionPhase::CardTransfer)
        ShowWaitCursor(true);
}

void COsDownloadDlg::OnTransferPhase(OsTransferPhase phase)
{
    switch (phase) {
    case OsTransferPhase::WaitingForLoader:
        // Every command is blocked from here to the end of the transfer.
        SetTransferRunning(true);
        ShowData();
        break;
    case OsTransferPhase::Flashing:
        ShowWaitCursor(true);
        break;
    case OsTransferPhase::Ended:
        ShowWaitCursor(false);
        break;
    case OsTransferPhase::OpeningPort:
    case OsTransferPhase::SendingRecords:
        break;
    }
}

void COsDownloadDlg::OnIcon(OsTransferIcon icon, unsigned iconId)
{
    const auto picture = static_cast<StatusIcon>(iconId);
    if (icon == OsTransferIcon::Download)
        SetDownloadIcon(picture);
    else
        SetFlashIcon(picture);
    CMyProgress::PumpPaints();
}

void COsDownloadDlg::OnDevice(const std::string& name, const std::string& osVersion)
{
    SetDeviceName(name);
    SetDeviceOsVersion(osVersion);
}
