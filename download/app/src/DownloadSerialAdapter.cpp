/*
 * Runs the serial transfer on the dialog's job and port in the thread locale's language, then
 * clears the running and busy flags and refreshes the display.
 */
#include "DownloadSerialAdapter.h"

#include "OsJob.h"

#include <platform/base.h>

void DownloadSerialAdapter::RunTransfer()
{
    COsJob& job = m_dialog.Job();
    job.SetLanguage(PRIMARYLANGID(LANGIDFROMLCID(GetThreadLocale())));
    job.TransferOnPort(m_dialog.PortName());
    m_dialog.SetTransferRunning(false);
    m_dialog.SetBusy(false);
    m_dialog.ShowData();
}

bool DownloadSerialAdapter::IsPortOpen() const
{
    return m_dialog.Job().TransferPortOpen();
}

void DownloadSerialAdapter::ClosePort()
{
    m_dialog.Job().CloseTransferPort();
}
