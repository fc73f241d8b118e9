#include "DownloadSessionAdapter.h"

#include "OsJob.h"

#include <gateway/window_layer.h>
#include <platform/base.h>
#include <platform/ui.h>

namespace {

// Counts a step for as long as it runs.
class SessionCall {
public:
    explicit SessionCall(int& calls)
        : m_calls(calls)
    {
        ++m_calls;
    }
    ~SessionCall() { --m_calls; }
    SessionCall(const SessionCall&) = delete;
    SessionCall& operator=(const SessionCall&) = delete;

private:
    int& m_calls;
};

} // namespace

DownloadSessionAdapter::DownloadSessionAdapter(DownloadDialogAccess& dialog)
    : m_dialog(dialog)
{
    // The session asks for the gateway in the parameter window and reports by posted messages.
    gateway::UseWindowLayer();
}

COsJob& DownloadSessionAdapter::Job()
{
    COsJob& job = m_dialog.Job();
    job.SetLanguage(PRIMARYLANGID(LANGIDFROMLCID(GetThreadLocale())));
    return job;
}

bool DownloadSessionAdapter::Lookup(bool tcpAllowed)
{
    COsJob& job = Job();
    if (job.LookUpDevice(tcpAllowed) == LookupResult::Found) {
        if (!tcpAllowed)
            m_dialog.SetPortName(job.Selection().portName);
        return true;
    }
    m_dialog.SetBusy(false);
    m_dialog.ShowData();
    return false;
}

bool DownloadSessionAdapter::ConnectDevicePath()
{
    return Connect(SessionMode::Device);
}

bool DownloadSessionAdapter::ConnectCardPath()
{
    return Connect(SessionMode::MemoryCard);
}

bool DownloadSessionAdapter::Connect(SessionMode mode)
{
    // One session at a time. The commands are disabled while one runs, so an earlier one can
    // only be left over here when it never finished; the job lets it go quietly. One that is
    // still inside a step (a message box of its hand-over) cannot go: refused.
    if (m_nSessionCalls > 0) {
        m_dialog.SetBusy(false);
        return false;
    }
    ArmTimer(0);
    m_mode = mode;
    bool connected = false;
    {
        SessionCall call(m_nSessionCalls);
        // The waits after the update command hold the dialog's thread, as they always have.
        connected = Job().ConnectSession(
            mode, m_dialog.Window(),
            [](DWORD platformMs) {
                Sleep(platformMs);
                return true;
            },
            [this](const std::string& port) {
                // The gateway connection is closed: no tick of its timer may come during the transfer.
                ArmTimer(0);
                m_dialog.SetPortName(port);
                m_dialog.SetBusy(true);
                m_dialog.StartSerialTransfer();
            });
    }
    AfterSessionCall();
    return connected;
}

void DownloadSessionAdapter::OnTimer(UINT_PTR id)
{
    if (id != kGatewayTimerId || m_nSessionCalls > 0)
        return;
    {
        SessionCall call(m_nSessionCalls);
        Job().SessionTimer();
    }
    AfterSessionCall();
}

void DownloadSessionAdapter::OnNotification(WPARAM kind, LPARAM size)
{
    if (m_nSessionCalls > 0)
        return;
    {
        SessionCall call(m_nSessionCalls);
        Job().SessionNotification(kind, size);
    }
    AfterSessionCall();
}

void DownloadSessionAdapter::Close()
{
    ArmTimer(0);
    {
        SessionCall call(m_nSessionCalls);
        Job().AbortSession();
    }
    AfterSessionCall();
    m_dialog.SetBusy(false);
}

void DownloadSessionAdapter::AfterSessionCall()
{
    if (m_nSessionCalls > 0)
        return;
    COsJob& job = m_dialog.Job();
    const std::optional<SessionOutcome> outcome = job.TakeFinishedSession();
    if (!outcome) {
        ArmTimer(job.SessionTimerPeriod());
        return;
    }
    ArmTimer(0);
    Finished(*outcome, m_mode);
}

void DownloadSessionAdapter::ArmTimer(DWORD periodMs)
{
    HWND window = m_dialog.Window();
    if (periodMs == m_dwArmedPeriod || window == nullptr)
        return;
    if (periodMs == 0)
        KillTimer(window, kGatewayTimerId);
    else
        SetTimer(window, kGatewayTimerId, periodMs, nullptr);
    m_dwArmedPeriod = periodMs;
}

void DownloadSessionAdapter::Finished(const SessionOutcome& outcome, SessionMode mode)
{
    if (mode == SessionMode::MemoryCard) {
        // The card file is written for one transfer only, whatever its end.
        m_dialog.DeleteCardFile();
        m_dialog.ShowWaitCursor(false);
        if (outcome.result == SessionResult::CardStored)
            m_dialog.SetDownloadIcon(StatusIcon::Done);
        else if (outcome.result == SessionResult::CardRefused)
            m_dialog.SetDownloadIcon(StatusIcon::Failed);
    }
    // The serial transfer has cleared both itself by the time a hand-over comes back.
    m_dialog.SetTransferRunning(false);
    m_dialog.SetBusy(false);
    m_dialog.ShowData();
}
