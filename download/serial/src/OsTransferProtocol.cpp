/*
 * Turns the protocol constants into port settings and judges the boot loader's replies; nothing
 * keeps state except the flash watcher's last reply byte.
 */
#include "OsTransferProtocol.h"

#include <array>

DWORD FlashReadTimeoutMs(OsTargetType type)
{
    return IsTypedTarget(type) ? OS_TRANSFER_FLASH_TYPED_MS : OS_TRANSFER_FLASH_UNTYPED_MS;
}

COMMTIMEOUTS OsTransferTimeouts(DWORD readTotalMs)
{
    // Field order is read interval, read multiplier, read constant, write multiplier, write
    // constant; both read MAXDWORD fields with a read constant in between give the
    // return-on-first-byte behaviour.
    return COMMTIMEOUTS{ MAXDWORD, MAXDWORD, readTotalMs, MAXDWORD, 0 };
}

DCB OsTransferLineSettings()
{
    // Zero-initialised, so every flag not set here, the other flow-control flags included, stays
    // off.
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = OS_TRANSFER_BAUD_RATE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = 1;
    dcb.fParity = 0;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    return dcb;
}

bool IdentificationMatches(OsTargetType type, std::span<const BYTE> received)
{
    if (received.empty())
        return false;
    BYTE combined = 0;
    for (const BYTE byte : received)
        combined = static_cast<BYTE>(combined | byte);
    return combined == LoaderIdentification(type);
}

AckVerdict CheckAcknowledgement(BYTE recordSum, std::optional<BYTE> answer)
{
    if (!answer)
        return AckVerdict::NoAnswer;
    return *answer == recordSum ? AckVerdict::Accepted : AckVerdict::WrongAnswer;
}

FlashVerdict FlashReplyWatcher::First(std::optional<BYTE> reply)
{
    if (!reply)
        return FlashVerdict::TimedOut;
    m_lastReply = *reply;
    if (*reply == OS_FLASH_DONE)
        return FlashVerdict::Succeeded;
    if (*reply == OS_FLASH_BUSY && IsTypedTarget(m_type))
        return FlashVerdict::KeepWaiting;
    return FlashVerdict::Failed;
}

// E.g. a pass with 55 55 AA stops at AA and succeeds; 55 12 fails; 55 alone keeps waiting and
// resets the mark to 0, so a silent next pass sees 0 and fails.
FlashVerdict FlashReplyWatcher::Pass(std::span<const BYTE> received)
{
    // Busy bytes only say "still programming"; the first other byte of the pass is the answer,
    // even when the loader sent it right behind a busy byte.
    for (const BYTE byte : received) {
        m_lastReply = byte;
        if (byte != OS_FLASH_BUSY)
            break;
    }
    if (m_lastReply == OS_FLASH_DONE)
        return FlashVerdict::Succeeded;
    if (m_lastReply == OS_FLASH_BUSY) {
        m_lastReply = 0;
        return FlashVerdict::KeepWaiting;
    }
    return FlashVerdict::Failed;
}
