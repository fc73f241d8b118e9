/*
 * Turns the callbacks of a serial OS transfer and of a controller session into terminal output.
 * Status texts with the same id as the previous one are dropped, and progress is printed only when
 * the percentage rises. Every session callback, including the device choice, takes m_lock.
 * Messages, details, records sent, the hand-over port, the outcome and the reason for a failed
 * device choice are kept for the command's final report. ChooseDevice answers the session's device
 * dialog from the gateway's device table.
 */
#include "OsConsoleObservers.h"

#include "GatewayDeviceChoice.h"
#include "OsTexts.h"

#include <gateway/parameter_dialog.h>

#include <algorithm>

namespace {

// Integer percentage clipped to 100, and 0 when the total is 0. For example, 37 of 200 gives 3700
// / 200 = 18.
int Percent(unsigned long long done, unsigned long long total)
{
    return total == 0 ? 0 : static_cast<int>(std::min<unsigned long long>(done * 100 / total, 100));
}

} // namespace

void ConsoleTransferObserver::OnStatus(unsigned id, const std::string& text)
{
    if (id == m_lastStatus)
        return;
    m_lastStatus = id;
    m_display.Note(TerminalText(text));
}

void ConsoleTransferObserver::OnMessageBox(const OsTransferMessage& message)
{
    const std::string text = TerminalText(message.text);
    // The text is kept for the final message before it is printed; the caption prefix is added
    // only when there is one.
    m_messages.push_back(text);
    m_display.Note(message.caption.empty() ? text : message.caption + ": " + text);
}

void ConsoleTransferObserver::OnProgress(const OsTransferProgress& progress)
{
    // The record count is updated on every call, even when the percentage does not move.
    m_recordsSent = progress.recordsSent;
    // The dialog's bar drops back to 0 at the end; the printed one only moves forward.
    const int percent = Percent(progress.recordsSent, progress.recordsTotal);
    // m_lastPercent starts at -1, so the first 0% is shown; equal or lower values are skipped.
    if (percent <= m_lastPercent)
        return;
    m_lastPercent = percent;
    m_display.Progress(percent);
}

void ConsoleTransferObserver::OnDetail(const std::string& text)
{
    m_details.push_back(text);
}

ConsoleSessionObserver::ConsoleSessionObserver(
    ProgressDisplay& display, std::string wantedDevice, bool tcpAllowed)
    : m_display(display)
    , m_wantedDevice(std::move(wantedDevice))
    , m_tcpAllowed(tcpAllowed)
{
}

void ConsoleSessionObserver::OnStatus(UINT id, const std::string& text)
{
    std::lock_guard lock(m_lock);
    if (id == m_lastStatus)
        return; // the timer re-issues a step until its result comes
    m_lastStatus = id;
    m_display.Note(TerminalText(text));
}

void ConsoleSessionObserver::OnDeviceInfo(const std::string& text)
{
    // Asterisks count the parts while they come; only the complete information is worth a line.
    if (text.find_first_not_of('*') == std::string::npos)
        return;
    std::lock_guard lock(m_lock);
    m_display.Note(TerminalText(text));
}

void ConsoleSessionObserver::OnProgress(const SessionProgress& progress)
{
    std::lock_guard lock(m_lock);
    const int percent = Percent(progress.bytesSent, progress.bytesTotal);
    if (percent <= m_lastPercent)
        return;
    m_lastPercent = percent;
    m_display.Progress(percent);
}

void ConsoleSessionObserver::OnErrorMessage(const std::string& text)
{
    std::lock_guard lock(m_lock);
    m_display.Note(TerminalText(text));
}

// Returns 1 when the device is accepted. Otherwise it returns 0 with m_choiceProblem set. The lock
// is held through the table load as well.
int ConsoleSessionObserver::ChooseDevice(GParameterDialogRecord& record)
{
    DeviceTable table;
    std::string error;
    std::lock_guard lock(m_lock);
    if (!gateway::LoadDeviceTable(record.in, table, error)) {
        m_choiceProblem
            = "the gateway " + gateway::FormatGatewayAddress(record.in) + " is not reachable: " + error;
        return 0;
    }
    const DeviceChoice choice = ChooseGatewayDevice(table, m_wantedDevice, m_tcpAllowed);
    // An index below 0 means no device fitted. A rejected acceptance also lands here, with a
    // general text when the choice gave no reason.
    if (choice.index < 0 || !gateway::AcceptParameterDialog(record, record.in, table, choice.index)) {
        m_choiceProblem = choice.problem.empty() ? "no gateway device could be chosen" : choice.problem;
        return 0;
    }
    m_display.Note(std::string("gateway device: ") + table.GetDevice(choice.index)->GetName());
    return 1;
}

void ConsoleSessionObserver::OnSerialHandOver(const std::string& portName)
{
    std::lock_guard lock(m_lock);
    // Kept so that the session's result can be checked against a named serial port once the
    // session has ended.
    m_handedOver = true;
    m_handOverPort = portName;
}

void ConsoleSessionObserver::OnFinished(const SessionOutcome& outcome)
{
    std::lock_guard lock(m_lock);
    m_outcome = outcome;
}
