// The bytes of the smaller controllers' boot loader (RQ-CPU601 family, LM5R-341/342, ZT-PLC,
// CPU383) as the loader sees them: its identification, the start byte, the per-record check and
// acknowledgement, and the flash replies. Pure functions; no line, no clock.
#pragma once

#include <platform/types.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace smallboot {

inline constexpr BYTE kStartTransfer = 0x66;
inline constexpr BYTE kFlashDone = 0xAA;
inline constexpr BYTE kFlashBusy = 0x55;
// Any byte other than done or busy makes the PC report a failed flash; this is the one we send.
inline constexpr BYTE kFlashFailed = 0xEE;

// Count, address high, address low, type; then the data (none for the end record) and the sum.
inline constexpr std::size_t kRecordHeaderBytes = 4;
// The loader's record buffer; the PC never sends more than 19 data bytes, files carry 16.
inline constexpr std::size_t kMaxDataBytes = 32;

enum RecordType : BYTE {
    kData = 0,
    kEndOfFile = 1,
    kExtendedSegmentAddress = 2,
    kStartSegmentAddress = 3,
    kExtendedLinearAddress = 4,
    kStartLinearAddress = 5,
};

struct TargetFamily {
    const char* name; // as given to --target-type
    BYTE identification; // what the waiting loader announces
    bool reportsBusy; // may answer kFlashBusy while programming; the PC fails untyped files on it
};

// Known families, first the one for files without a recognised target type.
std::span<const TargetFamily> TargetFamilies();
// Case-insensitive; "None" and "RQ-CPU601" both name the untyped family.
const TargetFamily* FindTargetFamily(std::string_view name);
// An identification of another family, for the wrong-id fault.
BYTE ForeignIdentification(const TargetFamily& family);

// Bytes of a record still to come once its first kRecordHeaderBytes are known. The end record
// carries no data whatever its count says, because the PC sends none for it.
std::size_t RecordLength(std::span<const BYTE, kRecordHeaderBytes> header);

// The plain 8-bit sum of count, address, type and data (not the text file's two's complement).
BYTE RecordSum(std::span<const BYTE> recordWithoutSum);

struct RecordVerdict {
    bool accepted = false;
    BYTE answer = 0; // the record's sum when accepted, a byte that cannot pass for it otherwise
    std::string problem; // empty when accepted
};

// Checks one complete record (RecordLength bytes) and chooses the loader's answer.
RecordVerdict CheckRecord(std::span<const BYTE> record);

// An answer that differs both from the sum byte received and from the sum of the bytes received,
// so the PC rejects it whichever of the two it sent.
BYTE NegativeAcknowledge(BYTE receivedSum, BYTE computedSum);

} // namespace smallboot
