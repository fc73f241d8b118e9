// The bytes and rules of the serial OS transfer to the smaller controllers' boot loader: the
// target types and their identification bytes, the line settings and time-outs, and the
// decisions on what the loader answers (identification, record acknowledgement, flash replies).
// Pure functions and small state; no port, no clock. Not for opening ports or reporting.
#pragma once

#include "DownloadTargetType.h"

#include <platform/serial.h>
#include <platform/types.h>

#include <optional>
#include <span>

// The dialog derives the target type from the file's information; the transfer takes it as
// given (its name and identification byte: DownloadTargetType.h).
// Typed files get a boot loader that may report a running flash with the busy byte.
inline bool IsTypedTarget(OsTargetType type)
{
    return type != OsTargetType::None;
}

inline constexpr DWORD OS_TRANSFER_BAUD_RATE = CBR_57600;
inline constexpr DWORD OS_TRANSFER_QUEUE_BYTES = 1024;
inline constexpr DWORD OS_TRANSFER_OPEN_DELAY_MS = 2000;
inline constexpr DWORD OS_TRANSFER_OPEN_READ_MS = 5000;
inline constexpr DWORD OS_TRANSFER_RECORD_READ_MS = 15000;
inline constexpr DWORD OS_TRANSFER_FLASH_UNTYPED_MS = 25000;
inline constexpr DWORD OS_TRANSFER_FLASH_TYPED_MS = 5000;
// Bytes asked for when the waiting boot loader announces itself.
inline constexpr DWORD OS_TRANSFER_IDENTIFICATION_BYTES = 3;
// The receive buffer the replies are read into.
inline constexpr std::size_t OS_TRANSFER_RECEIVE_BYTES = 32;

inline constexpr BYTE OS_TRANSFER_START = 0x66;
inline constexpr BYTE OS_FLASH_DONE = 0xAA;
inline constexpr BYTE OS_FLASH_BUSY = 0x55;

// How long the flash result may take: 25 s for files without information, 5 s per reply for
// typed files (their loader reports progress with busy bytes).
DWORD FlashReadTimeoutMs(OsTargetType type);

// Time-outs under which a read returns as soon as one byte is there, or after readTotalMs
// without any; writes are not limited.
COMMTIMEOUTS OsTransferTimeouts(DWORD readTotalMs);
// 57600 baud, 8N1, binary, no flow control, DTR and RTS off; all other fields zero.
DCB OsTransferLineSettings();

// The identification matches when the bitwise OR of the bytes that arrived equals the target
// type's byte. No bytes never match.
bool IdentificationMatches(OsTargetType type, std::span<const BYTE> received);

// A record is acknowledged with its plain sum byte; anything else, or nothing, stops the transfer.
enum class AckVerdict { Accepted, NoAnswer, WrongAnswer };
AckVerdict CheckAcknowledgement(BYTE recordSum, std::optional<BYTE> answer);

// Where the flash phase stands after a reply.
enum class FlashVerdict {
    Succeeded, // 0xAA
    KeepWaiting, // the loader is still programming
    TimedOut, // no first reply at all
    Failed, // an unexpected reply, or silence inside the wait loop
};

// The decisions of the flash phase. The first reply decides or, for typed files answering busy,
// opens the wait loop; each pass of the loop then looks at what arrived during its read.
class FlashReplyWatcher {
public:
    explicit FlashReplyWatcher(OsTargetType type)
        : m_type(type)
    {
    }

    // The first read of the flash phase (one byte, or none).
    FlashVerdict First(std::optional<BYTE> reply);
    // One pass of the wait loop: the bytes that arrived during its read, in order. A silent pass
    // keeps the last busy mark, so silence right after the busy byte that opened the loop is
    // forgiven once; after any later busy byte the next silent pass fails.
    FlashVerdict Pass(std::span<const BYTE> received);

private:
    OsTargetType m_type;
    BYTE m_lastReply = 0; // the reply byte the loop looks at; 0 once a busy byte was seen
};
