// A pseudo-terminal pair for port tests: the test plays the device on the master side, the
// port under test opens the slave by its path.
#pragma once

#include <platform/types.h>

#include <chrono>
#include <string>
#include <string_view>

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return m_master >= 0; }
    const std::string& slavePath() const { return m_slavePath; }

    // Writes the bytes as the device would, in one write.
    void Send(std::string_view bytes);
    // Reads up to count bytes that the port sent, waiting at most the real time given.
    std::string Receive(std::size_t count, std::chrono::milliseconds wait);
    // Ends the device side, as an unplugged adapter or a crashed simulator would.
    void CloseMaster();

private:
    int m_master = -1;
    std::string m_slavePath;
};

// Number of open descriptors of this process.
int OpenDescriptorCount();

// Polls ClearCommError until count bytes are waiting or the real time has passed.
DWORD WaitForQueued(HANDLE port, DWORD count, std::chrono::milliseconds wait);

// Opens a device path for reading and writing as the programs do.
HANDLE OpenPort(const std::string& nameOrPath);
