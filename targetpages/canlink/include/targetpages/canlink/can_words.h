// The numbers in which the controller pages store their CAN settings in the host's table: the
// routing word (node id and routing flag), the glide-NET word (ID and three flags) and the
// participant word of the glide-NET participant dialog. Plain data, no windows.
#pragma once

#include <platform/types.h>

#include <array>
#include <string>
#include <string_view>

// Routing word: node id in bits 0-7, bit 15 routing on; stored as the signed 16-bit decimal, so
// node 5 with routing on is "-32763".
struct RoutingWord {
    bool routing = false;
    BYTE nodeId = 0;
};
RoutingWord DecodeRoutingWord(LONG stored);
// The node id as typed (read as a signed number) with the routing flag added; the 16-bit value's
// signed decimal.
std::string EncodeRoutingWord(bool routing, LONG typedNodeId);

// glide-NET word: bits 0-7 the ID, bit 31 glide-NET on, bit 30 "Remote Run", bit 29 "Send I/O";
// stored as the unsigned 32-bit decimal ("2147483649" for glide-NET on with ID 1).
inline constexpr DWORD GlideNetOnBit = 0x80000000u;
inline constexpr DWORD RemoteRunBit = 0x40000000u;
inline constexpr DWORD SendIoBit = 0x20000000u;
// Taken when a table has no glide-NET entry yet: glide-NET off, ID 1.
inline constexpr DWORD GlideNetWordWithoutEntry = 1;

struct GlideNetWord {
    bool on = false;
    bool remoteRun = false;
    bool sendIo = false;
    BYTE id = 0;
};
GlideNetWord DecodeGlideNetWord(LONG stored);
std::string EncodeGlideNetWord(bool on, bool remoteRun, bool sendIo, LONG typedId);

// Participant word: seven 4-bit fields, field k the glide-NET ID (2..8) of row "User k+2", 0 for
// none; stored in decimal.
inline constexpr int ParticipantRows = 7;
using ParticipantFields = std::array<WORD, ParticipantRows>;
ParticipantFields DecodeParticipantWord(LONG stored);
std::string EncodeParticipantWord(const ParticipantFields& fields);
