// DCB checks and conversions; the Windows time-out rules as plans for the wait loops.
#include "comm_state.h"

namespace serial_detail {

// All checks run before line is written, so a refused DCB leaves line as it was.
DWORD LineFromDcb(const DCB& dcb, LineSettings& line)
{
    // The baud must be in the termios table, and 5 to 8 data bits is the range ApplyLine can set.
    if (!IsSupportedBaud(dcb.BaudRate) || dcb.ByteSize < 5 || dcb.ByteSize > 8)
        return ERROR_INVALID_PARAMETER;
    if (dcb.Parity != NOPARITY && dcb.Parity != ODDPARITY && dcb.Parity != EVENPARITY)
        return ERROR_INVALID_PARAMETER;
    if (dcb.StopBits != ONESTOPBIT && dcb.StopBits != TWOSTOPBITS)
        return ERROR_INVALID_PARAMETER;
    // The line discipline has no DSR handshake; refusing beats pretending it is on.
    if (dcb.fOutxDsrFlow || dcb.fDtrControl == DTR_CONTROL_HANDSHAKE)
        return ERROR_INVALID_PARAMETER;
    // Start and stop characters must differ once either direction uses software flow control.
    if ((dcb.fOutX || dcb.fInX) && dcb.XonChar == dcb.XoffChar)
        return ERROR_INVALID_PARAMETER;

    line.baud = dcb.BaudRate;
    line.dataBits = dcb.ByteSize;
    line.parity = dcb.Parity == ODDPARITY ? ParityMode::Odd
        : dcb.Parity == EVENPARITY        ? ParityMode::Even
                                          : ParityMode::None;
    line.twoStopBits = dcb.StopBits == TWOSTOPBITS;
    // fParity 1 with NOPARITY gives false, because checking needs a parity bit to check.
    line.checkParity = dcb.fParity != 0 && dcb.Parity != NOPARITY;
    // termios has one CRTSCTS flag, so either CTS output flow or an RTS handshake on its own turns
    // it on.
    line.ctsFlow = dcb.fOutxCtsFlow != 0 || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE;
    line.xonOutput = dcb.fOutX != 0;
    line.xonInput = dcb.fInX != 0;
    line.xonChar = dcb.XonChar;
    line.xoffChar = dcb.XoffChar;
    return ERROR_SUCCESS;
}

// Only the line fields are written and fBinary is forced to 1; ctsFlow comes back as fOutxCtsFlow
// only.
void DcbFromLine(const LineSettings& line, DCB& dcb)
{
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = line.baud;
    dcb.fBinary = 1;
    dcb.ByteSize = static_cast<BYTE>(line.dataBits);
    dcb.Parity = line.parity == ParityMode::Odd ? ODDPARITY
        : line.parity == ParityMode::Even       ? EVENPARITY
                                                : NOPARITY;
    dcb.StopBits = line.twoStopBits ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fOutxCtsFlow = line.ctsFlow ? 1 : 0;
    dcb.fOutX = line.xonOutput ? 1 : 0;
    dcb.fInX = line.xonInput ? 1 : 0;
    dcb.XonChar = line.xonChar;
    dcb.XoffChar = line.xoffChar;
}

// The cases are tried in order. MAXDWORD, 0, 0 returns at once. MAXDWORD, MAXDWORD, c returns on
// the first byte or after c ms, and c of 0 also returns at once. Other values get computed limits,
// and all zero sets no limit at all.
ReadPlan PlanRead(const COMMTIMEOUTS& t, DWORD bytesToRead)
{
    ReadPlan plan;
    if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0
        && t.ReadTotalTimeoutConstant == 0) {
        plan.returnAtOnce = true;
        return plan;
    }
    if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD
        && t.ReadTotalTimeoutConstant != MAXDWORD) {
        if (t.ReadTotalTimeoutConstant == 0) {
            plan.returnAtOnce = true;
            return plan;
        }
        plan.returnOnFirstByte = true;
        plan.totalMs = t.ReadTotalTimeoutConstant;
        return plan;
    }
    if (t.ReadTotalTimeoutMultiplier != 0 || t.ReadTotalTimeoutConstant != 0) {
        // The sum is done in 64 bits so it cannot wrap: multiplier 10, 50 bytes and constant 100
        // give 600.
        plan.totalMs = static_cast<std::uint64_t>(t.ReadTotalTimeoutMultiplier) * bytesToRead
            + t.ReadTotalTimeoutConstant;
    }
    if (t.ReadIntervalTimeout != 0)
        plan.intervalMs = t.ReadIntervalTimeout;
    return plan;
}

std::optional<std::uint64_t> WriteLimit(const COMMTIMEOUTS& t, DWORD bytesToWrite)
{
    // Both zero means no limit; multiplier 2, 1000 bytes and constant 500 give 2500.
    if (t.WriteTotalTimeoutMultiplier == 0 && t.WriteTotalTimeoutConstant == 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(t.WriteTotalTimeoutMultiplier) * bytesToWrite
        + t.WriteTotalTimeoutConstant;
}

} // namespace serial_detail
