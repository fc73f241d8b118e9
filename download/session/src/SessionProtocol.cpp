/*
 * Builds and parses the byte messages of a session: device commands and information requests, the
 * update command, the blocks of a card file and the replies to them. Two-byte values are written
 * low byte first. The card builders return an empty request when a block or the whole message
 * exceeds its limit, and the sender treats that as a failure.
 */
#include "SessionProtocol.h"

#include <algorithm>

namespace {

constexpr BYTE kMorePartsFollow = 3;
constexpr std::size_t kInfoMoreOffset = 3;
constexpr std::size_t kInfoCountOffset = 5;
constexpr std::size_t kInfoTextOffset = 7;
constexpr std::size_t kCardFirstHeadSize = 6;
constexpr std::size_t kCardNextHeadSize = 4;

void PutWord(SessionBytes& bytes, std::size_t value)
{
    // Only the low 16 bits of value are written, low byte first: 0x1234 gives 0x34 then 0x12.
    bytes.push_back(static_cast<BYTE>(value));
    bytes.push_back(static_cast<BYTE>(value >> 8));
}

// Code, four zero bytes, then the command word with its terminating zero.
SessionBytes DeviceCommand(std::string_view word)
{
    SessionBytes request = { kDeviceServiceCode, 0, 0, 0, 0 };
    request.insert(request.end(), word.begin(), word.end());
    request.push_back(0);
    return request;
}

} // namespace

SessionBytes DeviceInfoFirstRequest()
{
    return DeviceCommand("metrics");
}

SessionBytes DeviceInfoNextRequest(WORD partCount)
{
    // Code, 1, 0, then the part count as a word; a count of 5 gives kDeviceServiceCode, 1, 0, 5,
    // 0.
    SessionBytes request = { kDeviceServiceCode, 1, 0 };
    PutWord(request, partCount);
    return request;
}

SessionBytes UpdateRequest()
{
    return DeviceCommand("sysupdate");
}

SessionBytes CardFirstRequest(std::string_view fileName, std::span<const BYTE> block, bool more)
{
    // The name field holds the name and at least one zero, rounded up to an even size: a
    // 5-character name gets 6 bytes (5 + 1 zero), a 6-character name gets 8 (6 + 2 zeros).
    const std::size_t field = (fileName.size() + 2) & ~std::size_t(1);
    if (block.size() > kCardBlockSize || kCardFirstHeadSize + field + block.size() > kCardFirstRequestLimit)
        return {};
    // Layout: code, more flag, block size word and field size word (the six head bytes), then the
    // zero-padded name field, then the block.
    SessionBytes request = { kCardFirstCode, static_cast<BYTE>(more ? 1 : 0) };
    PutWord(request, block.size());
    PutWord(request, field);
    request.insert(request.end(), fileName.begin(), fileName.end());
    request.resize(request.size() + field - fileName.size(), 0);
    request.insert(request.end(), block.begin(), block.end());
    return request;
}

SessionBytes CardNextRequest(std::span<const BYTE> block, bool more)
{
    // The next request has a four-byte head: code, more flag and block size word, followed by the
    // block.
    if (block.size() > kCardBlockSize)
        return {};
    SessionBytes request = { kCardNextCode, static_cast<BYTE>(more ? 1 : 0) };
    PutWord(request, block.size());
    request.reserve(kCardNextHeadSize + block.size());
    request.insert(request.end(), block.begin(), block.end());
    return request;
}

std::string CardFileName(std::string_view path)
{
    // Both separators count, so "a\b/c.bin" gives "c.bin"; a path with neither is returned whole.
    const std::size_t separator = path.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

DeviceInfoPart ReadDeviceInfoReply(std::span<const BYTE> reply)
{
    DeviceInfoPart part;
    // A reply of five bytes or fewer yields an empty part: no more parts, a count of 0 and no
    // line.
    if (reply.size() <= kInfoCountOffset)
        return part;
    // Byte 3 marks whether more parts follow and byte 5 holds the count; the text runs from byte 7
    // to the first zero or to the end.
    part.morePartsFollow = reply[kInfoMoreOffset] == kMorePartsFollow;
    part.partCount = reply[kInfoCountOffset];
    if (reply.size() > kInfoTextOffset) {
        const auto text = reply.subspan(kInfoTextOffset);
        const auto end = std::find(text.begin(), text.end(), BYTE{ 0 });
        part.line.assign(text.begin(), end);
    }
    return part;
}

void TakeDeviceInfoLine(std::string_view line, DeviceIdentity& identity)
{
    // The name is the last blank-separated word of the line, so "Processor Type ABC" gives "ABC".
    if (line.find("Processor Type") != std::string_view::npos) {
        const std::size_t blank = line.rfind(' ');
        identity.name = std::string(line.substr(blank + 1));
    }
    if (line.find("Version operating system") != std::string_view::npos) {
        // For example, "Version operating system: 1.2" gives "1.2".
        const std::size_t colon = line.rfind(':');
        // The version follows the colon and one blank; a line that ends sooner names none.
        identity.osVersion = colon != std::string_view::npos && colon + 2 <= line.size()
            ? std::string(line.substr(colon + 2))
            : std::string();
    }
}

bool CardReplyAccepted(std::span<const BYTE> reply)
{
    // Only a first byte of 0 accepts the block; an empty reply counts as a refusal.
    return !reply.empty() && reply[0] == 0;
}
