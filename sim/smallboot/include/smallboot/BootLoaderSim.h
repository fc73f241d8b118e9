// The smaller controllers' boot loader as the simulator plays it: announces its identification
// until the start byte comes, checks and acknowledges each record, then programs "flash" and
// reports. Driven by received bytes and by the caller's clock (platform milliseconds), so tests
// run it without a line or real time.
#pragma once

#include <smallboot/BootSimOptions.h>

#include <simcommon/SimLine.h>
#include <simcommon/StepAnswers.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace smallboot {

struct SessionStats {
    unsigned records = 0; // accepted records, address and end records included
    unsigned dataRecords = 0;
    unsigned long long bytes = 0; // data bytes of accepted data records
    unsigned rejected = 0;
    unsigned afterEnd = 0; // accepted records that came behind the end record
};

class BootLoaderSim : private StepAnswerLine {
public:
    using Records = std::vector<std::vector<BYTE>>;

    BootLoaderSim(const BootSimOptions& options, SimLine& line);

    void Receive(const BYTE* data, std::size_t size, std::uint64_t nowMs);
    // Sends what is due at nowMs: identification, busy bytes, the flash result.
    void Tick(std::uint64_t nowMs);
    // When Tick next has something to do.
    std::optional<std::uint64_t> NextDeadline() const
    {
        return m_steps.Dropped() ? std::nullopt : m_deadline;
    }
    // The line was dropped on request: the simulator has nothing more to do.
    bool Dropped() const { return m_steps.Dropped(); }

    const SessionStats& Stats() const { return m_stats; }
    // Accepted records of the current or last session, each as received (sum byte included).
    const Records& ReceivedRecords() const { return m_records; }
    // One line "sessions=.. records=.. ... flash=.. error=<text to the end>".
    std::string Summary() const;

    // Called with the session's records once they are programmed, before the result is sent.
    std::function<void(const Records&)> onFlashed;
    // Called whenever a session ends: flashed, rejected or abandoned.
    std::function<void()> onSessionEnd;

    // A session with no byte from the PC for this long is abandoned; the PC gives up after 15 s.
    static constexpr std::uint64_t kAbandonMs = 20000;
    // Quiet time after the end record before programming starts; the PC sends what follows the
    // end record at once, and then nothing until the flash result.
    static constexpr std::uint64_t kSettleMs = 1000;
    // A controller restarts after programming; announcing sooner would put the identification
    // into a PC that still waits (up to 25 s) for a flash result it never got.
    static constexpr std::uint64_t kRestartAfterFlashMs = 30000;

private:
    enum class Phase { Announcing, Receiving, EndSeen, Flashing };

    // The line as the step answers use it; a doubled answer comes without the answer delay.
    void Send(BYTE byte) override;
    void SendTwice(BYTE byte) override;
    void Wait(DWORD platformMs) override { m_line.Wait(platformMs); }
    void Drop() override { m_line.Drop(); }
    // Sends a step's answer (none: nullopt), or shows the fault taken for it; a wrong or doubled
    // answer where there is none sends `wrong`, a slow one is held until heldFrom + MS.
    void Answer(const std::optional<StepFault>& fault, std::optional<BYTE> answer, BYTE wrong,
        std::uint64_t nowMs, std::uint64_t heldFrom);
    void OnRecord(std::uint64_t nowMs);
    void StartFlash(std::uint64_t nowMs);
    void FlashStep(std::uint64_t nowMs);
    void EndSession(const std::string& flashOutcome, const std::string& error, std::uint64_t restartAt);

    const BootSimOptions& m_options;
    SimLine& m_line;
    Phase m_phase = Phase::Announcing;
    std::optional<std::uint64_t> m_deadline{ 0 };
    std::uint64_t m_flashStart = 0;
    unsigned m_busySent = 0;
    std::vector<BYTE> m_pending; // the record being received
    Records m_records;
    SessionStats m_stats;
    unsigned m_sessions = 0;
    unsigned long long m_stray = 0; // bytes outside a session
    std::string m_flash = "none";
    std::string m_error = "none";
    StepAnswers m_steps;
    unsigned m_announcements = 0;
    unsigned m_flashes = 0;
    std::uint64_t m_endRecordAt = 0;
    std::uint64_t m_lastBusyAt = 0;
};

} // namespace smallboot
