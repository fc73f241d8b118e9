/*
 * Serial channel with a stop-and-wait acknowledgement. Open configures the port and starts
 * ReadThreadFct, which polls BytesInQueue, hands waiting bytes to ReadBytes and otherwise waits
 * briefly for input. ReadBytes stores a single-byte answer in m_ackByte and signals m_hAckEvent,
 * which SendData waits on after writing a frame. Close and a lost line signal the same event, and
 * SendData tells them apart through m_bStopRead and m_bLineLost. m_portLock keeps m_hCom from
 * being closed while a caller uses it, and m_openCloseLock keeps Open and Close from interleaving.
 */
#include "SerialCom.h"

#include "LinkFrame.h"

#include <platform/base.h>

#include <cstdio>

#ifndef NDEBUG
// Traces are written only in debug builds; release builds compile them away.
#define SERIAL_TRACE(...) std::fprintf(stderr, __VA_ARGS__)
#else
#define SERIAL_TRACE(...) ((void)0)
#endif

CSerial::CSerial()
{
    InitializeCriticalSection(&m_lock);
    // One event for the object's life: every Open resets it, so nothing leaks per download.
    m_hAckEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

CSerial::~CSerial()
{
    // Close joins the read thread before the event it might signal is destroyed.
    Close();
    if (m_hAckEvent != nullptr && m_hAckEvent != INVALID_HANDLE_VALUE)
        CloseHandle(m_hAckEvent);
    DeleteCriticalSection(&m_lock);
}

bool CSerial::IsOpen() const
{
    std::lock_guard guard(m_portLock);
    return m_hCom != INVALID_HANDLE_VALUE;
}

bool CSerial::Open(const std::string& port, DWORD baudRate)
{
    std::lock_guard openClose(m_openCloseLock);
    // A read thread that ended after a lost line is still joinable, and it must be joined before a
    // new std::thread is assigned to it; otherwise the assignment terminates the program.
    if (m_hCom != INVALID_HANDLE_VALUE || m_readThread.joinable())
        CloseLocked();

    HANDLE handle = CreateFileA(port.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        StoreError(GetLastError());
        SERIAL_TRACE("SERIAL_COM CreateFile failed with %u. - %s,line %d\n", LastError(), __FILE__, __LINE__);
        return false;
    }
    // Each configuration step closes the handle itself on failure, and m_hCom is set only after
    // all of them succeed.
    if (!SetTimeouts(handle) || !SetDCB(handle, baudRate)) {
        CloseHandle(handle);
        return false;
    }
    if (!SetupComm(handle, kQueueSize, kQueueSize)) {
        StoreError(GetLastError());
        SERIAL_TRACE("SERIAL_COM SetupComm failed with %u. - %s,line %d\n", LastError(), __FILE__, __LINE__);
        CloseHandle(handle);
        return false;
    }
    if (!PurgeComm(handle, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR)) {
        StoreError(GetLastError());
        SERIAL_TRACE("SERIAL_COM PurgeComm failed with %u. - %s,line %d\n", LastError(), __FILE__, __LINE__);
        CloseHandle(handle);
        return false;
    }
    // Reset before the thread starts, so that an answer byte or a lost-line state from the
    // previous port cannot satisfy a wait on this one.
    ResetEvent(m_hAckEvent);
    m_ackByte.store(0);
    m_bLineLost.store(false);

    {
        std::lock_guard guard(m_portLock);
        m_hCom = handle;
    }
    // Cleared here rather than in the thread, so that a Close right after Open still stops it.
    EnterCriticalSection(&m_lock);
    m_bStopRead.store(false);
    LeaveCriticalSection(&m_lock);
    try {
        // The thread receives the raw handle and uses it for WaitCommInput without taking
        // m_portLock.
        m_readThread = std::thread(&CSerial::ReadThreadFct, this, handle);
    } catch (const std::system_error& error) {
        StoreError(ErrorFromErrno(error.code().value()));
        // CloseLocked also closes the handle already stored in m_hCom.
        CloseLocked();
        return false;
    }
    return true;
}

bool CSerial::SetTimeouts(HANDLE port)
{
    // Reads return at once with whatever has arrived; the read thread does the waiting.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    if (!SetCommTimeouts(port, &timeouts)) {
        StoreError(GetLastError());
        SERIAL_TRACE(
            "SERIAL_COM SetCommTimeouts failed with %u. - %s,line %d\n", LastError(), __FILE__, __LINE__);
        return false;
    }
    StoreError(0);
    return true;
}

bool CSerial::SetDCB(HANDLE port, DWORD baudRate)
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb)) {
        StoreError(GetLastError());
        SERIAL_TRACE(
            "SERIAL_COM GetCommState failed with %u. - %s,line %d\n", LastError(), __FILE__, __LINE__);
        return false;
    }
    // Starts from the driver's current state and overwrites every field for framing, flow control
    // and special characters, so settings left by an earlier user of the port do not apply.
    dcb.BaudRate = baudRate;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = 1;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fDsrSensitivity = 0;
    dcb.fTXContinueOnXoff = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.XonChar = 0;
    dcb.XoffChar = 0;
    dcb.XonLim = 0;
    dcb.XoffLim = 0;
    dcb.fErrorChar = 0;
    dcb.fNull = 0;
    dcb.fAbortOnError = 0;
    if (!SetCommState(port, &dcb)) {
        StoreError(GetLastError());
        SERIAL_TRACE(
            "SERIAL_COM SetCommState failed with %u. - %s,line %d\n", LastError(), __FILE__, __LINE__);
        return false;
    }
    return true;
}

bool CSerial::Close()
{
    std::lock_guard openClose(m_openCloseLock);
    CloseLocked();
    return true;
}

void CSerial::CloseLocked()
{
    EnterCriticalSection(&m_lock);
    // The flag is set before the join; the read thread checks it on every pass and so sees it
    // within about kReadIdleMs.
    m_bStopRead.store(true);
    LeaveCriticalSection(&m_lock);
    if (m_readThread.joinable())
        m_readThread.join();
    // Wakes a sender blocked in SendData, which then finds m_bStopRead set and returns false.
    SetEvent(m_hAckEvent);
    // The handle is closed under m_portLock, so a send, read or queue query that holds the lock
    // finishes first.
    std::lock_guard guard(m_portLock);
    if (m_hCom != INVALID_HANDLE_VALUE) {
        CloseHandle(m_hCom);
        m_hCom = INVALID_HANDLE_VALUE;
    }
}

bool CSerial::Purge()
{
    std::lock_guard guard(m_portLock);
    if (m_hCom == INVALID_HANDLE_VALUE)
        return false;
    if (!PurgeComm(m_hCom, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR)) {
        StoreError(GetLastError());
        return false;
    }
    return true;
}

bool CSerial::Drain()
{
    std::lock_guard guard(m_portLock);
    if (m_hCom == INVALID_HANDLE_VALUE)
        return false;
    if (!FlushFileBuffers(m_hCom)) {
        StoreError(GetLastError());
        return false;
    }
    return true;
}

DWORD CSerial::BytesInQueue()
{
    std::lock_guard guard(m_portLock);
    if (m_hCom == INVALID_HANDLE_VALUE)
        return 0;
    DWORD errors = 0;
    // ClearCommError fills m_status, whose cbInQue is the count. Line errors it reports become the
    // last error, but the count is still returned.
    if (!ClearCommError(m_hCom, &errors, &m_status)) {
        StoreError(GetLastError());
        return 0;
    }
    if (errors != 0)
        StoreError(errors);
    return m_status.cbInQue;
}

bool CSerial::ReadBytes(DWORD count)
{
    BYTE buffer[kReadChunk];
    DWORD got = 0;
    {
        std::lock_guard guard(m_portLock);
        if (m_hCom == INVALID_HANDLE_VALUE)
            return false;
        DWORD errors = 0;
        ClearCommError(m_hCom, &errors, &m_status);
        if (!ReadFile(m_hCom, buffer, count < kReadChunk ? count : kReadChunk, &got, nullptr)) {
            StoreError(GetLastError());
            return false;
        }
    }
    // Several bytes together cannot be one answer, so they are dropped without signalling, and
    // zero bytes signal nothing either.
    if (got != 1)
        return false;
    // The byte is stored before the event is signalled, and read only after a successful wait.
    m_ackByte.store(buffer[0]);
    SetEvent(m_hAckEvent);
    return true;
}

void CSerial::ReadThreadFct(HANDLE port)
{
    while (!m_bStopRead.load()) {
        DWORD waiting = BytesInQueue();
        if (waiting > kReadChunk)
            waiting = kReadChunk;
        // With nothing queued, the thread waits up to kReadIdleMs for input. A timeout just starts
        // another pass, so the stop flag is checked at least that often; any other failure means
        // the line is gone.
        if (waiting != 0) {
            ReadBytes(waiting);
        } else if (!WaitCommInput(port, kReadIdleMs) && GetLastError() != ERROR_TIMEOUT) {
            // Wakes as soon as the answer byte arrives, or at once, and from then on every time,
            // when the device has hung up.
            OnLineLost();
            // The thread ends here but stays joinable until the next Open or Close joins it.
            return;
        }
    }
}

void CSerial::OnLineLost()
{
    // GetLastError still holds the failure of the wait, since OnLineLost is called directly after
    // it.
    StoreError(GetLastError());
    SERIAL_TRACE("SERIAL_COM line lost with %u. - %s,line %d\n", LastError(), __FILE__, __LINE__);
    // Nothing can arrive any more. The port is let go at once, so that the device gets its name
    // back when it returns, and a sender is not left waiting out its time for an answer.
    {
        std::lock_guard guard(m_portLock);
        // Set before the event is signalled, so a sender woken by it sees the flag and fails
        // instead of trusting m_ackByte.
        m_bLineLost.store(true);
        if (m_hCom != INVALID_HANDLE_VALUE) {
            CloseHandle(m_hCom);
            m_hCom = INVALID_HANDLE_VALUE;
        }
    }
    SetEvent(m_hAckEvent);
}

bool CSerial::SendData(BYTE command, const void* data, DWORD size, DWORD timeoutMs, bool wait)
{
    // Checked before the stack buffer is filled, since the buffer holds exactly the largest frame.
    if (size > MAX_FRAME_PAYLOAD)
        return false;
    BYTE frame[MAX_FRAME_PAYLOAD + FRAME_OVERHEAD];
    const std::size_t length = EncodeFrame(command, static_cast<const BYTE*>(data), size, frame);
    if (length == 0)
        return false;
    {
        std::lock_guard guard(m_portLock);
        if (m_hCom == INVALID_HANDLE_VALUE)
            return false;
        DWORD errors = 0;
        ClearCommError(m_hCom, &errors, &m_status);
        // A byte left over from an earlier frame must not pass for this frame's answer.
        if (wait)
            ResetEvent(m_hAckEvent);
        DWORD written = 0;
        // The write happens under m_portLock so that Close cannot close the handle mid-write. The
        // wait below is outside the lock, so the read thread can take it to deliver the answer.
        if (!WriteFile(m_hCom, frame, static_cast<DWORD>(length), &written, nullptr)) {
            StoreError(GetLastError());
            SERIAL_TRACE(
                "SERIAL_COM WriteFile failed with %u. - %s,line %d\n", LastError(), __FILE__, __LINE__);
            return false;
        }
    }
    if (!wait)
        return true;
    if (WaitForSingleObject(m_hAckEvent, timeoutMs) != WAIT_OBJECT_0) {
        SERIAL_TRACE("SERIAL_COM no ack received in time.\n");
        return false;
    }
    // The event was created manual-reset, so it stays signalled until reset here, ready for the
    // next frame.
    ResetEvent(m_hAckEvent);
    // Woken by Close or by the device going away, not by an answer: the frame was not acknowledged.
    if (m_bStopRead.load() || m_bLineLost.load())
        return false;
    // Any byte other than LINK_ACK, LINK_NAK included, counts as a refusal.
    if (m_ackByte.load() != LINK_ACK) {
        SERIAL_TRACE("SERIAL_COM wrong ack received.\n");
        return false;
    }
    return true;
}
