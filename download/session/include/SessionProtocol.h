// The bytes of the controller session over the gateway: the operation codes of its steps, the
// device-information, update and memory-card requests, and the checks of their replies. Pure
// functions without gateway calls, so that any reply can be examined without a channel. Not for
// the order of the steps (SessionMachine) nor for the serial transfer that follows.
#pragma once

#include <platform/types.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The operation whose result the session expects; 0 is "none".
enum ServiceCode : int {
    SERVICE_NONE = 0,
    SERVICE_LOGIN = 1,
    SERVICE_LOGOUT = 2,
    SERVICE_STOP = 3,
    SERVICE_RESET_ORIGIN = 6,
    SERVICE_DEVICE_INFO = 23,
    SERVICE_CARD_START = 47,
    SERVICE_CARD_NEXT = 48,
    SERVICE_UPDATE = 66,
};

// Request code of the device-information and update requests.
inline constexpr BYTE kDeviceServiceCode = 0x92;
inline constexpr BYTE kCardFirstCode = 0x2F;
inline constexpr BYTE kCardNextCode = 0x30;

// A block that is followed by more has exactly this many bytes.
inline constexpr std::size_t kCardBlockSize = 4000;
// The largest first request the controller takes.
inline constexpr std::size_t kCardFirstRequestLimit = 5000;
// Replies are never larger than one gateway message; a longer announced length is not trusted.
inline constexpr std::size_t kLargestReply = 64 * 1024;

using SessionBytes = std::vector<BYTE>;

SessionBytes DeviceInfoFirstRequest();
SessionBytes DeviceInfoNextRequest(WORD partCount);
SessionBytes UpdateRequest();

// The first memory-card request: code, more flag, block length, name-field length, the name
// zero-filled to an even length with at least one zero, then the block. Empty when the block is
// larger than a block may be or the request would exceed what the controller takes.
SessionBytes CardFirstRequest(std::string_view fileName, std::span<const BYTE> block, bool more);
SessionBytes CardNextRequest(std::span<const BYTE> block, bool more);

// The card file's name as the controller stores it: the path without its folder ("/" or "\").
std::string CardFileName(std::string_view path);

// One device-information reply. Byte 3 is 3 while further parts follow, byte 5 the part count
// that goes back in the next request, from byte 7 one text line up to its first zero byte.
struct DeviceInfoPart {
    bool morePartsFollow = false;
    BYTE partCount = 0;
    std::string line;
};
// A reply too short to carry byte 5 reads as the last part without text.
DeviceInfoPart ReadDeviceInfoReply(std::span<const BYTE> reply);

// What the device-information lines tell about the controller.
struct DeviceIdentity {
    std::string name; // from "Processor Type": the text after the line's last blank
    std::string osVersion; // from "Version operating system": from two characters after the last colon
};
// Takes what the line carries into identity; other lines leave it unchanged.
void TakeDeviceInfoLine(std::string_view line, DeviceIdentity& identity);

// A memory-card reply: byte 0 is 0 when the block was accepted. An empty reply is a refusal.
bool CardReplyAccepted(std::span<const BYTE> reply);
