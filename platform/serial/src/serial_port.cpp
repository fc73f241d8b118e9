// Port lifetime. Calls find a port through our own registry and count themselves in under its
// lock, so a CloseHandle from another thread can wake them and wait for them before freeing.
#include "serial_port.h"

#include <platform/base.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <unordered_map>

namespace serial_detail {
namespace {

struct Registry {
    std::mutex lock;
    std::condition_variable usersLeft;
    std::unordered_map<HANDLE, SerialPort*> ports;
};

Registry& Ports()
{
    static auto* registry = new Registry; // outlives every port, even at exit
    return *registry;
}

HANDLE HandleOf(SerialPort* port)
{
    return static_cast<HANDLE>(static_cast<KernelObject*>(port));
}

int PollTimeout(std::optional<Clock::time_point> deadline, bool& expired)
{
    expired = false;
    if (!deadline)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    if (left <= 0) {
        expired = true;
        return 0;
    }
    return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

} // namespace

SerialPort::SerialPort(int fd, int wakeFd, std::string devicePath)
    : m_fd(fd)
    , m_wakeFd(wakeFd)
    , m_devicePath(std::move(devicePath))
{
}

SerialPort::~SerialPort()
{
    Registry& registry = Ports();
    {
        std::unique_lock lock(registry.lock);
        registry.ports.erase(HandleOf(this));
        m_closing = true;
        // Never drained: once closing, every later poll of this port wakes at once.
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
        registry.usersLeft.wait(lock, [this] { return m_users == 0; });
    }
    CloseTtyDevice(m_fd);
    ::close(m_wakeFd);
}

HANDLE SerialPort::Publish(SerialPort* port)
{
    HANDLE handle = HandleFor(port);
    Registry& registry = Ports();
    std::lock_guard lock(registry.lock);
    registry.ports[handle] = port;
    return handle;
}

WaitResult SerialPort::WaitFor(short events, std::optional<Clock::time_point> deadline, int& error)
{
    for (;;) {
        if (m_closing)
            return WaitResult::Closing;
        bool expired = false;
        const int timeout = PollTimeout(deadline, expired);
        if (expired)
            return WaitResult::TimedOut;
        pollfd fds[2] = { { m_fd, events, 0 }, { m_wakeFd, POLLIN, 0 } };
        const int n = ::poll(fds, 2, timeout);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return WaitResult::Failed;
        }
        if (fds[1].revents != 0 || m_closing)
            return WaitResult::Closing;
        const short revents = fds[0].revents;
        if ((revents & POLLNVAL) != 0) {
            error = EBADF;
            return WaitResult::Failed;
        }
        if ((revents & (POLLHUP | POLLERR)) != 0) {
            // A hung-up tty reports every event and reads as empty; only bytes still queued
            // make it readable.
            std::uint32_t waiting = 0;
            const bool hasInput = (events & POLLIN) != 0 && InputWaiting(m_fd, waiting) == 0 && waiting > 0;
            return hasInput ? WaitResult::Ready : WaitResult::Hangup;
        }
        if ((revents & events) != 0)
            return WaitResult::Ready;
        // Nothing signalled: the poll timed out; the deadline check above decides.
    }
}

PortUse::PortUse(HANDLE handle)
{
    Registry& registry = Ports();
    {
        std::lock_guard lock(registry.lock);
        auto it = registry.ports.find(handle);
        if (it != registry.ports.end() && !it->second->m_closing) {
            m_port = it->second;
            ++m_port->m_users;
        }
    }
    if (m_port == nullptr)
        SetLastError(ERROR_INVALID_HANDLE);
}

PortUse::~PortUse()
{
    if (m_port == nullptr)
        return;
    Registry& registry = Ports();
    std::lock_guard lock(registry.lock);
    if (--m_port->m_users == 0)
        registry.usersLeft.notify_all();
}

std::optional<Clock::time_point> DeadlineAfter(
    Clock::time_point start, std::optional<std::uint64_t> platformMs)
{
    // Beyond 49 days a limit is no limit.
    if (!platformMs || *platformMs >= MAXDWORD)
        return std::nullopt;
    return start + std::chrono::milliseconds(ScaledMilliseconds(static_cast<DWORD>(*platformMs)));
}

} // namespace serial_detail
