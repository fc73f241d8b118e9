// The open port behind a HANDLE: its descriptor, recorded Windows settings, and the wake-up that
// lets CloseHandle end a read that another thread is waiting in. Private to the serial area.
#pragma once

#include "tty_device.h"

#include <platform/handles.h>
#include <platform/serial.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace serial_detail {

using Clock = std::chrono::steady_clock;

enum class WaitResult { Ready, TimedOut, Closing, Hangup, Failed };

class SerialPort final : public KernelObject {
public:
    SerialPort(int fd, int wakeFd, std::string devicePath);
    // Wakes every call still waiting on this port, waits until they have left, then closes the
    // device. CloseHandle runs this.
    ~SerialPort() override;

    // Makes the handle that callers get; the port can be found by PortUse from then on.
    static HANDLE Publish(SerialPort* port);

    int Fd() const { return m_fd; }
    const std::string& DevicePath() const { return m_devicePath; }

    // Waits for the device to become readable or writable (events for poll), until the real
    // deadline (none: without end), or until the port is closed.
    WaitResult WaitFor(short events, std::optional<Clock::time_point> deadline, int& error);

    // Settings that Windows keeps per port; guarded by settingsLock.
    std::mutex settingsLock;
    COMMTIMEOUTS timeouts{};
    DCB dcb{};
    DWORD eventMask = 0;
    DWORD inQueueSize = 0;
    DWORD outQueueSize = 0;
    LineErrorCounts lastLineErrors;

private:
    friend class PortUse;

    const int m_fd;
    const int m_wakeFd;
    const std::string m_devicePath;
    std::atomic<bool> m_closing{ false };
    int m_users = 0; // calls inside this port; guarded by the registry lock
};

// Keeps a port alive for the length of one call. Empty (and last error 6) for anything that is
// not an open port.
class PortUse {
public:
    explicit PortUse(HANDLE handle);
    ~PortUse();
    PortUse(const PortUse&) = delete;
    PortUse& operator=(const PortUse&) = delete;

    explicit operator bool() const { return m_port != nullptr; }
    SerialPort* operator->() const { return m_port; }
    SerialPort& operator*() const { return *m_port; }

private:
    SerialPort* m_port = nullptr;
};

// A real-time deadline for a wait of platformMs platform milliseconds from start.
std::optional<Clock::time_point> DeadlineAfter(
    Clock::time_point start, std::optional<std::uint64_t> platformMs);

} // namespace serial_detail
