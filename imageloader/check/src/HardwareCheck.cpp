/*
 * Runs a check of the target hardware over a gateway channel before an image download.
 * SelectDevice picks the device, Connect opens the channel and Begin sends the login; then a
 * worker thread in RunCheckThread polls a snapshot of progress flags and issues the
 * file-information, read and logout requests in turn until it can evaluate the identification
 * against the image path. Replies and connection losses reach the check through OnGatewayNotify,
 * which records them in the same atomic flags under m_gatewayLock. DisconnectLocked is the only
 * place that closes the channel, and it also clears the progress. A separate stop lock and
 * condition variable let the dialog cut a poll short.
 */
#include "HardwareCheck.h"

#include <gateway/GSymbol.h>
#include <gateway/notify.h>
#include <platform/base.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr DWORD kConnectionTypeTcp = 4;
// Title passed to the gateway parameter dialog; the end-to-end tests expect to see exactly this
// text.
constexpr char kParameterDialogTitle[] = "Please login!";
// Replies are never larger than one gateway message; a longer announced length is not trusted.
constexpr LPARAM kLargestReply = 64 * 1024;

// Log id reported both when the connection is lost and when the time limit runs out.
enum : UINT { kLogCannotConnect = 138 };

} // namespace

CHardwareCheck::CHardwareCheck()
{
    InitGP(&m_gatewayParams);
    m_gatewayParams.dwConnectionType = kConnectionTypeTcp;
    m_device.Clear();
    m_deviceTable.Clear();
}

// The channel and gateway are closed first, while the gateway parameters still exist; ClearGP
// releases them last.
CHardwareCheck::~CHardwareCheck()
{
    Disconnect();
    ClearGP(&m_gatewayParams);
}

// Picks the device for the check. It first connects with the stored parameters only to read the
// instance table. The first entry flagged DEVICE_FLAG_CONNECTED is taken as it is: the check is
// marked not running and SELECT_ACTIVE_CONNECTION is returned with no dialog. Otherwise the dialog
// works on duplicates of the device and table, so a cancel leaves m_device, m_deviceTable and
// m_gatewayParams unchanged. Only an answer of 1 copies them back and yields SELECT_CHOSEN.
int CHardwareCheck::SelectDevice(HWND window, const ParameterDialogAnswer& answer)
{
    GatewayParameters records[2];
    InitGP(&records[0]);
    CopyGP(&records[0], &m_gatewayParams);
    InitGP(&records[1]);
    std::unique_ptr<DeviceDescription> device(m_device.Duplicate());
    std::unique_ptr<DeviceTable> table(m_deviceTable.Duplicate());

    DeviceTable instances;
    // When the connect fails, the table is not asked for and listed stays false, so the dialog is
    // shown.
    const bool listed = GClientConnectGatewayEx(&m_gatewayParams) && GClientGetInstanceTable(&instances);
    // The channel gets a connection of its own later; this one only served the table.
    GClientDisconnectGateway();
    if (listed) {
        for (int i = 0; i < instances.GetCount(); ++i) {
            const DeviceDescription* entry = instances.GetDevice(i);
            if (entry->GetFlags() & DEVICE_FLAG_CONNECTED) {
                m_device = *entry;
                m_deviceTable = instances;
                m_bCheckRunning = false;
                ClearGP(&records[0]);
                ClearGP(&records[1]);
                return SELECT_ACTIVE_CONNECTION;
            }
        }
    }

    GParameterDialogRecord dialog{ records[0], records[1], table.get(), device.get(), kParameterDialogTitle };
    // When answer is given it takes the place of the modal dialog. Any result other than 1 counts
    // as a cancel.
    const int answered = answer ? answer(dialog) : GClientParameterDialog(window, &dialog);
    if (answered == 1) {
        CopyGP(&m_gatewayParams, &dialog.out);
        m_device = *device;
        m_deviceTable = *table;
    } else {
        m_bCheckRunning = false;
    }
    ClearGP(&dialog.in);
    ClearGP(&dialog.out);
    ClearGP(&records[0]);
    ClearGP(&records[1]);
    return answered == 1 ? SELECT_CHOSEN : SELECT_CANCELLED;
}

bool CHardwareCheck::Connect(HWND window)
{
    std::lock_guard guard(m_gatewayLock);
    // A logout of the last check that was never answered left its channel open: it goes now,
    // and so does news of its loss.
    if (m_channel.load() != GATEWAY_NO_CHANNEL)
        DisconnectLocked();
    // This is cleared after DisconnectLocked, which keeps the flag. A loss left over from the
    // previous channel must not end the new check at its first poll.
    m_bConnectionLost = false;
    m_channel = GATEWAY_NO_CHANNEL;
    if (!GClientConnectGatewayPassword(window, 0, &m_gatewayParams))
        return false;
    const LONG channel = GSymOpenChannelEx(&m_device, 0, window, WM_GATEWAY_NOTIFY, 0);
    // If the channel cannot be opened, the gateway connection made just above is dropped again and
    // m_channel stays GATEWAY_NO_CHANNEL.
    if (channel == GATEWAY_NO_CHANNEL) {
        GClientDisconnectGateway();
        return false;
    }
    m_channel = channel;
    GClientSetDWord(channel, GATEWAY_DWORD_PROGRESS, 1);
    GClientSetDWord(channel, GATEWAY_DWORD_REPLY_TIMEOUT, kChannelReplyTimeoutMs);
    return true;
}

// Starts the check for imagePath: it clears the identification and the error, marks the check
// running and sends the login. Issue takes m_gatewayLock again while this hold is still active,
// which relies on that lock being re-entrant.
void CHardwareCheck::Begin(const std::string& imagePath)
{
    std::lock_guard guard(m_gatewayLock);
    m_strPath = imagePath;
    m_hwIdent.fill(0);
    m_bCheckRunning = true;
    m_nCheckError = CHECK_ERROR_NONE;
    m_nNextStep = CHECK_STEP_LOGIN;
    Issue(CHECK_STEP_LOGIN);
}

// Sends the request for step on the open channel and records it as both the next and the current
// step. HandleReply reads the current step to know which answer it is holding. It does nothing
// when no channel is open.
void CHardwareCheck::Issue(int step)
{
    std::lock_guard guard(m_gatewayLock);
    const LONG channel = m_channel.load();
    if (channel == GATEWAY_NO_CHANNEL)
        return;
    m_nNextStep = step;
    m_nCurrentStep = step;
    switch (step) {
    case CHECK_STEP_LOGIN:
        GSymLogin(channel);
        break;
    case CHECK_STEP_FILE_INFO:
    case CHECK_STEP_READ_FILE: {
        const HwIdentRequest request = MakeHwIdentRequest(static_cast<CheckStep>(step));
        (step == CHECK_STEP_FILE_INFO ? m_bInfoSent : m_bReadSent) = true;
        GClientWrite(channel, request.data(), static_cast<DWORD>(request.size()));
        break;
    }
    case CHECK_STEP_LOGOUT:
        // Issuing the logout ends the check. With checkRunning false, NextCheckAction turns to
        // Evaluate without waiting for the logout's answer. If the logout cannot be sent, the
        // channel is closed at once.
        m_bCheckRunning = false;
        m_bLogoutSent = true;
        if (!GSymLogout(channel))
            DisconnectLocked();
        break;
    default:
        break;
    }
}

// Handles one gateway notification. kind is the event and value is the announced reply length. The
// result is always 0.
LRESULT CHardwareCheck::OnGatewayNotify(WPARAM kind, LPARAM value)
{
    std::lock_guard guard(m_gatewayLock);
    if (m_channel.load() == GATEWAY_NO_CHANNEL)
        return 0; // late news of a channel that is closed already
    if (kind == GATEWAY_CONNECTION_LOST) {
        // The flag outlives DisconnectLocked, so a poll thread that is still running sees the loss
        // and ends with CHECK_NOT_REACHABLE.
        m_bConnectionLost = true;
        // The logout's answer can no longer come, and once the check has ended on the logout
        // nothing else would close its channel: the logout path closes it now.
        if (m_bLogoutSent)
            DisconnectLocked();
    } else if (kind == GATEWAY_REPLY_READY) {
        HandleReply(value);
    }
    return 0;
}

// Reads the answer for the current step; the caller already holds m_gatewayLock. A login reply
// counts only once, while not yet logged in. A refused login only sets CHECK_ERROR_LOGIN and
// leaves the check running, so it ends at the time limit.
void CHardwareCheck::HandleReply(LPARAM length)
{
    const LONG channel = m_channel.load();
    switch (m_nCurrentStep.load()) {
    case CHECK_STEP_LOGIN:
        if (!m_bLoggedIn) {
            if (GSymLoginResult(channel))
                m_bLoggedIn = true;
            else
                m_nCheckError = CHECK_ERROR_LOGIN;
        }
        break;
    case CHECK_STEP_FILE_INFO:
    case CHECK_STEP_READ_FILE: {
        // The announced length is clamped to 0..kLargestReply. For example, -5 gives an empty
        // buffer and no read, and 100000 gives 65536 bytes. A shorter read then trims the buffer
        // to what arrived.
        std::vector<BYTE> reply(static_cast<std::size_t>(length < 0 ? 0 : std::min(length, kLargestReply)));
        const DWORD got
            = reply.empty() ? 0 : GClientRead(channel, reply.data(), static_cast<DWORD>(reply.size()));
        reply.resize(std::min<std::size_t>(got, reply.size()));
        if (m_nCurrentStep.load() == CHECK_STEP_FILE_INFO) {
            const bool ok = FileInfoReplyOk(reply);
            m_bInfoOk = ok;
            if (!ok)
                m_nCheckError = CHECK_ERROR_FILE_INFO;
            m_bInfoReplied = true;
        } else {
            // m_hwIdent is only written by a read that succeeds; on failure it keeps the zeros
            // that Begin put there.
            const bool ok = ReadHwIdentReply(reply, m_hwIdent);
            m_bReadOk = ok;
            if (!ok)
                m_nCheckError = CHECK_ERROR_READ;
            m_bReadReplied = true;
        }
        break;
    }
    case CHECK_STEP_LOGOUT:
        // The logout's answer closes the channel whatever it says. DisconnectLocked clears every
        // progress flag, which NextCheckAction then reads as Evaluate.
        if (!GSymLogoutResult(channel))
            m_nCheckError = CHECK_ERROR_LOGOUT;
        DisconnectLocked();
        m_bLoggedIn = false;
        break;
    default:
        break;
    }
}

void CHardwareCheck::Disconnect()
{
    std::lock_guard guard(m_gatewayLock);
    DisconnectLocked();
}

// Closes the channel and the gateway and clears the progress; the caller holds m_gatewayLock. The
// exchange hands the channel number to only one caller, so a second call closes nothing.
// m_bConnectionLost and m_nCheckError are left untouched, for the poll thread and for CheckError.
void CHardwareCheck::DisconnectLocked()
{
    m_nCurrentStep = CHECK_STEP_NONE;
    const LONG channel = m_channel.exchange(GATEWAY_NO_CHANNEL);
    if (channel != GATEWAY_NO_CHANNEL)
        GSymCloseChannel(channel);
    GClientDisconnectGateway();
    m_nNextStep = CHECK_STEP_NONE;
    ClearFlags();
}

// Clears the nine progress flags; m_bConnectionLost is not among them.
void CHardwareCheck::ClearFlags()
{
    for (std::atomic<bool>* flag : { &m_bCheckRunning, &m_bLoggedIn, &m_bInfoSent, &m_bInfoReplied,
             &m_bInfoOk, &m_bReadSent, &m_bReadReplied, &m_bReadOk, &m_bLogoutSent })
        *flag = false;
}

// Copies the flags into a plain CheckProgress for NextCheckAction. It takes no lock, so each flag
// is read on its own.
CheckProgress CHardwareCheck::Snapshot() const
{
    CheckProgress p;
    p.checkRunning = m_bCheckRunning;
    p.loggedIn = m_bLoggedIn;
    p.infoSent = m_bInfoSent;
    p.infoReplied = m_bInfoReplied;
    p.infoOk = m_bInfoOk;
    p.readSent = m_bReadSent;
    p.readReplied = m_bReadReplied;
    p.logoutSent = m_bLogoutSent;
    p.connectionLost = m_bConnectionLost;
    return p;
}

// Waits platformMs, scaled by ScaledMilliseconds, or until RequestStop is called. Returns false
// when the stop flag is set, even if it was set before the call.
bool CHardwareCheck::SleepUnlessStopped(DWORD platformMs)
{
    std::unique_lock lock(m_stopLock);
    return !m_stopSignal.wait_for(
        lock, std::chrono::milliseconds(ScaledMilliseconds(platformMs)), [this] { return m_bStop; });
}

// The flag is set under m_stopLock, so a waiter cannot miss it between its check and its wait. The
// notify comes after the lock is released.
void CHardwareCheck::RequestStop()
{
    {
        std::lock_guard lock(m_stopLock);
        m_bStop = true;
    }
    m_stopSignal.notify_all();
}

// Must run before a new check thread starts; otherwise the old stop would end it at its first
// poll.
void CHardwareCheck::ResetStop()
{
    std::lock_guard lock(m_stopLock);
    m_bStop = false;
}

bool CHardwareCheck::Stopped()
{
    std::lock_guard lock(m_stopLock);
    return m_bStop;
}

void CHardwareCheck::Report(HardwareCheckReporter& reporter, UINT id)
{
    // Once the dialog is going away nothing is sent to it any more.
    if (!Stopped())
        reporter.LogMessage(id);
}

// Polls until it has a verdict. Each round sleeps one poll interval, asks NextCheckAction what to
// do and issues that step, then checks for a lost connection and then for the time limit. A stop
// closes the channel and ends with CHECK_NOT_STARTED. The method returns CHECK_NOT_STARTED at once
// if Begin has not marked the check running.
DWORD CHardwareCheck::RunCheckThread(HardwareCheckReporter& reporter)
{
    if (!m_bCheckRunning)
        return CHECK_NOT_STARTED;
    const DWORD started = PlatformTickCount();
    for (;;) {
        if (!SleepUnlessStopped(kPollIntervalMs)) {
            Disconnect();
            return CHECK_NOT_STARTED;
        }
        switch (NextCheckAction(Snapshot())) {
        case CheckAction::IssueFileInfo:
            Issue(CHECK_STEP_FILE_INFO);
            break;
        case CheckAction::IssueReadFile:
            Issue(CHECK_STEP_READ_FILE);
            break;
        case CheckAction::IssueLogout:
            Issue(CHECK_STEP_LOGOUT);
            break;
        case CheckAction::Evaluate: {
            HwIdent ident;
            std::string path;
            {
                // The identification and path are copied under the lock; the evaluation then runs
                // without the lock, so notifications are not held up.
                std::lock_guard guard(m_gatewayLock);
                ident = m_hwIdent;
                path = m_strPath;
            }
            const CheckVerdict verdict = EvaluateCheck(m_nCheckError, ident, ImageOlderThanV10400(path));
            for (UINT id : verdict.messages)
                Report(reporter, id);
            return verdict.exitCode;
        }
        case CheckAction::Wait:
            break;
        }
        // NextCheckAction answers Wait while this flag is set, so a loss is handled here rather
        // than evaluated. DS_IDLE is only sent while the dialog is not stopping.
        if (m_bConnectionLost) {
            Report(reporter, kLogCannotConnect);
            m_bConnectionLost = false;
            Disconnect();
            if (!Stopped())
                reporter.SetState(DS_IDLE);
            return CHECK_NOT_REACHABLE;
        }
        // The time limit counts from the start of this thread, not from the login. A refused login
        // ends here unless a stop or a loss comes first.
        if (PlatformTickCount() - started >= m_dwTimeLimitMs) {
            // No answer will come any more (a refused login, a silent service): give up.
            Report(reporter, kLogCannotConnect);
            Disconnect();
            return CHECK_NOT_STARTED;
        }
    }
}
