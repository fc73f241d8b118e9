/*
 * Wraps one serial port handle for the OS transfer and keeps it, with an open flag, behind a
 * mutex. Open configures the port and publishes the handle only once the line settings have been
 * applied. Each I/O call reads the handle under the lock and then calls the operating system
 * outside it. Close drops DTR, purges both queues and releases the handle, and is safe to call
 * when nothing is open.
 */
#include "SerialOsPort.h"

#include "OsTransferProtocol.h"

#include <platform/base.h>
#include <platform/handles.h>

namespace {

// Every purge aborts any pending read and write and empties both queues.
constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;

} // namespace

bool SerialOsPort::Open(const std::string& name, PortOpenReport& report)
{
    // Any handle already held is released first, and the report is reset so failures from an
    // earlier attempt do not carry over.
    Close();
    report = {};
    HANDLE port
        = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        report.error = GetLastError();
        return false;
    }
    SetCommMask(port, EV_RXCHAR);
    // Queue, purge and timeout failures are only recorded, and the port stays usable. Only a
    // failed line setting makes Open fail.
    if (!SetupComm(port, OS_TRANSFER_QUEUE_BYTES, OS_TRANSFER_QUEUE_BYTES))
        report.setupFailures.push_back(PortSetupFailure::Queues);
    if (!PurgeComm(port, kPurgeAll))
        report.setupFailures.push_back(PortSetupFailure::Purge);
    const COMMTIMEOUTS timeouts = OsTransferTimeouts(OS_TRANSFER_OPEN_READ_MS);
    if (!SetCommTimeouts(port, &timeouts))
        report.setupFailures.push_back(PortSetupFailure::Timeouts);
    const DCB dcb = OsTransferLineSettings();
    if (!SetCommState(port, &dcb)) {
        report.error = GetLastError();
        report.lineSettingsFailed = true;
        // The handle is closed here because it has not been stored yet, so Close would not release
        // it.
        CloseHandle(port);
        return false;
    }
    // The handle is published only after every step has run, so Handle() never returns a port
    // without its line settings.
    std::lock_guard lock(m_lock);
    m_port = port;
    m_open = true;
    return true;
}

void SerialOsPort::Close()
{
    std::lock_guard lock(m_lock);
    m_open = false;
    if (m_port == INVALID_HANDLE_VALUE)
        return;
    SetCommMask(m_port, 0);
    // DTR is lowered before the handle closes.
    EscapeCommFunction(m_port, CLRDTR);
    PurgeComm(m_port, kPurgeAll);
    CloseHandle(m_port);
    m_port = INVALID_HANDLE_VALUE;
}

HANDLE SerialOsPort::Handle() const
{
    std::lock_guard lock(m_lock);
    return m_port;
}

bool SerialOsPort::Purge()
{
    return PurgeComm(Handle(), kPurgeAll) != FALSE;
}

bool SerialOsPort::GetTimeouts(COMMTIMEOUTS& timeouts)
{
    return GetCommTimeouts(Handle(), &timeouts) != FALSE;
}

bool SerialOsPort::SetTimeouts(const COMMTIMEOUTS& timeouts)
{
    return SetCommTimeouts(Handle(), &timeouts) != FALSE;
}

bool SerialOsPort::Write(const BYTE* bytes, std::size_t size, DWORD& error)
{
    DWORD written = 0;
    const BOOL ok = WriteFile(Handle(), bytes, static_cast<DWORD>(size), &written, nullptr);
    error = ok ? ERROR_SUCCESS : GetLastError();
    // A partial write returns false while error stays ERROR_SUCCESS. Callers must not read the
    // error code alone.
    return ok && written == size;
}

std::size_t SerialOsPort::Read(BYTE* bytes, std::size_t size, DWORD& error)
{
    DWORD got = 0;
    const BOOL ok = ReadFile(Handle(), bytes, static_cast<DWORD>(size), &got, nullptr);
    error = ok ? ERROR_SUCCESS : GetLastError();
    // The byte count is returned even when the read fails. Zero bytes with ERROR_SUCCESS means the
    // read timeout ran out.
    return got;
}

std::size_t SerialOsPort::Waiting()
{
    COMSTAT status{};
    DWORD errors = 0;
    // ClearCommError also clears the port's error state. If the query fails, no bytes are reported
    // as waiting.
    if (!ClearCommError(Handle(), &errors, &status))
        return 0;
    return status.cbInQue;
}
