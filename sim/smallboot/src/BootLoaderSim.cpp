/*
 * Plays the small controllers' boot loader as a state machine with four phases: announcing,
 * receiving records after the start byte, waiting for quiet after the end record, and flashing.
 * Receive consumes bytes and Tick acts on m_deadline, both using the caller's clock. The caller
 * must call Tick at or after NextDeadline for announcements, timeouts, busy bytes and the flash
 * result to happen. Each step's answer passes through m_steps, which may swap it for a configured
 * fault. EndSession returns to announcing with a restart deadline and keeps the outcome for
 * Summary.
 */
#include <smallboot/BootLoaderSim.h>

#include <algorithm>
#include <sstream>

namespace smallboot {

// m_options is held by reference, so the options must outlive the simulator.
BootLoaderSim::BootLoaderSim(const BootSimOptions& options, SimLine& line)
    : m_options(options)
    , m_line(line)
    , m_steps(options.faults.steps)
{
}

// A silent or muted simulator swallows the byte; otherwise the configured delay comes before every
// single byte.
void BootLoaderSim::Send(BYTE byte)
{
    if (m_options.faults.silent || m_steps.Muted())
        return;
    if (m_options.delayMs != 0)
        m_line.Wait(m_options.delayMs);
    m_line.Answer(&byte, 1);
}

// No delay here, so both bytes go out in one Answer call.
void BootLoaderSim::SendTwice(BYTE byte)
{
    if (m_options.faults.silent || m_steps.Muted())
        return;
    const BYTE twice[2] = { byte, byte };
    m_line.Answer(twice, 2);
}

void BootLoaderSim::Answer(const std::optional<StepFault>& fault, std::optional<BYTE> answer, BYTE wrong,
    std::uint64_t nowMs, std::uint64_t heldFrom)
{
    // Passes the time already spent since heldFrom, so a slow fault counts from that moment rather
    // than from now; wrong is given both for a wrong and for a doubled answer.
    m_steps.Answer(*this, fault, { answer, wrong, wrong }, nowMs - heldFrom);
}

void BootLoaderSim::Receive(const BYTE* data, std::size_t size, std::uint64_t nowMs)
{
    // Stops as soon as the line is dropped, leaving the remaining bytes unread.
    for (std::size_t i = 0; i < size && !m_steps.Dropped(); ++i) {
        const BYTE byte = data[i];
        switch (m_phase) {
        case Phase::Announcing:
            if (byte != kStartTransfer) {
                ++m_stray;
                break;
            }
            ++m_sessions;
            // Per-session data is reset so Stats and ReceivedRecords describe only this session,
            // while m_sessions keeps counting.
            m_stats = {};
            m_records.clear();
            m_pending.clear();
            m_flash = "none";
            m_error = "none";
            m_phase = Phase::Receiving;
            m_deadline = nowMs + kAbandonMs;
            // A loader that did not take the start byte would announce itself again.
            Answer(m_steps.Take("start", m_sessions), std::nullopt, m_options.family->identification, nowMs,
                nowMs);
            break;
        case Phase::Receiving:
        case Phase::EndSeen:
            m_pending.push_back(byte);
            // A record is complete when the buffer reaches the length its header announces: header
            // 10 00 00 00 gives 4 + 16 + 1 = 21 bytes, and an end record 00 00 00 01 gives 5.
            if (m_pending.size() >= kRecordHeaderBytes
                && m_pending.size() == RecordLength(std::span(m_pending).first<kRecordHeaderBytes>()))
                OnRecord(nowMs);
            // Checked after OnRecord, which may move to EndSeen or end the session; in the latter
            // case EndSession's restart deadline is kept.
            if (m_phase == Phase::Receiving)
                m_deadline = nowMs + kAbandonMs;
            else if (m_phase == Phase::EndSeen)
                m_deadline = nowMs + kSettleMs;
            break;
        case Phase::Flashing:
            ++m_stray;
            break;
        }
    }
}

void BootLoaderSim::OnRecord(std::uint64_t nowMs)
{
    RecordVerdict verdict = CheckRecord(m_pending);
    // The record's position among accepted records, counted from 1; a rejection ends the session,
    // so no later record needs this count.
    const unsigned number = m_stats.records + 1;
    // Step faults are only taken for records that pass the check; a wrong-answer fault is turned
    // into a rejection below instead of being handed to Answer.
    std::optional<StepFault> fault = verdict.accepted ? m_steps.Take("record", number) : std::nullopt;
    const bool answerWrongly = fault && fault->kind == FaultKind::Wrong;
    if (answerWrongly)
        fault.reset();
    if (verdict.accepted && (number == m_options.faults.nakRecord || answerWrongly)) {
        verdict.accepted = false;
        // Both arguments are the received sum, so the answer is its complement: 0x3C gives 0xC3.
        verdict.answer = NegativeAcknowledge(m_pending.back(), m_pending.back());
        verdict.problem = "answered wrongly on request";
    }
    // A rejected record gets its negative answer and ends the session; announcing resumes after
    // announceMs.
    if (!verdict.accepted) {
        ++m_stats.rejected;
        Send(verdict.answer);
        // The PC gives up and the user starts over, so the loader is ready again soon.
        EndSession("none", "record " + std::to_string(number) + ": " + verdict.problem,
            nowMs + m_options.announceMs);
        return;
    }
    ++m_stats.records;
    if (m_phase == Phase::EndSeen)
        ++m_stats.afterEnd;
    const BYTE type = m_pending[3];
    if (type == kData) {
        ++m_stats.dataRecords;
        // The count byte is the record's data length.
        m_stats.bytes += m_pending[0];
    } else if (type == kEndOfFile) {
        // Records that come after the end record are still accepted and counted in afterEnd.
        m_phase = Phase::EndSeen;
        m_endRecordAt = nowMs;
    }
    m_records.push_back(std::move(m_pending));
    m_pending.clear();
    // An accepted record is answered with its own sum byte, unless its step fault changes that.
    Answer(fault, verdict.answer, verdict.answer, nowMs, nowMs);
}

void BootLoaderSim::Tick(std::uint64_t nowMs)
{
    if (m_steps.Dropped() || !m_deadline || nowMs < *m_deadline)
        return;
    switch (m_phase) {
    case Phase::Announcing: {
        const TargetFamily& family = *m_options.family;
        const BYTE foreign = ForeignIdentification(family);
        // With wrongId the foreign byte becomes the normal answer; it is also the byte a wrong
        // fault sends.
        Answer(m_steps.Take("id", ++m_announcements),
            m_options.faults.wrongId ? foreign : family.identification, foreign, nowMs, nowMs);
        // The floor of 1 ms keeps an announceMs of 0 from setting the deadline to now, which would
        // announce again on every Tick at the same time.
        m_deadline = nowMs + std::max<std::uint32_t>(m_options.announceMs, 1);
        return;
    }
    // Reaching this deadline means no byte arrived for kAbandonMs.
    case Phase::Receiving: {
        std::string error = "nothing from the PC for " + std::to_string(kAbandonMs) + " ms";
        if (!m_pending.empty())
            error += " inside record " + std::to_string(m_stats.records + 1) + " ("
                + std::to_string(m_pending.size()) + " bytes came)";
        EndSession("none", error, nowMs + m_options.announceMs);
        return;
    }
    case Phase::EndSeen:
        m_phase = Phase::Flashing;
        m_flashStart = nowMs;
        m_lastBusyAt = nowMs;
        m_busySent = 0;
        ++m_flashes;
        FlashStep(nowMs);
        return;
    case Phase::Flashing:
        FlashStep(nowMs);
        return;
    }
}

void BootLoaderSim::FlashStep(std::uint64_t nowMs)
{
    const BootFaults& faults = m_options.faults;
    const std::uint64_t elapsed = nowMs - m_flashStart;
    const std::uint64_t busy = m_options.busyMs;
    // Busy bytes are sent only by families that report busy, with a non-zero interval, and not
    // when the flash reply is suppressed.
    const bool reportsBusy = m_options.family->reportsBusy && busy != 0 && !faults.noFlashReply;
    // A busy byte right before the result would be thrown away by the PC together with the
    // result, so the last one keeps half an interval's distance from the end.
    auto nextBusy = [&]() -> std::optional<std::uint64_t> {
        // With busyMs 2000 and flashMs 5000, the first busy byte is due at 2000 (2000 + 1000 ≤
        // 5000). The second would be at 4000, but 4000 + 1000 > 5000, so the next event is the
        // result at 5000.
        const std::uint64_t at = (m_busySent + 1) * busy;
        const bool stopped = faults.busyStop != 0 && m_busySent >= faults.busyStop;
        if (!reportsBusy || stopped || at + busy / 2 > m_options.flashMs)
            return std::nullopt;
        return at;
    };

    // The elapsed < flashMs test keeps a busy byte from going out on the tick that sends the
    // result.
    if (const auto at = nextBusy(); at && *at <= elapsed && elapsed < m_options.flashMs) {
        ++m_busySent;
        const auto fault = m_steps.Take("busy", m_busySent);
        // A slow busy fault counts from the previous busy byte, or from the start of the flash for
        // the first one.
        Answer(fault, kFlashBusy, kFlashFailed, nowMs, m_lastBusyAt);
        m_lastBusyAt = nowMs;
        if (m_steps.Dropped())
            return;
        if (fault && fault->kind == FaultKind::Wrong) {
            EndSession("failed", "wrong busy reply on request", nowMs + kRestartAfterFlashMs);
            return;
        }
    }
    if (elapsed < m_options.flashMs) {
        const auto at = nextBusy();
        // The next event is measured from the flash start: the next busy byte if one is due,
        // otherwise the end of programming.
        m_deadline = m_flashStart + (at ? *at : m_options.flashMs);
        return;
    }
    const std::uint64_t restartAt = nowMs + kRestartAfterFlashMs;
    const auto fault = m_steps.Take("flash", m_flashes);
    // A reported failure skips onFlashed, so nothing is stored for this session.
    if (faults.flashError || (fault && fault->kind == FaultKind::Wrong)) {
        Send(kFlashFailed);
        EndSession("failed", "flash error reported on request", restartAt);
        return;
    }
    // Called even when the reply is suppressed, since the flash itself is still programmed.
    if (onFlashed)
        onFlashed(m_records);
    if (faults.noFlashReply) {
        EndSession("unanswered", "none", restartAt);
        return;
    }
    // A slow fault on the result counts from the end record.
    Answer(fault, kFlashDone, kFlashFailed, nowMs, m_endRecordAt);
    if (m_steps.Dropped())
        return;
    // A line muted by the answer's fault means the PC never saw the result.
    EndSession(m_steps.Muted() ? "unanswered" : "passed", "none", restartAt);
}

void BootLoaderSim::EndSession(
    const std::string& flashOutcome, const std::string& error, std::uint64_t restartAt)
{
    // Stats are left as they are, so Summary still shows the ended session until the next start
    // byte.
    m_flash = flashOutcome;
    m_error = error;
    m_pending.clear();
    m_phase = Phase::Announcing;
    m_deadline = restartAt;
    if (onSessionEnd)
        onSessionEnd();
}

std::string BootLoaderSim::Summary() const
{
    std::ostringstream line;
    line << "sessions=" << m_sessions << " records=" << m_stats.records
         << " data_records=" << m_stats.dataRecords << " bytes=" << m_stats.bytes
         << " rejected=" << m_stats.rejected << " after_end=" << m_stats.afterEnd << " stray=" << m_stray
         << " flash=" << m_flash << " error=" << m_error;
    return line.str();
}

} // namespace smallboot
