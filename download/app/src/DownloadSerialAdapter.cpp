#include "DownloadSerialAdapter.h"

#include "MyProgress.h"
#include "OsImage.h"

#include <platform/base.h>
#include <platform/framework.h>
#include <platform/ui.h>

#include <cstdio>

namespace {

const char* ProgramCaption()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "Download";
}

} // namespace

DownloadSerialAdapter::DownloadSerialAdapter(DownloadDialogAccess& dialog)
    : m_dialog(dialog)
    , m_transfer(*this, this)
{
}

void DownloadSerialAdapter::RunTransfer()
{
    m_transfer.SetLanguage(PRIMARYLANGID(LANGIDFROMLCID(GetThreadLocale())));
    m_transfer.SetPortName(m_dialog.PortName());
    m_transfer.RunTransfer(m_dialog.Image(), m_dialog.FileTargetType());
}

bool DownloadSerialAdapter::IsPortOpen() const
{
    return m_transfer.IsPortOpen();
}

void DownloadSerialAdapter::ClosePort()
{
    m_transfer.ClosePort();
}

void DownloadSerialAdapter::OnStatus(unsigned, const std::string& text)
{
    m_dialog.SetStatusText(text);
    m_dialog.ShowData();
    // The transfer holds the dialog's thread: without a pump the new text would appear only
    // after the flash phase, the very time it warns of.
    CMyProgress::PumpPaints();
}

void DownloadSerialAdapter::OnMessageBox(const OsTransferMessage& message)
{
    const UINT icon = message.icon == MessageBoxIcon::Information ? MB_ICONINFORMATION : MB_ICONEXCLAMATION;
    const std::string caption = message.caption.empty() ? ProgramCaption() : message.caption;
    MessageBoxA(m_dialog.Window(), message.text.c_str(), caption.c_str(), MB_OK | icon);
}

void DownloadSerialAdapter::OnPhase(OsTransferPhase phase)
{
    switch (phase) {
    case OsTransferPhase::WaitingForLoader:
        // Every command is blocked from here to the end of the transfer.
        m_dialog.SetTransferRunning(true);
        m_dialog.ShowData();
        break;
    case OsTransferPhase::Flashing:
        m_dialog.ShowWaitCursor(true);
        break;
    case OsTransferPhase::Ended:
        m_dialog.ShowWaitCursor(false);
        break;
    case OsTransferPhase::OpeningPort:
    case OsTransferPhase::SendingRecords:
        break;
    }
}

void DownloadSerialAdapter::OnIcon(OsTransferIcon icon, unsigned iconId)
{
    const auto picture = static_cast<StatusIcon>(iconId);
    if (icon == OsTransferIcon::Download)
        m_dialog.SetDownloadIcon(picture);
    else
        m_dialog.SetFlashIcon(picture);
    CMyProgress::PumpPaints();
}

void DownloadSerialAdapter::OnProgress(const OsTransferProgress& progress)
{
    // The dialog's thread is held by the transfer: every change repaints the window at once.
    CMyProgress& bar = m_dialog.Progress();
    if (progress.barPosition == 0) {
        bar.SetRange(0, progress.barUpper);
        bar.SetStep(1);
    }
    bar.SetPos(progress.barPosition, TRUE);
}

void DownloadSerialAdapter::OnDetail(const std::string& text)
{
    // What lies behind a failure, for whoever watches the program's output.
    std::fprintf(stderr, "Download: %s\n", text.c_str());
}

void DownloadSerialAdapter::OnFinished(OsTransferResult)
{
    m_dialog.SetTransferRunning(false);
    m_dialog.SetBusy(false);
    m_dialog.ShowData();
}

void DownloadSerialAdapter::Show()
{
    m_dialog.StartFlashNotice();
}

void DownloadSerialAdapter::End()
{
    m_dialog.EndFlashNotice();
}
