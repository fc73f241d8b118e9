// The controller session stepped by its owner's thread: the owner's timer calls SessionTimer at
// the period the machine asks for, its window passes on the gateway's notifications, and the
// hand-over to the serial transfer runs nested in the step that sent the update command.
#include "OsJob.h"

#include "OsJobReports.h"

LookupResult COsJob::LookUpDevice(bool tcpAllowed)
{
    SessionReport report(m_observer, tcpAllowed);
    return LookupDeviceForSession(m_session.Selection(), tcpAllowed, report, m_language);
}

bool COsJob::ConnectSession(SessionMode mode, HWND window, std::function<bool(DWORD)> wait,
    std::function<void(const std::string&)> handOver)
{
    // One session at a time: one left over that never finished goes quietly.
    if (m_stepMachine) {
        m_stepMachine->Abort();
        m_stepMachine.reset();
        m_stepReport.reset();
    }
    SetState(OsJobState::Session);
    m_stepReport = std::make_unique<SessionReport>(m_observer, TcpAllowed(mode));
    m_stepMachine = std::make_unique<SessionMachine>(
        m_session.Selection(), MakeSessionRequest(mode, window), *m_stepReport, std::move(wait));
    m_stepReport->Step(m_stepMachine.get(), std::move(handOver));
    return m_stepMachine->Connect();
}

void COsJob::SessionTimer()
{
    if (m_stepMachine && !m_stepMachine->Finished())
        m_stepMachine->OnTimer();
}

void COsJob::SessionNotification(WPARAM kind, LPARAM value)
{
    if (m_stepMachine && !m_stepMachine->Finished())
        m_stepMachine->OnNotification(kind, value);
}

void COsJob::AbortSession()
{
    if (m_stepMachine)
        m_stepMachine->Abort();
    else
        GClientDisconnectGateway();
}

DWORD COsJob::SessionTimerPeriod() const
{
    return m_stepMachine && !m_stepMachine->Finished() ? m_stepMachine->TimerPeriod() : 0;
}

std::optional<SessionOutcome> COsJob::TakeFinishedSession()
{
    if (!m_stepMachine || !m_stepMachine->Finished())
        return std::nullopt;
    const SessionOutcome outcome = m_stepMachine->Outcome();
    KeepSessionOutcome(outcome, *m_stepReport);
    m_stepMachine.reset();
    m_stepReport.reset();
    return outcome;
}
