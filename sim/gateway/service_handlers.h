// The handlers behind the service table, one file per service family, and the helpers they share.
#pragma once

#include "services.h"

#include <optional>
#include <string_view>

namespace gatewaysim {

// Device information (parts of "metrics") and the update command, code 0x92.
std::vector<std::uint8_t> DeviceInfoService(Controller& controller, std::span<const std::uint8_t> request);

// Memory-card file transfer: first block 0x2F, further blocks 0x30.
std::vector<std::uint8_t> CardTransferService(Controller& controller, std::span<const std::uint8_t> request);

// Font (0x5A) and text-database (0x5B) packets for the panel's memory card.
std::vector<std::uint8_t> PanelFileService(Controller& controller, std::span<const std::uint8_t> request);

// Applies the configured faults of a service at a block: sets the controller's drop and delay
// requests and returns the error value that the reply must carry, if one is configured.
std::optional<std::uint32_t> ApplyFaults(Controller& controller, FaultService service, unsigned block);

// A name the controller accepts as a card file: not empty, no folder part, not "." or "..".
bool IsPlainFileName(std::string_view name);

// Bytes in use on the controller's memory card, not counting a file about to be replaced.
std::uint64_t CardBytesUsed(const Controller& controller, const std::string& replacing);

// Keeps the arrived file on the controller's card and, with a card folder configured, writes
// it to CARD_DIR/DEVICE/PATH (whole or not at all). False when the file cannot be written.
bool StoreCardFile(Controller& controller, const std::string& path, std::vector<std::uint8_t> data);

inline std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

} // namespace gatewaysim
