// Device information and the update command (code 0x92). The information goes out one text
// line per reply: byte 3 is 3 while further parts follow, byte 5 counts the parts sent so far
// and comes back in the request for the next part, the line starts at byte 7 and ends with a 0.
#include "service_handlers.h"

#include <algorithm>
#include <cstring>

namespace gatewaysim {

namespace {

constexpr std::uint8_t kMorePartsFollow = 3;
constexpr std::size_t kMaxParts = 255; // the part count is one byte

std::vector<std::string> InfoLines(const Controller& controller)
{
    const DeviceInfoConfig& info = controller.config->info;
    std::vector<std::string> lines = {
        "Processor Type: " + (info.targetType.empty() ? controller.device : info.targetType),
        "Version operating system: " + info.osVersion,
        "Serial number: " + info.serialNumber,
        "Hardware version: " + info.hardwareVersion,
    };
    if (controller.config->cardPresent) {
        const std::uint64_t used = CardBytesUsed(controller, {});
        const std::uint64_t free
            = controller.config->cardFree > used ? controller.config->cardFree - used : 0;
        lines.push_back("MMC free: " + std::to_string(free) + " Bytes");
    } else {
        lines.push_back("MMC: none");
    }
    lines.insert(lines.end(), info.extraLines.begin(), info.extraLines.end());
    if (lines.size() > kMaxParts)
        lines.resize(kMaxParts);
    return lines;
}

std::vector<std::uint8_t> InfoReply(
    std::uint8_t status, bool more, std::uint8_t partCount, const std::string& line)
{
    std::vector<std::uint8_t> reply(7 + line.size() + 1, 0); // the line ends with a zero
    reply[0] = status;
    reply[3] = more ? kMorePartsFollow : 0;
    reply[5] = partCount;
    std::copy(line.begin(), line.end(), reply.begin() + 7);
    return reply;
}

// Code, four zero bytes, then exactly the zero-terminated command word.
bool IsCommand(std::span<const std::uint8_t> request, const char* word)
{
    const std::size_t length = std::strlen(word) + 1;
    return request.size() == 5 + length
        && std::all_of(request.begin() + 1, request.begin() + 5, [](std::uint8_t b) { return b == 0; })
        && std::memcmp(request.data() + 5, word, length) == 0;
}

std::vector<std::uint8_t> InfoPart(Controller& controller, unsigned partsSent)
{
    const std::vector<std::string> lines = InfoLines(controller);
    if (partsSent >= lines.size())
        return InfoReply(kStatusBadRequest, false, 0, {});
    const unsigned part = partsSent + 1;
    const auto fault = ApplyFaults(controller, FaultService::Info, part);
    if (controller.dropConnection)
        return {};
    if (fault)
        return InfoReply(static_cast<std::uint8_t>(*fault), false, 0, {});
    return InfoReply(kStatusOk, part < lines.size(), static_cast<std::uint8_t>(part), lines[partsSent]);
}

std::vector<std::uint8_t> Update(Controller& controller)
{
    const auto fault = ApplyFaults(controller, FaultService::Update, 1);
    if (fault && !controller.dropConnection)
        return InfoReply(static_cast<std::uint8_t>(*fault), false, 0, {});
    // A dropped connection models a controller that restarts before it answers; it still
    // leaves for its boot loader.
    controller.waitsForSerialDownload = true;
    if (controller.onSerialDownloadWait)
        controller.onSerialDownloadWait(controller);
    if (controller.dropConnection)
        return {};
    return InfoReply(kStatusOk, false, 0, {});
}

} // namespace

std::vector<std::uint8_t> DeviceInfoService(Controller& controller, std::span<const std::uint8_t> request)
{
    const bool first = IsCommand(request, "metrics");
    const bool next = request.size() == 5 && request[1] == 1 && request[2] == 0;
    const bool update = IsCommand(request, "sysupdate");
    if (!first && !next && !update)
        return InfoReply(kStatusBadRequest, false, 0, {});
    if (!controller.loggedIn)
        return InfoReply(kStatusNotLoggedIn, false, 0, {});
    if (update)
        return Update(controller);
    return InfoPart(controller, first ? 0 : ReadU16(request, 3));
}

} // namespace gatewaysim
