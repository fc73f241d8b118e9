// The bytes of the panel's font and text download: a header packet per file, data packets of up
// to 1024 bytes, and the controller's reply to each; the error codes of a refusal and the
// string of the plug-in's table that explains each. No windows, no gateway.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

inline constexpr std::uint8_t FontFileCommand = 0x5A;
inline constexpr std::uint8_t TextDatabaseCommand = 0x5B;
inline constexpr std::size_t PanelBlockBytes = 1024;
inline constexpr std::size_t HeaderPacketOverhead = 9; // plus the name
inline constexpr std::size_t DataPacketOverhead = 10; // plus the data
inline constexpr std::size_t LongestPanelFileName = 255;

// Command, 1, block 1, the size's low 16 bits, the name's length, the name, 0. The name is cut
// to LongestPanelFileName bytes.
std::vector<std::uint8_t> BuildHeaderPacket(
    std::uint8_t command, std::uint32_t fileSize, std::string_view name);
// Command, the continuation flag, the block number, the count, the data (at most 1024 bytes,
// more is cut), four trailing zeros.
std::vector<std::uint8_t> BuildDataPacket(
    std::uint8_t command, bool more, std::uint16_t block, std::span<const std::uint8_t> data);

// Blocks of a file of this size (the low 16 bits of it), rounded up; 0 for an empty file.
std::uint16_t BlockCountOf(std::uint32_t fileSize);

// The controller's answer to one packet.
struct TransferReply {
    bool accepted = false;
    // The refusal's error code; none when the reply was too short to hold one.
    std::optional<std::uint16_t> errorCode;
};
// Byte 0 is the status, 0 for success; a refusal carries its code in bytes 2 and 3. An empty
// reply is a refusal without a code.
TransferReply ReadTransferReply(std::span<const std::uint8_t> reply);

// The string of the plug-in's table that explains an error code; 13 ("MMC-Error!") for any
// code not listed, and for a refusal without a code.
unsigned ErrorStringFor(std::optional<std::uint16_t> errorCode);
