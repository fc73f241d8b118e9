// image-to-plc: the "Download to PLC" road of the image loader without its window: read (and
// compress) the image, optionally the hardware check through the gateway, then the serial
// download to the boot loader, with the program's own log lines and states.
#include "CheckNotificationQueue.h"
#include "CheckStart.h"
#include "Commands.h"
#include "ImageFile.h"
#include "StateTransitions.h"
#include "Transfer.h"

#include <gateway/parameter_dialog.h>
#include <platform/base.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Stands in for the dialog's window as the receiver of the channel's notifications.
HWND const kConsoleWindow = reinterpret_cast<HWND>(0xC0A5);

// Follows the workflow's states as the dialog does and prints the log lines its transitions
// write. Called from the check thread and the main thread.
class ConsoleWorkflow final : public TransferReporter, public HardwareCheckReporter {
public:
    explicit ConsoleWorkflow(ProgressDisplay& display)
        : m_display(display)
    {
    }

    void SetState(DownloadState state) override
    {
        std::lock_guard lock(m_lock);
        for (const TransitionAction& action : TransitionActions(m_state, state)) {
            if (action.kind == TransitionAction::Kind::Log)
                m_display.Log(action.value);
        }
        m_state = state;
        if (state == DS_DOWNLOAD_DONE)
            m_bDone = true;
        m_changed.notify_all();
    }
    void SetState(int state) override { SetState(static_cast<DownloadState>(state)); }
    void LogMessage(UINT id) override
    {
        std::lock_guard lock(m_lock);
        m_display.Log(id);
    }
    void SetProgress(int percent) override
    {
        std::lock_guard lock(m_lock);
        m_display.Progress(percent);
    }

    DownloadState State()
    {
        std::lock_guard lock(m_lock);
        return m_state;
    }
    bool DownloadDone()
    {
        std::lock_guard lock(m_lock);
        return m_bDone;
    }
    // Waits up to platformMs while the state is `state`; true when it changed meanwhile.
    bool WaitWhile(DownloadState state, DWORD platformMs)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ScaledMilliseconds(platformMs)),
            [&] { return m_state != state; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    ProgressDisplay& m_display;
    DownloadState m_state = DS_START;
    bool m_bDone = false;
};

// Reads the image as the dialog's Open does; false after the failure was logged.
bool PrepareImage(CImageFile& image, const std::string& path, ConsoleWorkflow& workflow)
{
    image.SetPath(path);
    workflow.SetState(DS_READING);
    if (!image.Load()) {
        workflow.SetState(DS_IDLE);
        return false;
    }
    workflow.SetState(DS_READ);
    if (IsCompressedImagePath(path)) {
        if (!image.ParseNbk()) {
            workflow.SetState(DS_IDLE);
            return false;
        }
        workflow.SetState(DS_READY);
        return true;
    }
    workflow.SetState(DS_COMPRESSING);
    if (!image.Compress()) {
        workflow.SetState(DS_IDLE);
        return false;
    }
    workflow.SetState(DS_COMPRESSED);
    workflow.SetState(DS_READY);
    return true;
}

// Without a window the gateway's parameter dialog is answered here: the given gateway and the
// device it would select first.
int AnswerParameterDialog(HWND, GParameterDialogRecord* record)
{
    DeviceTable table;
    std::string error;
    if (!gateway::LoadDeviceTable(record->in, table, error)) {
        record->out = record->in;
        return 1; // the connect that follows reports the unreachable gateway
    }
    const int index
        = gateway::InitialSelection(table, record->pDevice ? *record->pDevice : DeviceDescription());
    if (index < 0 || !gateway::AcceptParameterDialog(*record, record->in, table, index)) {
        record->out = record->in;
        return 1;
    }
    return 1;
}

// The hardware check; true when the download may go on.
bool RunCheck(const CliOptions& options, ConsoleWorkflow& workflow, ProgressDisplay& display)
{
    CHardwareCheck check;
    GatewayParameters params = check.Parameters();
    std::string error;
    if (!gateway::ParseGatewayAddress(options.gateway, params, error)) {
        display.Error("\"" + options.gateway + "\" is not a valid gateway HOST:PORT: " + error);
        return false;
    }
    check.SetParameters(params);
    const gateway::ParameterDialogHandler previous
        = gateway::SetParameterDialogHandler(AnswerParameterDialog);
    CheckNotificationQueue notifications;
    CCheckThread thread;
    const CheckStart start = StartHardwareCheck(check, thread, workflow, kConsoleWindow, options.operands[0]);
    while (thread.Exists() && thread.ExitCode() == STILL_ACTIVE)
        notifications.Deliver(check, kConsoleWindow, 50);
    const DWORD code = thread.Exists() ? thread.ExitCode() : CHECK_NOT_STARTED;
    thread.Collect();
    gateway::SetParameterDialogHandler(previous);

    if (start == CheckStart::Running && CheckLetsDownloadProceed(code)) {
        workflow.SetState(DS_READY);
        return true;
    }
    if (start == CheckStart::Running)
        workflow.SetState(DS_IDLE);
    display.Error("hardware check: the image is not downloaded (check result " + std::to_string(code) + ")");
    return false;
}

// Aborts the transfer when the boot loader has not answered within the time-out.
class ConnectWatch {
public:
    ConnectWatch(CTransfer& transfer, ConsoleWorkflow& workflow, DWORD seconds)
    {
        m_thread = std::thread([this, &transfer, &workflow, seconds] {
            const DWORD limit = seconds * 1000;
            const DWORD started = PlatformTickCount();
            while (!m_bStop.load()) {
                if (workflow.State() != DS_CONNECTING)
                    return; // the boot loader answered
                if (PlatformTickCount() - started >= limit) {
                    m_bExpired = true;
                    transfer.Abort();
                    return;
                }
                workflow.WaitWhile(workflow.State(), 100);
            }
        });
    }
    ~ConnectWatch()
    {
        m_bStop = true;
        m_thread.join();
    }
    bool Expired() const { return m_bExpired.load(); }

private:
    std::atomic<bool> m_bStop{ false };
    std::atomic<bool> m_bExpired{ false };
    std::thread m_thread;
};

} // namespace

int RunImageToPlc(const CliOptions& options, ProgressDisplay& display)
{
    ConsoleWorkflow workflow(display);
    workflow.SetState(DS_IDLE);
    CImageFile image(options.jumpAddress);
    if (!PrepareImage(image, options.operands[0], workflow))
        return 1;
    if (!options.gateway.empty() && !RunCheck(options, workflow, display))
        return 1;

    CTransfer transfer;
    TransferJob job{ &transfer, &workflow, &image, options.port };
    transfer.PrepareDownload();
    workflow.SetState(DS_CONNECTING);
    bool expired = false;
    {
        ConnectWatch watch(transfer, workflow, options.connectTimeoutSeconds);
        TransferThreadProc(&job);
        expired = watch.Expired();
    }
    if (workflow.DownloadDone())
        return 0;
    if (expired) {
        display.Error("the boot loader did not answer within " + std::to_string(options.connectTimeoutSeconds)
            + " s on " + options.port + "; restart the controller while the tool waits");
    } else if (transfer.LastError() != 0 && transfer.LastError() != 0xFFFFFFFFu) {
        display.Error("port " + options.port + ": " + ErrorText(transfer.LastError()));
    } else {
        display.Error("the download to " + options.port + " failed");
    }
    return 1;
}
