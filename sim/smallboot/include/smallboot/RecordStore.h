// What the simulated loader keeps of a transfer: the received records written back as Intel HEX
// text, or laid out as the memory they would program.
#pragma once

#include <platform/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace smallboot {

using ReceivedRecords = std::vector<std::vector<BYTE>>;

// One ":" line per record in received order, with the text file's two's-complement checksum and
// CR LF line ends, so the result compares with the file the PC sent.
std::string RecordsAsHexText(const ReceivedRecords& records);

struct MemoryImage {
    std::uint32_t base = 0; // address of bytes[0]
    std::vector<BYTE> bytes; // unwritten gaps are 0xFF, like erased flash
};

// Places the data records at their addresses (extended segment and linear address records move
// the base). Fails with a message when the records span more than maxSpan bytes.
std::optional<MemoryImage> RecordsAsMemoryImage(
    const ReceivedRecords& records, std::string& error, std::uint32_t maxSpan = 64u * 1024 * 1024);

} // namespace smallboot
