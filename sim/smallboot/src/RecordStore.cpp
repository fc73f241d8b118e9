/*
 * Converts the records a session received into two output forms. RecordsAsHexText writes them back
 * as Intel HEX text lines. RecordsAsMemoryImage lays their data bytes into one contiguous block
 * placed by the address records. Both read records as raw bytes whose last byte is the plain sum
 * the loader answered with.
 */
#include <smallboot/RecordStore.h>

#include <smallboot/BootProtocol.h>

#include <algorithm>
#include <cstdio>

namespace smallboot {

// Each non-empty record becomes ":" followed by uppercase hex pairs and CRLF; empty records are
// skipped.
std::string RecordsAsHexText(const ReceivedRecords& records)
{
    std::string text;
    char digits[4];
    for (const auto& record : records) {
        if (record.empty())
            continue;
        text += ':';
        const std::size_t withoutSum = record.size() - 1;
        for (std::size_t i = 0; i < withoutSum; ++i) {
            std::snprintf(digits, sizeof digits, "%02X", record[i]);
            text += digits;
        }
        // The records end with the plain sum of their other bytes, so the text checksum is its
        // two's complement: the end record 00 00 00 01 has sum 0x01 and the line ends in FF, as
        // ":00000001FF".
        const BYTE checksum = static_cast<BYTE>(0x100 - record.back());
        std::snprintf(digits, sizeof digits, "%02X", checksum);
        text += digits;
        text += "\r\n";
    }
    return text;
}

// Returns nullopt with error set when the data spans more than maxSpan bytes, and an empty image
// when no data record carries any bytes.
std::optional<MemoryImage> RecordsAsMemoryImage(
    const ReceivedRecords& records, std::string& error, std::uint32_t maxSpan)
{
    // A Piece points into the records' own buffers, so records must stay alive until the copy at
    // the end.
    struct Piece {
        std::uint64_t address;
        const BYTE* data;
        std::size_t size;
    };
    std::vector<Piece> pieces;
    std::uint64_t base = 0;
    for (const auto& record : records) {
        if (record.size() < kRecordHeaderBytes + 1)
            continue;
        const std::size_t count = record.size() - kRecordHeaderBytes - 1;
        const BYTE* data = record.data() + kRecordHeaderBytes;
        // word holds the first two data bytes read big-endian, which is the value of an address
        // record; with fewer than two bytes it is 0.
        const std::uint32_t word = count >= 2 ? (data[0] << 8 | data[1]) : 0;
        // record[3] is the type byte; a data record adds its 16-bit offset to the current base.
        // Worked example: after a linear address of 0x0001 the base is 0x10000, so offset 0x0010
        // lands at 0x10010.
        switch (record[3]) {
        case kData:
            if (count > 0)
                pieces.push_back({ base + (record[1] << 8 | record[2]), data, count });
            break;
        case kExtendedSegmentAddress:
            // A segment base is the word times 16, so 0x1000 gives 0x10000.
            base = std::uint64_t{ word } << 4;
            break;
        case kExtendedLinearAddress:
            base = std::uint64_t{ word } << 16;
            break;
        default:
            break;
        }
    }
    MemoryImage image;
    if (pieces.empty())
        return image;
    std::uint64_t low = pieces.front().address;
    std::uint64_t high = low;
    for (const Piece& piece : pieces) {
        low = std::min(low, piece.address);
        high = std::max(high, piece.address + piece.size);
    }
    // The span runs from the lowest start to the highest end. The test records' data at 0x10010 (4
    // bytes) and 0x10014 (2 bytes) give low 0x10010, high 0x10016, six bytes.
    if (high - low > maxSpan) {
        char text[160];
        std::snprintf(text, sizeof text, "records span 0x%llX to 0x%llX, more than %u bytes",
            static_cast<unsigned long long>(low), static_cast<unsigned long long>(high), maxSpan);
        error = text;
        return std::nullopt;
    }
    image.base = static_cast<std::uint32_t>(low);
    // Gaps stay 0xFF; where pieces overlap, the later record wins because the copies follow record
    // order.
    image.bytes.assign(high - low, 0xFF);
    for (const Piece& piece : pieces)
        std::copy_n(
            piece.data, piece.size, image.bytes.begin() + static_cast<std::ptrdiff_t>(piece.address - low));
    return image;
}

} // namespace smallboot
