/*
 * Reads a card file in blocks of kCardBlockSize and wraps each block in a card request, keeping
 * track of the transfer's progress. Open must succeed first; FirstRequest then reads the first
 * block. Each NextRequest counts the previous block as sent before it reads the next one.
 */
#include "SessionCardTransfer.h"

bool SessionCardTransfer::Open(const std::string& path)
{
    m_device = std::make_unique<GBufferedFileSerDev>(path.c_str(), 0);
    m_strName = CardFileName(path);
    m_bMore = false;
    m_dwLastBlock = 0;
    m_progress = {};
    // A file that cannot be opened, or an empty one, leaves no device behind.
    if (m_device->GetStatus() != 0 || m_device->GetMaxDefinedSerDev() == 0) {
        m_device.reset();
        return false;
    }
    m_progress.bytesTotal = m_device->GetMaxDefinedSerDev();
    // range counts whole blocks only, so a final part shorter than a block adds nothing to it.
    m_progress.range = static_cast<DWORD>(m_progress.bytesTotal / kCardBlockSize);
    return true;
}

std::vector<BYTE> SessionCardTransfer::ReadBlock()
{
    std::vector<BYTE> block(kCardBlockSize);
    const DWORD got = m_device ? m_device->GetBlock(block.data(), static_cast<DWORD>(block.size())) : 0;
    block.resize(got);
    // A short block, empty ones included, marks the end of the file.
    m_bMore = got == kCardBlockSize;
    m_dwLastBlock = got;
    return block;
}

SessionBytes SessionCardTransfer::FirstRequest()
{
    const std::vector<BYTE> block = ReadBlock();
    return CardFirstRequest(m_strName, block, m_bMore);
}

SessionBytes SessionCardTransfer::NextRequest()
{
    m_progress.bytesSent += m_dwLastBlock;
    ++m_progress.position;
    const std::vector<BYTE> block = ReadBlock();
    return CardNextRequest(block, m_bMore);
}
