/*
 * Gives port tests a pseudo-terminal whose master end the test drives as the device, while the
 * code under test opens the slave path. The constructor leaves m_master at -1 on any failure,
 * which ok() reports, and CloseMaster returns it to -1. Send and Receive loop over partial writes
 * and reads, and Receive bounds the whole call by one deadline. The free helpers count open
 * descriptors, poll a port's input queue through ClearCommError, and open a device with
 * CreateFileA.
 */
#include "pty_pair.h"

#include <platform/serial.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

PtyPair::PtyPair()
{
    // O_NOCTTY keeps the master from becoming the controlling terminal; O_CLOEXEC keeps it out of
    // child processes.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return;
    // The slave cannot be opened until both grantpt and unlockpt succeed; on failure the master is
    // closed so that ok() is false.
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        CloseMaster();
        return;
    }
    char name[128];
    // The reentrant ptsname_r writes into the local buffer; the path is kept only if the call
    // succeeds.
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        CloseMaster();
        return;
    }
    m_slavePath = name;
}

PtyPair::~PtyPair()
{
    CloseMaster();
}

void PtyPair::Send(std::string_view bytes)
{
    std::size_t done = 0;
    // write may accept fewer bytes than given, hence the loop; on error or n of 0 it stops
    // quietly, so a short transfer shows only on the port side.
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

std::string PtyPair::Receive(std::size_t count, std::chrono::milliseconds wait)
{
    std::string received;
    const auto end = std::chrono::steady_clock::now() + wait;
    // Each pass polls for the time left to the single deadline: with count 10 and wait 100 ms, if
    // 4 bytes arrive at 30 ms the next poll waits at most about 70 ms. Time-out, poll failure, end
    // of file or read error return what has arrived.
    while (received.size() < count) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{ m_master, POLLIN, 0 };
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[4096];
        // Capping the read at the missing count leaves any later bytes in the pty for the next
        // call.
        const std::size_t want = std::min(sizeof buffer, count - received.size());
        const ssize_t n = ::read(m_master, buffer, want);
        if (n <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
}

void PtyPair::CloseMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    // Resetting to -1 makes a second call, including the destructor's, do nothing, so the
    // descriptor is closed once.
    m_master = -1;
}

int OpenDescriptorCount()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.')
                ++count;
        }
        ::closedir(dir);
    }
    // Subtracts the descriptor opendir holds while listing; when the directory cannot be opened
    // the result is 0 - 1 = -1.
    return count - 1; // the directory stream itself
}

DWORD WaitForQueued(HANDLE port, DWORD count, std::chrono::milliseconds wait)
{
    const auto end = std::chrono::steady_clock::now() + wait;
    COMSTAT status{};
    DWORD errors = 0;
    for (;;) {
        if (!ClearCommError(port, &errors, &status))
            return 0;
        // The deadline is checked after the status read, so a zero wait still reports the current
        // count once; a failed ClearCommError gives 0.
        if (status.cbInQue >= count || std::chrono::steady_clock::now() >= end)
            return status.cbInQue;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

HANDLE OpenPort(const std::string& nameOrPath)
{
    // Share mode 0 with OPEN_EXISTING: the device path must already exist.
    return CreateFileA(nameOrPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
}
