// The memory-card file on its way through the gateway: read block by block from the card file,
// packed into the first and the continuation requests, and counted for the progress bar. No
// gateway calls; the session sends what this builds.
#pragma once

#include "SessionObserver.h"
#include "SessionProtocol.h"

#include <gateway/GUtil.h>

#include <memory>
#include <string>

class SessionCardTransfer {
public:
    // Opens the card file; false when it cannot be read or is empty (there is nothing to send).
    bool Open(const std::string& path);
    // The first request with the first block; empty when the file's name does not fit a request.
    SessionBytes FirstRequest();
    // After an accepted block that more blocks follow: the next block's request.
    SessionBytes NextRequest();
    // The last block was accepted too: every byte is on the card.
    void LastBlockAccepted() { m_progress.bytesSent += m_dwLastBlock; }
    // Whether the last request announced more blocks.
    bool MoreFollow() const { return m_bMore; }
    const SessionProgress& Progress() const { return m_progress; }
    // Releases the file device; the progress keeps its numbers.
    void Release() { m_device.reset(); }

private:
    std::vector<BYTE> ReadBlock();

    std::unique_ptr<GBufferedFileSerDev> m_device;
    std::string m_strName;
    bool m_bMore = false;
    DWORD m_dwLastBlock = 0;
    SessionProgress m_progress;
};
