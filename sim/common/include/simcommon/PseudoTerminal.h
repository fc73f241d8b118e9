// The simulator's end of the serial line: a pseudo-terminal pair whose slave the PC opens as
// its port, with optional pacing to a real line rate in both directions.
#pragma once

#include <platform/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

class PseudoTerminal {
public:
    // stop is polled during waits so that a signal ends the simulator promptly.
    PseudoTerminal(std::uint32_t lineBytesPerSecond, const std::atomic<bool>& stop);
    ~PseudoTerminal();

    // Creates the pair in raw mode; on failure returns false with a message in error.
    bool Open(std::string& error);
    const std::string& SlavePath() const { return m_slavePath; }
    bool IsOpen() const { return m_master >= 0; }
    // Closes both ends, as an unplugged adapter goes: the PC's open port hangs up and the slave
    // device disappears.
    void Close();

    // Waits up to realMs for input and reads it (paced); 0 when nothing came, -1 on error.
    long Read(BYTE* buffer, std::size_t size, int realMs);

    // Sends the bytes (paced), retrying short writes.
    void Answer(const BYTE* bytes, std::size_t size);
    // Waits platform milliseconds; ends early once stop is set.
    void Wait(DWORD platformMs);
    // Throws away what the PC has sent and has not been read yet.
    void DropPendingInput();

private:
    // Holds the caller until size bytes would have crossed the line after what came before.
    void Pace(std::chrono::steady_clock::time_point& lineFree, std::size_t size);

    std::uint32_t m_bytesPerSecond;
    const std::atomic<bool>& m_stop;
    int m_master = -1;
    int m_slave = -1; // kept open so the master does not see a hang-up between PC sessions
    std::string m_slavePath;
    std::chrono::steady_clock::time_point m_receiveFree{};
    std::chrono::steady_clock::time_point m_sendFree{};
};
