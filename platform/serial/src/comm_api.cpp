// The Windows communications calls over an open SerialPort. Arguments are checked here; the
// device work is in tty_device.cpp and the time-out rules in comm_state.cpp.
#include "comm_state.h"
#include "serial_port.h"

#include <platform/base.h>
#include <platform/serial.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace serial_detail;

namespace {

// Every failure that reaches Fail sets the last error; Succeed sets ERROR_SUCCESS, so GetLastError
// after a success is not left over from an earlier call.
BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL FailErrno(int error)
{
    return Fail(ErrorFromErrno(error));
}

BOOL Succeed()
{
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// The error a call reports when its wait ended without the device being ready.
DWORD ErrorOfWait(WaitResult result, int error)
{
    switch (result) {
    case WaitResult::Closing:
        return ERROR_OPERATION_ABORTED;
    case WaitResult::Hangup:
        return ERROR_GEN_FAILURE; // the other end went away
    case WaitResult::Failed:
        return ErrorFromErrno(error);
    case WaitResult::TimedOut:
        return ERROR_TIMEOUT;
    // Ready is not an error; callers only map other results.
    case WaitResult::Ready:
        break;
    }
    return ERROR_SUCCESS;
}

// The sooner of two optional deadlines, where an absent one means no limit; only when both are
// absent is the result empty, meaning wait without end.
std::optional<Clock::time_point> Earlier(
    std::optional<Clock::time_point> a, std::optional<Clock::time_point> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

// Starts with DTR and RTS enabled and takes the line fields from the device's current settings
// when ReadLine succeeds, else leaves them zero. Taking the line error counts now makes the first
// ClearCommError report only errors since the port was opened.
void InitialSettings(SerialPort& port)
{
    DCB& dcb = port.dcb;
    dcb = {};
    dcb.fDtrControl = DTR_CONTROL_ENABLE; // opening a tty raises DTR and RTS
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    LineSettings line;
    if (ReadLine(port.Fd(), line) == 0)
        DcbFromLine(line, dcb);
    dcb.DCBlength = sizeof(DCB);
    dcb.fBinary = 1;
    ReadLineErrors(port.Fd(), port.lastLineErrors);
}

} // namespace

// Only OPEN_EXISTING with read and/or write access and no overlapped flag is accepted. The name
// goes through SerialDevicePath, and an empty result means ERROR_FILE_NOT_FOUND. The tty is then
// opened and an eventfd made; the port object built from both is handed to SerialPort::Publish,
// whose result is the handle returned.
HANDLE CreateFileA(
    const char* name, DWORD access, DWORD, void*, DWORD creation, DWORD flagsAndAttributes, HANDLE)
{
    const bool read = (access & GENERIC_READ) != 0;
    const bool write = (access & GENERIC_WRITE) != 0;
    if (name == nullptr || creation != OPEN_EXISTING || (!read && !write)
        || (flagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = SerialDevicePath(name);
    if (path.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    int error = 0;
    const int fd = OpenTtyDevice(path, read, write, error);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(error));
        return INVALID_HANDLE_VALUE;
    }
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        // errno is saved before CloseTtyDevice runs, so the reported error is the eventfd failure.
        error = errno;
        CloseTtyDevice(fd);
        SetLastError(ErrorFromErrno(error));
        return INVALID_HANDLE_VALUE;
    }
    auto* port = new SerialPort(fd, wakeFd, path);
    InitialSettings(*port);
    HANDLE handle = SerialPort::Publish(port);
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL SetupComm(HANDLE handle, DWORD inQueue, DWORD outQueue)
{
    // An unusable handle makes port false, and the call returns FALSE without setting an error
    // here.
    PortUse port(handle);
    if (!port)
        return FALSE;
    // The tty layer sizes its own buffers; the sizes are kept for callers that ask.
    std::lock_guard lock(port->settingsLock);
    port->inQueueSize = inQueue;
    port->outQueueSize = outQueue;
    return Succeed();
}

BOOL GetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts)
{
    PortUse port(handle);
    if (!port)
        return FALSE;
    if (timeouts == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard lock(port->settingsLock);
    *timeouts = port->timeouts;
    return Succeed();
}

BOOL SetCommTimeouts(HANDLE handle, const COMMTIMEOUTS* timeouts)
{
    PortUse port(handle);
    if (!port)
        return FALSE;
    if (timeouts == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard lock(port->settingsLock);
    port->timeouts = *timeouts;
    return Succeed();
}

BOOL GetCommState(HANDLE handle, DCB* dcb)
{
    PortUse port(handle);
    if (!port)
        return FALSE;
    if (dcb == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard lock(port->settingsLock);
    // A copy of the stored DCB has its line fields refreshed from the device. Fields that
    // DcbFromLine does not set keep the values from the last SetCommState or from opening.
    DCB current = port->dcb;
    LineSettings line;
    if (const int error = ReadLine(port->Fd(), line); error != 0)
        return FailErrno(error);
    if (line.baud == 0) // a rate without a name in our table: report what was last set
        line.baud = current.BaudRate;
    DcbFromLine(line, current);
    *dcb = current;
    return Succeed();
}

BOOL SetCommState(HANDLE handle, const DCB* dcb)
{
    PortUse port(handle);
    if (!port)
        return FALSE;
    if (dcb == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    LineSettings line;
    // The DCB is checked and converted before the lock is taken; a DCB that cannot be converted
    // changes nothing.
    if (const DWORD error = LineFromDcb(*dcb, line); error != ERROR_SUCCESS)
        return Fail(error);
    std::lock_guard lock(port->settingsLock);
    // Line settings first, then DTR, then RTS. The stored DCB is replaced only when all of them
    // succeed, so a failure after ApplyLine keeps the old stored DCB even though the device's line
    // has already changed.
    if (const int error = ApplyLine(port->Fd(), line); error != 0)
        return FailErrno(error);
    int error = SetModemLine(port->Fd(), ModemLine::Dtr, dcb->fDtrControl != DTR_CONTROL_DISABLE);
    // RTS_CONTROL_HANDSHAKE leaves RTS as it is; RTS_CONTROL_TOGGLE counts as enabled because it
    // is not DISABLE.
    if (error == 0 && dcb->fRtsControl != RTS_CONTROL_HANDSHAKE)
        error = SetModemLine(port->Fd(), ModemLine::Rts, dcb->fRtsControl != RTS_CONTROL_DISABLE);
    if (error != 0)
        return FailErrno(error);
    port->dcb = *dcb;
    // DCBlength is stored as sizeof(DCB), whatever the caller passed.
    port->dcb.DCBlength = sizeof(DCB);
    return Succeed();
}

BOOL SetCommMask(HANDLE handle, DWORD mask)
{
    PortUse port(handle);
    if (!port)
        return FALSE;
    std::lock_guard lock(port->settingsLock);
    // The mask is only stored, for GetCommMask to return.
    port->eventMask = mask;
    return Succeed();
}

BOOL GetCommMask(HANDLE handle, DWORD* mask)
{
    PortUse port(handle);
    if (!port)
        return FALSE;
    if (mask == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard lock(port->settingsLock);
    *mask = port->eventMask;
    return Succeed();
}

BOOL EscapeCommFunction(HANDLE handle, DWORD function)
{
    PortUse port(handle);
    if (!port)
        return FALSE;
    int error = 0;
    // The four line codes set DTR or RTS directly; the stored DCB is not updated. Any other code
    // fails with ERROR_INVALID_PARAMETER.
    switch (function) {
    case SETDTR:
        error = SetModemLine(port->Fd(), ModemLine::Dtr, true);
        break;
    case CLRDTR:
        error = SetModemLine(port->Fd(), ModemLine::Dtr, false);
        break;
    case SETRTS:
        error = SetModemLine(port->Fd(), ModemLine::Rts, true);
        break;
    case CLRRTS:
        error = SetModemLine(port->Fd(), ModemLine::Rts, false);
        break;
    default:
        return Fail(ERROR_INVALID_PARAMETER);
    }
    return error == 0 ? Succeed() : FailErrno(error);
}

BOOL PurgeComm(HANDLE handle, DWORD flags)
{
    PortUse port(handle);
    if (!port)
        return FALSE;
    // Any bit other than the four purge flags makes the call fail.
    if ((flags & ~(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR)) != 0)
        return Fail(ERROR_INVALID_PARAMETER);
    // Reads and writes are synchronous here, so the abort flags have nothing pending to end.
    const int error = FlushQueues(port->Fd(), (flags & PURGE_RXCLEAR) != 0, (flags & PURGE_TXCLEAR) != 0);
    return error == 0 ? Succeed() : FailErrno(error);
}

BOOL ClearCommError(HANDLE handle, DWORD* errors, COMSTAT* status)
{
    PortUse port(handle);
    if (!port)
        return FALSE;
    // Each error bit is set when its counter changed since the last call. Frame errors at 3 then 5
    // give CE_FRAME once; the next call that still sees 5 reports nothing, because the snapshot is
    // replaced below.
    LineErrorCounts now;
    if (const int error = ReadLineErrors(port->Fd(), now); error != 0)
        return FailErrno(error);
    COMSTAT counts{};
    if (const int error = InputWaiting(port->Fd(), counts.cbInQue); error != 0)
        return FailErrno(error);
    if (const int error = OutputWaiting(port->Fd(), counts.cbOutQue); error != 0)
        return FailErrno(error);
    DWORD bits = 0;
    {
        std::lock_guard lock(port->settingsLock);
        const LineErrorCounts& before = port->lastLineErrors;
        if (now.frame != before.frame)
            bits |= CE_FRAME;
        if (now.overrun != before.overrun)
            bits |= CE_OVERRUN;
        if (now.parity != before.parity)
            bits |= CE_RXPARITY;
        if (now.brk != before.brk)
            bits |= CE_BREAK;
        if (now.bufferOverrun != before.bufferOverrun)
            bits |= CE_RXOVER;
        port->lastLineErrors = now;
    }
    // Both outputs are optional; the snapshot is updated either way.
    if (errors != nullptr)
        *errors = bits;
    if (status != nullptr)
        *status = counts;
    return Succeed();
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void* overlapped)
{
    // bytesRead is zeroed first, so every failure, even an unusable handle, reports 0 or the bytes
    // taken.
    if (bytesRead != nullptr)
        *bytesRead = 0;
    PortUse port(handle);
    if (!port)
        return FALSE;
    if (overlapped != nullptr || (buffer == nullptr && bytesToRead != 0))
        return Fail(ERROR_INVALID_PARAMETER);
    COMMTIMEOUTS timeouts;
    {
        std::lock_guard lock(port->settingsLock);
        timeouts = port->timeouts;
    }
    // PlanRead turns the time-outs into a total limit, an optional gap limit between bytes, and
    // whether to return at once or on the first byte.
    const ReadPlan plan = PlanRead(timeouts, bytesToRead);
    const auto totalDeadline = DeadlineAfter(Clock::now(), plan.totalMs);
    std::optional<Clock::time_point> intervalDeadline;
    auto* bytes = static_cast<unsigned char*>(buffer);
    DWORD got = 0;
    auto finish = [&](DWORD error) {
        if (bytesRead != nullptr)
            *bytesRead = got;
        return error == ERROR_SUCCESS ? Succeed() : Fail(error);
    };

    while (got < bytesToRead) {
        const ssize_t n = ::read(port->Fd(), bytes + got, bytesToRead - got);
        if (n > 0) {
            got += static_cast<DWORD>(n);
            if (plan.intervalMs)
                intervalDeadline = DeadlineAfter(Clock::now(), *plan.intervalMs);
            continue; // take whatever else is already there in the same call
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN means nothing is waiting; any other read error ends the call with the bytes taken
        // so far.
        if (n < 0 && errno != EAGAIN)
            return finish(ErrorFromErrno(errno));
        if (plan.returnAtOnce || (plan.returnOnFirstByte && got > 0))
            break;
        int error = 0;
        // The wait ends at whichever deadline comes first; with neither set it has no limit.
        const WaitResult result = port->WaitFor(POLLIN, Earlier(totalDeadline, intervalDeadline), error);
        // A time-out is no failure: the call returns TRUE with fewer bytes than asked, possibly
        // none.
        if (result == WaitResult::TimedOut)
            break;
        if (result == WaitResult::Hangup && got > 0)
            break; // hand over what arrived; the next read reports the hang-up
        if (result != WaitResult::Ready)
            return finish(ErrorOfWait(result, error));
    }
    return finish(ERROR_SUCCESS);
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, void* overlapped)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    PortUse port(handle);
    if (!port)
        return FALSE;
    if (overlapped != nullptr || (buffer == nullptr && bytesToWrite != 0))
        return Fail(ERROR_INVALID_PARAMETER);
    COMMTIMEOUTS timeouts;
    {
        std::lock_guard lock(port->settingsLock);
        timeouts = port->timeouts;
    }
    // One deadline from WriteLimit covers the whole call, not each chunk.
    const auto deadline = DeadlineAfter(Clock::now(), WriteLimit(timeouts, bytesToWrite));
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    DWORD done = 0;
    while (done < bytesToWrite) {
        const ssize_t n = ::write(port->Fd(), bytes + done, bytesToWrite - done);
        if (n > 0) {
            done += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            // errno is saved before anything else can overwrite it.
            const int error = errno;
            if (bytesWritten != nullptr)
                *bytesWritten = done;
            return FailErrno(error);
        }
        int error = 0;
        const WaitResult result = port->WaitFor(POLLOUT, deadline, error);
        if (result != WaitResult::Ready) {
            // A write cut short is a failure: the caller's frame did not go out whole.
            if (bytesWritten != nullptr)
                *bytesWritten = done;
            return Fail(ErrorOfWait(result, error));
        }
    }
    if (bytesWritten != nullptr)
        *bytesWritten = done;
    return Succeed();
}

BOOL FlushFileBuffers(HANDLE handle)
{
    PortUse port(handle);
    if (!port)
        return FALSE;
    // Returns only after DrainOutput, which holds the result until the device is done with the
    // written bytes.
    const int error = DrainOutput(port->Fd());
    return error == 0 ? Succeed() : FailErrno(error);
}

BOOL WaitCommInput(HANDLE handle, DWORD platformMs)
{
    PortUse port(handle);
    if (!port)
        return FALSE;
    std::uint32_t waiting = 0;
    // Bytes already waiting answer at once; if the count cannot be read, the wait below still
    // runs.
    if (InputWaiting(port->Fd(), waiting) == 0 && waiting > 0)
        return Succeed();
    // INFINITE waits with no deadline; a wait that ends without input fails with ERROR_TIMEOUT or
    // the wait's own error.
    const auto deadline = DeadlineAfter(
        Clock::now(), platformMs == INFINITE ? std::nullopt : std::optional<std::uint64_t>(platformMs));
    int error = 0;
    const WaitResult result = port->WaitFor(POLLIN, deadline, error);
    return result == WaitResult::Ready ? Succeed() : Fail(ErrorOfWait(result, error));
}
