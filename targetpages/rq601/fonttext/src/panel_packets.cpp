/*
 * Builds the byte packets of a panel file transfer and reads the controller's replies. A file goes
 * out as one header packet with block 1, then data packets whose block numbers the caller passes,
 * each carrying at most PanelBlockBytes. All 16-bit fields are little-endian through PutU16.
 */
#include <targetpages/fonttext/panel_packets.h>

#include <algorithm>

namespace {

void PutU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value)
{
    // Writes the low byte first; at + 1 must lie inside bytes.
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

std::vector<std::uint8_t> BuildHeaderPacket(
    std::uint8_t command, std::uint32_t fileSize, std::string_view name)
{
    const std::size_t length = std::min(name.size(), LongestPanelFileName);
    std::vector<std::uint8_t> packet(HeaderPacketOverhead + length, 0);
    packet[0] = command;
    packet[1] = 1;
    PutU16(packet, 2, 1);
    // Only the low 16 bits of the size fit the field, and BlockCountOf masks the same way.
    PutU16(packet, 4, static_cast<std::uint16_t>(fileSize & 0xFFFF));
    PutU16(packet, 6, static_cast<std::uint16_t>(length));
    std::copy_n(name.begin(), length, packet.begin() + 8);
    return packet;
}

std::vector<std::uint8_t> BuildDataPacket(
    std::uint8_t command, bool more, std::uint16_t block, std::span<const std::uint8_t> data)
{
    // Data past one block is dropped, so the caller must split the file.
    const std::size_t count = std::min(data.size(), PanelBlockBytes);
    // The four trailing bytes carry nothing the controller reads; they stay zero.
    std::vector<std::uint8_t> packet(DataPacketOverhead + count, 0);
    packet[0] = command;
    packet[1] = more ? 1 : 0;
    PutU16(packet, 2, block);
    PutU16(packet, 4, static_cast<std::uint16_t>(count));
    std::copy_n(data.begin(), count, packet.begin() + 6);
    return packet;
}

std::uint16_t BlockCountOf(std::uint32_t fileSize)
{
    const std::uint32_t size = fileSize & 0xFFFF;
    // Rounds up: a size one byte over a whole number of blocks needs one block more, and 0 needs
    // none.
    return static_cast<std::uint16_t>((size + PanelBlockBytes - 1) / PanelBlockBytes);
}

TransferReply ReadTransferReply(std::span<const std::uint8_t> reply)
{
    TransferReply result;
    if (reply.empty())
        return result;
    if (reply[0] == 0) {
        result.accepted = true;
        return result;
    }
    // A refusal shorter than four bytes carries no code, which ErrorStringFor maps to 13, the same
    // as an unknown code.
    if (reply.size() >= 4)
        result.errorCode = static_cast<std::uint16_t>(reply[2] | (reply[3] << 8));
    return result;
}

unsigned ErrorStringFor(std::optional<std::uint16_t> errorCode)
{
    if (!errorCode)
        return 13;
    switch (*errorCode) {
    case 1028:
        return 18;
    case 1043:
        return 7;
    case 1044:
        return 8;
    case 1045:
        return 9;
    case 1046:
        return 10;
    case 1047:
        return 11;
    case 1048:
        return 12;
    case 1049:
        return 14;
    case 1050:
        return 15;
    case 1051:
        return 16;
    default:
        return 13;
    }
}
