// The serial port channel to the RQ700 boot loader: opens and configures one port, runs a read
// thread that collects the boot loader's one-byte answers, and sends frames with an optional
// wait for the acknowledgement. Frame layout and command meaning live in LinkFrame/Transfer.
#pragma once

#include <platform/handles.h>
#include <platform/serial.h>
#include <platform/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class CSerial {
public:
    static constexpr DWORD kQueueSize = 8192;
    static constexpr DWORD kReadChunk = 8192;
    // Bound on how long the read thread takes to notice the stop flag.
    static constexpr DWORD kReadIdleMs = 25;

    CSerial();
    CSerial(const CSerial&) = delete;
    CSerial& operator=(const CSerial&) = delete;
    virtual ~CSerial();

    // Opens "COM1".."COM4" or a device path at the given baud rate (8N1, no flow control, DTR
    // and RTS on) and starts the read thread. Closes a port that is still open first.
    bool Open(const std::string& port, DWORD baudRate);
    // Stops the read thread, wakes a sender waiting for its acknowledgement, closes the port.
    // Safe from any thread, at any time. A port whose device has gone is closed by the read
    // thread already (see IsOpen).
    bool Close();
    // Sends one frame; with wait set, succeeds only when LINK_ACK arrives within timeoutMs
    // (platform time). A Close or the device going away ends the wait at once, unacknowledged.
    // Payloads above MAX_FRAME_PAYLOAD are refused without writing.
    bool SendData(BYTE command, const void* data, DWORD size, DWORD timeoutMs, bool wait);
    // Received bytes waiting in the driver; 0 on any failure.
    DWORD BytesInQueue();
    // Reads up to count bytes; exactly one byte is taken as the acknowledgement, anything
    // else is discarded (a stop-and-wait peer never sends more than one byte per frame).
    bool ReadBytes(DWORD count);
    // False also once the device has gone away (an adapter unplugged): the port is let go then.
    bool IsOpen() const;
    // Error number of the last failing port operation (0 after a successful configuration).
    DWORD LastError() const { return m_dwLastError.load(); }

protected:
    // Discards everything the driver holds: pending reads and writes and both buffers.
    bool Purge();
    // Waits until everything written has left the port.
    bool Drain();

private:
    bool SetTimeouts(HANDLE port);
    bool SetDCB(HANDLE port, DWORD baudRate);
    void CloseLocked();
    void ReadThreadFct(HANDLE port);
    void OnLineLost();
    void StoreError(DWORD error) { m_dwLastError.store(error); }

    CRITICAL_SECTION m_lock; // guards the stop flag
    std::mutex m_openCloseLock; // Open (download thread) against Close (abort from the UI)
    mutable std::mutex m_portLock; // keeps m_hCom alive while a sender or reader uses it
    HANDLE m_hCom = INVALID_HANDLE_VALUE;
    std::thread m_readThread;
    HANDLE m_hAckEvent = INVALID_HANDLE_VALUE;
    std::atomic<BYTE> m_ackByte{ 0 };
    std::atomic<DWORD> m_dwLastError{ 0xFFFFFFFFu };
    COMSTAT m_status{};
    std::atomic<bool> m_bStopRead{ false };
    std::atomic<bool> m_bLineLost{ false }; // the device went away while the port was open
};
