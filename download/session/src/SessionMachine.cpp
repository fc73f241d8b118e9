/*
 * Drives one gateway channel through the steps of a session: login, stop, reading device
 * information, type check and reset of origin. It then either sends the update and hands the
 * controller over to a serial transfer, or writes a card file block by block. A periodic timer
 * (OnTimer) picks the next step from m_bLoggedIn, m_bStopped, m_bInfoRead and m_bOriginReset,
 * replies set those flags according to m_currentStep, and Issue sends whatever m_nextStep names.
 * Close resets all channel state, and Finish keeps only the first result, which Outcome reports.
 */
#include "SessionMachine.h"

#include "ControllerMatch.h"
#include "SessionTexts.h"

#include <gateway/GSymbol.h>
#include <platform/base.h>

#include <algorithm>

SessionMachine::SessionMachine(
    GatewaySelection& selection, const SessionRequest& request, SessionObserver& observer, AbortableWait wait)
    : m_selection(selection)
    , m_request(request)
    , m_observer(observer)
    , m_wait(std::move(wait))
{
}

SessionMachine::~SessionMachine()
{
    // A channel still open at destruction is closed together with the gateway connection.
    if (m_channel != GATEWAY_NO_CHANNEL)
        Close();
}

SessionOutcome SessionMachine::Outcome() const
{
    SessionOutcome outcome;
    // With no result recorded, the outcome reads Aborted.
    outcome.result = m_outcome.value_or(SessionResult::Aborted);
    outcome.portName = m_selection.portName;
    outcome.deviceName = m_identity.name;
    outcome.deviceOsVersion = m_identity.osVersion;
    return outcome;
}

void SessionMachine::Status(UINT id)
{
    m_observer.OnStatus(id, SessionText(id, m_request.language));
}

void SessionMachine::Phase(SessionPhase phase)
{
    m_observer.OnPhase(phase);
}

void SessionMachine::Finish(SessionResult result)
{
    // The first result wins; later Finish calls, for instance on a lost connection after a failed
    // login, change nothing.
    if (!m_outcome)
        m_outcome = result;
}

void SessionMachine::StartTimer(DWORD periodMs)
{
    m_dwTimerPeriod = periodMs;
    m_dwTimerStart = PlatformTickCount();
}

std::optional<DWORD> SessionMachine::TimeUntilTimer() const
{
    if (m_dwTimerPeriod == 0)
        return std::nullopt;
    // A period of 0 means no timer. The unsigned subtraction keeps elapsed right across a wrap of
    // the tick count: a start of 0xFFFFFFF0 and a current tick of 0x10 give 0x20.
    const DWORD elapsed = PlatformTickCount() - m_dwTimerStart;
    return elapsed >= m_dwTimerPeriod ? 0 : m_dwTimerPeriod - elapsed;
}

bool SessionMachine::Connect()
{
    Phase(SessionPhase::Connecting);
    m_channel = GATEWAY_NO_CHANNEL;
    // The channel is opened only if the gateway connection succeeds, and its notifications go to
    // m_request.window as WM_GATEWAY_NOTIFY.
    if (GClientConnectGatewayPassword(m_request.window, 0, &m_selection.parameters))
        m_channel = GSymOpenChannelEx(&m_selection.device, 0, m_request.window, WM_GATEWAY_NOTIFY, 0);
    if (m_channel == GATEWAY_NO_CHANNEL) {
        GClientDisconnectGateway();
        m_observer.OnErrorMessage(kOpenChannelError);
        Finish(SessionResult::OpenChannelFailed);
        return false;
    }
    GClientSetDWord(m_channel, GATEWAY_DWORD_PROGRESS, 1);
    // A card session uses the card reply timeout; every other session uses the device one.
    GClientSetDWord(
        m_channel, GATEWAY_DWORD_REPLY_TIMEOUT, CardPath() ? kCardReplyTimeoutMs : kDeviceReplyTimeoutMs);
    StartTimer(kTimerMs);
    // The memory-card session counts as a running card transfer from here on.
    m_bCardTransferActive = CardPath();
    Status(IDS_SESSION_LOGIN);
    Phase(SessionPhase::LoggingIn);
    m_nextStep = SERVICE_LOGIN;
    // Login is issued at once; the timer only acts once its reply has set m_bLoggedIn.
    Issue();
    return true;
}

bool SessionMachine::Send(const SessionBytes& request)
{
    // An empty request, which the card builders return when a block does not fit, counts as a
    // failed send.
    return !request.empty() && GClientWrite(m_channel, request.data(), static_cast<DWORD>(request.size()));
}

void SessionMachine::Issue()
{
    if (m_channel == GATEWAY_NO_CHANNEL)
        return;
    // m_currentStep records which step the next reply belongs to.
    m_currentStep = m_nextStep;
    switch (m_currentStep) {
    case SERVICE_LOGIN:
        GSymLogin(m_channel);
        break;
    case SERVICE_LOGOUT:
        Phase(SessionPhase::LoggingOut);
        // If the logout cannot be sent, the session ends here with the verdict already reached.
        if (!GSymLogout(m_channel)) {
            Close();
            Finish(m_verdict.value_or(SessionResult::WrongDevice));
        }
        break;
    case SERVICE_STOP:
        GSymStop(m_channel);
        break;
    case SERVICE_RESET_ORIGIN:
        GSymResetOrigin(m_channel);
        break;
    case SERVICE_DEVICE_INFO:
        // A part count of 0 means the first request, which also restarts the timer with
        // kInfoTimerMs; a nonzero count asks for the next part. If no reply comes, the next tick
        // issues the same request again.
        if (m_wInfoPartCount == 0) {
            StartTimer(kInfoTimerMs);
            m_nInfoParts = 0;
            Send(DeviceInfoFirstRequest());
        } else {
            Send(DeviceInfoNextRequest(m_wInfoPartCount));
        }
        break;
    case SERVICE_CARD_START:
        StartCardTransfer();
        break;
    case SERVICE_UPDATE:
        SendUpdateAndHandOver();
        break;
    default:
        break;
    }
}

void SessionMachine::OnTimer()
{
    if (m_dwTimerPeriod == 0 || m_channel == GATEWAY_NO_CHANNEL)
        return;
    // Resetting the start tick keeps the timer periodic; until login has succeeded a tick does
    // nothing else.
    m_dwTimerStart = PlatformTickCount();
    if (!m_bLoggedIn)
        return;
    // Each tick takes the first step not yet done and issues it again if its reply has not come;
    // for example, STOP is sent on every tick while m_bStopped is still false.
    if (!m_bStopped) {
        Status(IDS_SESSION_STOP_DEVICE);
        Phase(SessionPhase::Stopping);
        m_nextStep = SERVICE_STOP;
        Issue();
    } else if (!m_bInfoRead && !(CardPath() && m_bOriginReset)) {
        Status(IDS_SESSION_LOAD_INFOS);
        Phase(SessionPhase::ReadingInfo);
        m_nextStep = SERVICE_DEVICE_INFO;
        Issue();
    } else if (m_bInfoRead && !m_bOriginReset) {
        TypeCheck();
    } else if (m_bOriginReset && !CardPath()) {
        m_bInfoRead = true;
        if (!m_bUpdateSent) {
            m_nextStep = SERVICE_UPDATE;
            Issue();
        }
    } else if (m_bOriginReset && m_bInfoRead) {
        Status(IDS_SESSION_CARD_DOWNLOAD);
        Phase(SessionPhase::CardTransfer);
        m_nextStep = SERVICE_CARD_START;
        Issue();
    }
}

void SessionMachine::TypeCheck()
{
    // A wrong device gets the WrongDevice verdict and a logout, so the logout reply finishes the
    // session with that verdict.
    if (DeviceFitsFile(m_identity.name, m_request.targetTypeText)) {
        Status(IDS_SESSION_RESET_ORIGIN);
        Phase(SessionPhase::ResettingOrigin);
        m_nextStep = SERVICE_RESET_ORIGIN;
    } else {
        Status(IDS_SESSION_WRONG_DEVICE);
        m_verdict = SessionResult::WrongDevice;
        m_nextStep = SERVICE_LOGOUT;
    }
    Issue();
}

void SessionMachine::OnNotification(WPARAM kind, LPARAM value)
{
    if (m_channel == GATEWAY_NO_CHANNEL)
        return; // late news of a channel that is closed already
    if (kind == GATEWAY_CONNECTION_LOST)
        ConnectionLost();
    else if (kind == GATEWAY_REPLY_READY)
        HandleReply(value);
}

void SessionMachine::ConnectionLost()
{
    if (m_verdict) {
        // The verdict stands; a lost logout only ends the connection sooner.
        Close();
        Finish(*m_verdict);
    } else if (CardPath()) {
        Close();
        Status(IDS_SESSION_FILE_TRANSFER_FAILED);
        m_card.Release();
        SessionProgress cleared = m_card.Progress();
        cleared.position = 0;
        m_observer.OnProgress(cleared);
        Finish(SessionResult::CardTransferLost);
    } else {
        // A controller that no longer answers through the gateway waits in its boot loader.
        Close();
        // The hand-over comes only after kBootLoaderSettleMs; an abort during that wait ends the
        // session as Aborted without a hand-over.
        if (!m_wait(kBootLoaderSettleMs)) {
            Finish(SessionResult::Aborted);
            return;
        }
        m_observer.OnSerialHandOver(m_selection.portName);
        Finish(SessionResult::SerialHandOver);
    }
}

std::vector<BYTE> SessionMachine::ReadReply(LPARAM length)
{
    // The announced length is clamped to the range 0 to kLargestReply, so a length of -1 reads
    // nothing and a larger one reads at most kLargestReply bytes; the buffer then shrinks to what
    // GClientRead returned.
    const std::size_t announced
        = length <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), kLargestReply);
    std::vector<BYTE> reply(announced);
    const DWORD got
        = reply.empty() ? 0 : GClientRead(m_channel, reply.data(), static_cast<DWORD>(reply.size()));
    reply.resize(std::min<std::size_t>(got, reply.size()));
    return reply;
}

void SessionMachine::HandleReply(LPARAM length)
{
    switch (m_currentStep) {
    case SERVICE_LOGIN:
        // Further login replies after a success are ignored.
        if (!m_bLoggedIn) {
            if (GSymLoginResult(m_channel)) {
                m_bLoggedIn = true;
            } else {
                // Nothing would ever fire without a login: say so and let go of the controller.
                Status(IDS_SESSION_LOGIN_FAILED);
                Close();
                Finish(SessionResult::LoginFailed);
            }
        }
        break;
    case SERVICE_LOGOUT:
        // Whatever the logout returns, the channel closes and the verdict (WrongDevice when there
        // is none) becomes the result.
        GSymLogoutResult(m_channel);
        Close();
        Finish(m_verdict.value_or(SessionResult::WrongDevice));
        break;
    case SERVICE_STOP:
        // Only the first stop reply is read.
        if (!m_bStopped) {
            GSymStopResult(m_channel);
            m_bStopped = true;
        }
        break;
    case SERVICE_RESET_ORIGIN:
        GSymResetOriginResult(m_channel);
        m_bOriginReset = true;
        break;
    case SERVICE_DEVICE_INFO: {
        // A reply that is gone by the time it is read (the re-issued request took its place)
        // brings nothing to read; and once the information is complete, a late answer to a
        // re-issued request must not change what was shown and will be checked. The timer
        // goes on with either.
        const std::vector<BYTE> reply = ReadReply(length);
        if (!reply.empty() && !m_bInfoRead)
            HandleInfoReply(reply);
        break;
    }
    case SERVICE_CARD_START:
    case SERVICE_CARD_NEXT:
        HandleCardReply(ReadReply(length));
        break;
    default:
        break;
    }
}

void SessionMachine::HandleInfoReply(const std::vector<BYTE>& reply)
{
    // Each part's line may set the name or the OS version. While the reply announces more parts
    // with a nonzero count and fewer than kMaxInfoParts parts have been read, the count is kept
    // for the next request and one '*' per announced part is shown. Reaching kMaxInfoParts ends
    // the reading even if more parts are announced.
    const DeviceInfoPart part = ReadDeviceInfoReply(reply);
    TakeDeviceInfoLine(part.line, m_identity);
    ++m_nInfoParts;
    if (part.morePartsFollow && part.partCount != 0 && m_nInfoParts < kMaxInfoParts) {
        m_wInfoPartCount = part.partCount;
        m_observer.OnDeviceInfo(std::string(part.partCount, '*'));
        return;
    }
    // The normal timer period returns, so the next tick runs the type check.
    StartTimer(kTimerMs);
    m_bInfoRead = true;
    m_wInfoPartCount = 0;
    m_observer.OnDeviceInfo(DeviceInfoBoxText(m_identity.name, m_identity.osVersion, m_request.language));
}

void SessionMachine::StartCardTransfer()
{
    StopTimer();
    // A file that cannot be opened and a first block that does not fit in a request both end the
    // transfer as CardRefused, by way of a logout.
    if (!m_card.Open(m_request.cardFilePath)) {
        CardTransferEnded(IDS_SESSION_CARD_FAILED, SessionResult::CardRefused);
        return;
    }
    SessionProgress start = m_card.Progress();
    m_observer.OnProgress(start);
    const SessionBytes request = m_card.FirstRequest();
    if (request.empty()) {
        CardTransferEnded(IDS_SESSION_CARD_FAILED, SessionResult::CardRefused);
        return;
    }
    // A failed write counts as a lost connection.
    if (!Send(request))
        ConnectionLost();
}

void SessionMachine::HandleCardReply(const std::vector<BYTE>& reply)
{
    // A reply whose first byte is not 0 refuses the block and ends the transfer.
    if (!CardReplyAccepted(reply)) {
        CardTransferEnded(IDS_SESSION_CARD_FAILED, SessionResult::CardRefused);
        return;
    }
    if (m_card.MoreFollow()) {
        // NextRequest counts the previous block before reading the next one, so the progress
        // reported covers the blocks already accepted. m_currentStep becomes CARD_NEXT so that the
        // next reply comes back here.
        const SessionBytes request = m_card.NextRequest();
        m_observer.OnProgress(m_card.Progress());
        m_currentStep = SERVICE_CARD_NEXT;
        if (!Send(request))
            ConnectionLost();
        return;
    }
    m_card.LastBlockAccepted();
    CardTransferEnded(IDS_SESSION_CARD_DONE, SessionResult::CardStored);
}

void SessionMachine::CardTransferEnded(UINT statusId, SessionResult result)
{
    // Every end of a card transfer, successful or not, clears the shown position, releases the
    // file and passes through a logout; the result waits as the verdict until the logout reply or
    // a lost connection finishes the session with it.
    Status(statusId);
    SessionProgress cleared = m_card.Progress();
    cleared.position = 0;
    m_observer.OnProgress(cleared);
    m_card.Release();
    m_bCardTransferActive = false;
    m_verdict = result;
    m_nextStep = SERVICE_LOGOUT;
    Issue();
}

void SessionMachine::SendUpdateAndHandOver()
{
    // m_bUpdateSent is set before sending so no later tick sends again. Whether or not the send
    // succeeds, the channel is closed after kUpdateSettleMs, and the port is handed over after a
    // further kBootLoaderSettleMs; an abort during either wait ends the session as Aborted.
    m_bUpdateSent = true;
    Phase(SessionPhase::SendingUpdate);
    Send(UpdateRequest());
    const bool settled = m_wait(kUpdateSettleMs);
    Close();
    if (!settled || !m_wait(kBootLoaderSettleMs)) {
        Finish(SessionResult::Aborted);
        return;
    }
    m_observer.OnSerialHandOver(m_selection.portName);
    Finish(SessionResult::SerialHandOver);
}

void SessionMachine::Abort()
{
    Close();
    Finish(SessionResult::Aborted);
}

void SessionMachine::Close()
{
    // Close may run more than once: the channel is closed only while open, and every step flag and
    // counter is reset, so nothing from this channel drives a later one.
    StopTimer();
    m_currentStep = SERVICE_NONE;
    if (m_channel != GATEWAY_NO_CHANNEL) {
        GSymCloseChannel(m_channel);
        m_channel = GATEWAY_NO_CHANNEL;
    }
    GClientDisconnectGateway();
    m_bLoggedIn = m_bStopped = m_bOriginReset = m_bUpdateSent = m_bInfoRead = m_bCardTransferActive = false;
    m_nextStep = SERVICE_NONE;
    m_wInfoPartCount = 0;
    Phase(SessionPhase::Closed);
}
