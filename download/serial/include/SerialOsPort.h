// The serial port of the OS transfer: opened by name with the boot loader's line settings,
// read and written by the transfer, and closable from any thread, so that an abort wakes a
// read or write that is waiting. Reports nothing itself: results go back to the caller.
#pragma once

#include <platform/serial.h>
#include <platform/types.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// Settings that failed while a port was opened; the port is still usable.
enum class PortSetupFailure { Queues, Purge, Timeouts };

struct PortOpenReport {
    DWORD error = ERROR_SUCCESS; // why the port could not be opened
    bool lineSettingsFailed = false; // opened, but refused the line settings (closed again)
    std::vector<PortSetupFailure> setupFailures;
};

class SerialOsPort {
public:
    SerialOsPort() = default;
    SerialOsPort(const SerialOsPort&) = delete;
    SerialOsPort& operator=(const SerialOsPort&) = delete;
    ~SerialOsPort() { Close(); }

    // Opens the port exclusively with the queue sizes, the opening time-outs and the line
    // settings of the transfer. A port still open is closed first.
    bool Open(const std::string& name, PortOpenReport& report);
    // Clears the event mask and DTR, discards both queues and closes. Any thread, any time;
    // a read or write waiting in another thread ends with ERROR_OPERATION_ABORTED.
    void Close();
    bool IsOpen() const { return m_open.load(); }

    // Discards both queues (and anything pending). False when the port refuses or is closed.
    bool Purge();
    bool GetTimeouts(COMMTIMEOUTS& timeouts);
    bool SetTimeouts(const COMMTIMEOUTS& timeouts);

    // Writes all bytes in one call. error gets the reason of a failure.
    bool Write(const BYTE* bytes, std::size_t size, DWORD& error);
    // Reads up to size bytes under the port's time-outs; the count read (0 after a time-out or
    // a failure; error tells them apart: ERROR_SUCCESS for a plain time-out).
    std::size_t Read(BYTE* bytes, std::size_t size, DWORD& error);
    // Received bytes waiting to be read; 0 when that cannot be learnt.
    std::size_t Waiting();

private:
    HANDLE Handle() const;

    mutable std::mutex m_lock; // guards m_port against a Close from another thread
    HANDLE m_port = INVALID_HANDLE_VALUE;
    std::atomic<bool> m_open{ false };
};
