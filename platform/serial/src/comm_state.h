// Pure conversions between the Windows view of a port (DCB, COMMTIMEOUTS) and what the device
// and the wait loops need. No system calls here, so tests call them without a port.
#pragma once

#include "tty_device.h"

#include <platform/serial.h>

#include <cstdint>
#include <optional>

namespace serial_detail {

// Checks a DCB and turns it into line settings. Returns 0 or ERROR_INVALID_PARAMETER.
DWORD LineFromDcb(const DCB& dcb, LineSettings& line);
// Writes the line fields of a DCB; the fields the device cannot report are left as they are.
void DcbFromLine(const LineSettings& line, DCB& dcb);

// How one ReadFile waits, in platform milliseconds.
struct ReadPlan {
    bool returnAtOnce = false; // hand back what has arrived, never wait
    bool returnOnFirstByte = false; // return as soon as anything was read
    std::optional<std::uint64_t> totalMs; // from the start of the call
    std::optional<DWORD> intervalMs; // between two bytes, counted after the first
};
ReadPlan PlanRead(const COMMTIMEOUTS& timeouts, DWORD bytesToRead);

// The write limit in platform milliseconds, or none when writes may block without end.
std::optional<std::uint64_t> WriteLimit(const COMMTIMEOUTS& timeouts, DWORD bytesToWrite);

} // namespace serial_detail
