#include "DownloadSessionAdapter.h"

#include "MyProgress.h"
#include "SessionTexts.h"

#include <gateway/window_layer.h>
#include <platform/base.h>
#include <platform/framework.h>
#include <platform/ui.h>

namespace {

// Counts a call into the machine for as long as it runs.
class MachineCall {
public:
    explicit MachineCall(int& calls)
        : m_calls(calls)
    {
        ++m_calls;
    }
    ~MachineCall() { --m_calls; }
    MachineCall(const MachineCall&) = delete;
    MachineCall& operator=(const MachineCall&) = delete;

private:
    int& m_calls;
};

const char* MessageCaption()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "Download";
}

} // namespace

DownloadSessionAdapter::DownloadSessionAdapter(DownloadDialogAccess& dialog)
    : m_dialog(dialog)
{
    // The session asks for the gateway in the parameter window and reports by posted messages.
    gateway::UseWindowLayer();
}

DownloadSessionAdapter::~DownloadSessionAdapter()
{
    // The dialog closes the session when its window goes; this only lets go of the gateway.
    if (m_machine)
        m_machine->Abort();
}

WORD DownloadSessionAdapter::Language() const
{
    return PRIMARYLANGID(LANGIDFROMLCID(GetThreadLocale()));
}

bool DownloadSessionAdapter::Lookup(bool tcpAllowed)
{
    const LookupResult result = LookupDevice(m_selection, tcpAllowed, *this);
    if (result == LookupResult::Found) {
        if (!tcpAllowed)
            m_dialog.SetPortName(m_selection.portName);
        return true;
    }
    if (result == LookupResult::NotUsable)
        m_dialog.SetStatusText(SessionText(IDS_SESSION_RS232_ONLY, Language()));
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
    // only be left over here when it never finished; it goes quietly, the dialog stays busy.
    // One that is still inside a call (a message box of its hand-over) cannot go: refused.
    if (m_nMachineCalls > 0) {
        m_dialog.SetBusy(false);
        return false;
    }
    if (m_machine) {
        ArmTimer(0);
        m_machine->Abort();
        m_machine.reset();
    }
    SessionRequest request;
    request.mode = mode;
    request.window = m_dialog.Window();
    request.targetTypeText = m_dialog.FileTargetTypeText();
    request.cardFilePath = mode == SessionMode::MemoryCard ? m_dialog.CardFilePath() : std::string();
    request.language = Language();
    m_mode = mode;
    // The waits after the update command hold the dialog's thread, as they always have.
    SessionObserver& observer = *this;
    m_machine = std::make_unique<SessionMachine>(m_selection, request, observer, [](DWORD platformMs) {
        Sleep(platformMs);
        return true;
    });
    bool connected = false;
    {
        MachineCall call(m_nMachineCalls);
        connected = m_machine->Connect();
    }
    AfterMachineCall();
    return connected;
}

void DownloadSessionAdapter::OnTimer(UINT_PTR id)
{
    if (id != kGatewayTimerId || !m_machine || m_nMachineCalls > 0)
        return;
    {
        MachineCall call(m_nMachineCalls);
        m_machine->OnTimer();
    }
    AfterMachineCall();
}

void DownloadSessionAdapter::OnNotification(WPARAM kind, LPARAM size)
{
    if (!m_machine || m_nMachineCalls > 0)
        return;
    {
        MachineCall call(m_nMachineCalls);
        m_machine->OnNotification(kind, size);
    }
    AfterMachineCall();
}

void DownloadSessionAdapter::Close()
{
    ArmTimer(0);
    if (m_machine) {
        {
            MachineCall call(m_nMachineCalls);
            m_machine->Abort();
        }
        AfterMachineCall();
    } else {
        GClientDisconnectGateway();
    }
    m_dialog.SetBusy(false);
}

void DownloadSessionAdapter::AfterMachineCall()
{
    if (!m_machine || m_nMachineCalls > 0)
        return;
    if (!m_machine->Finished()) {
        ArmTimer(m_machine->TimerPeriod());
        return;
    }
    ArmTimer(0);
    const SessionOutcome outcome = m_machine->Outcome();
    m_machine.reset();
    Finished(outcome, m_mode);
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

// ---- What the session tells ------------------------------------------------------------------

void DownloadSessionAdapter::OnStatus(UINT, const std::string& text)
{
    m_dialog.SetStatusText(text);
    m_dialog.ShowData();
}

void DownloadSessionAdapter::OnDeviceInfo(const std::string& text)
{
    m_dialog.SetDeviceInfoText(text);
    if (m_machine) {
        const SessionOutcome known = m_machine->Outcome();
        m_dialog.SetDeviceName(known.deviceName);
        m_dialog.SetDeviceOsVersion(known.deviceOsVersion);
    }
}

void DownloadSessionAdapter::OnPhase(SessionPhase phase)
{
    if (phase == SessionPhase::CardTransfer)
        m_dialog.ShowWaitCursor(true);
}

void DownloadSessionAdapter::OnProgress(const SessionProgress& progress)
{
    CMyProgress& bar = m_dialog.Progress();
    bar.SetRange(0, static_cast<int>(progress.range));
    bar.SetStep(1);
    bar.SetPos(static_cast<int>(progress.position));
}

void DownloadSessionAdapter::OnErrorMessage(const std::string& text)
{
    MessageBoxA(m_dialog.Window(), text.c_str(), MessageCaption(), MB_OK | MB_ICONERROR);
}

int DownloadSessionAdapter::ChooseDevice(GParameterDialogRecord& record)
{
    return GClientParameterDialog(m_dialog.Window(), &record);
}

void DownloadSessionAdapter::OnSerialHandOver(const std::string& portName)
{
    // The gateway connection is closed: no tick of its timer may come during the transfer.
    ArmTimer(0);
    m_dialog.SetPortName(portName);
    m_dialog.SetBusy(true);
    m_dialog.StartSerialTransfer();
}
