/*
 * Reads the 64-byte information block from the first four records of an OS file: the text getters
 * cut a field at its first zero byte, and ReadFileInfo walks the records with a HexRecordReader,
 * copies their data into two 32-byte halves and grades what it saw as a FileInfoFault.
 */
#include "FileInfoBlock.h"

#include <algorithm>
#include <cstring>

namespace {

std::string BoundedText(const BYTE* field, std::size_t size)
{
    const void* zero = std::memchr(field, 0, size);
    // Without a zero byte the whole field is taken, e.g. all 32 target bytes.
    const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const BYTE*>(zero) - field) : size;
    return { reinterpret_cast<const char*>(field), length };
}

constexpr std::size_t HALF_BLOCK = FILE_INFO_BLOCK_SIZE / 2;

} // namespace

std::string FileInfoBlock::TargetTypeText() const
{
    return BoundedText(bytes + FILE_INFO_TARGET_OFFSET, FILE_INFO_TARGET_SIZE);
}

std::string FileInfoBlock::VersionText() const
{
    return BoundedText(bytes + FILE_INFO_VERSION_OFFSET, FILE_INFO_VERSION_SIZE);
}

FileInfo ReadFileInfo(std::span<const BYTE> text)
{
    FileInfo info;
    HexRecordReader reader(text);
    // An empty text or a first record that is not data leaves present false, fault Absent and
    // dataStart 0.
    if (reader.Next() == 0 || reader.Record().Type() != HEX_TYPE_DATA)
        return info;

    info.present = true;
    info.fault = FileInfoFault::None;
    std::size_t filled[2] = { 0, 0 }; // data bytes given to each half
    for (std::size_t index = 0;; ++index) {
        // Only the first fault is kept; a corrupt line still has its data copied.
        if (CheckHexLine(reader.Line()) != HexFault::None && info.fault == FileInfoFault::None) {
            info.fault = FileInfoFault::CorruptRecord;
        }
        // Records 0 and 1 fill half 0, records 2 and 3 half 1: with 16-byte records they land at
        // offsets 0, 16, 32 and 48.
        const std::size_t half = index / 2;
        const std::size_t offset = half * HALF_BLOCK + filled[half];
        const std::size_t length = reader.Record().DataLength();
        // Copying is clipped only at the block's end, so a long first-half record reaches into the
        // second half until records 3 and 4 overwrite it.
        if (offset < FILE_INFO_BLOCK_SIZE) {
            std::memcpy(info.block.bytes + offset, reader.Record().Data(),
                std::min(length, FILE_INFO_BLOCK_SIZE - offset));
        }
        // The full length is counted even when clipped, so oversized records show up as uneven.
        filled[half] += length;
        if (index + 1 == FILE_INFO_RECORDS)
            break;
        if (reader.Next() == 0) {
            // Behind the end of the file there is no record to take data from.
            info.fault = FileInfoFault::MissingRecords;
            break;
        }
    }
    // Lengths 16, 16, 16, 14 give 30 in the second half and so UnevenRecords, unless an earlier
    // fault was found.
    if (info.fault == FileInfoFault::None && (filled[0] != HALF_BLOCK || filled[1] != HALF_BLOCK)) {
        info.fault = FileInfoFault::UnevenRecords;
    }
    // The data start lies behind the last record read, which is the end of the text when records
    // were missing.
    info.dataStart = reader.Position();
    return info;
}
