/*
 * Packs and unpacks the three stored words of the CAN group. The routing word holds a flag in bit
 * 15 and the node id in the low byte, and is written as a signed 16-bit decimal. The glide-NET
 * word holds "on" in the sign bit, two named flag bits and the ID in the low byte, and is written
 * unsigned. The participant word holds one 4-bit field per participant row.
 */
#include <targetpages/canlink/can_words.h>

#include <cstdint>

RoutingWord DecodeRoutingWord(LONG stored)
{
    const auto bits = static_cast<DWORD>(stored);
    // -32763 is 0xFFFF8005 as bits: the flag is set and the node is 5.
    return { (bits & 0x8000u) != 0, static_cast<BYTE>(bits & 0xFFu) };
}

std::string EncodeRoutingWord(bool routing, LONG typedNodeId)
{
    auto word = static_cast<WORD>(static_cast<DWORD>(typedNodeId));
    if (routing)
        word = static_cast<WORD>(word | 0x8000u);
    // Routing with node 6 gives 0x8006, which is written as -32762.
    return std::to_string(static_cast<std::int16_t>(word));
}

GlideNetWord DecodeGlideNetWord(LONG stored)
{
    const auto bits = static_cast<DWORD>(stored);
    return { stored < 0, (bits & RemoteRunBit) != 0, (bits & SendIoBit) != 0,
        static_cast<BYTE>(bits & 0xFFu) };
}

std::string EncodeGlideNetWord(bool on, bool remoteRun, bool sendIo, LONG typedId)
{
    DWORD word = static_cast<DWORD>(typedId);
    if (on)
        word |= GlideNetOnBit;
    if (remoteRun)
        word |= RemoteRunBit;
    if (sendIo)
        word |= SendIoBit;
    return std::to_string(word);
}

ParticipantFields DecodeParticipantWord(LONG stored)
{
    const auto bits = static_cast<DWORD>(stored);
    ParticipantFields fields{};
    for (int k = 0; k < ParticipantRows; ++k)
        fields[static_cast<std::size_t>(k)] = static_cast<WORD>((bits >> (4 * k)) & 0xFu);
    return fields;
}

std::string EncodeParticipantWord(const ParticipantFields& fields)
{
    // Each field counts as a whole number times 16^k, as the dialog adds them up; a field never
    // holds more than 8, so the sum stays a plain positive number.
    std::uint64_t word = 0;
    // For example, fields {2, 3, 0, ...} give 2 + 3 × 16 = 50.
    std::uint64_t weight = 1;
    for (WORD field : fields) {
        word += field * weight;
        weight *= 16;
    }
    return std::to_string(word);
}
