// Memory-card file transfer. The first request (0x2F) carries the flag "more blocks follow",
// the data length n, the even name-field length L, the zero-filled name and the first block;
// each continuation (0x30) carries the flag, n and the next block. A block that is followed by
// more has exactly 4000 bytes, so a file of a multiple of 4000 bytes ends with an empty block.
// The reply's byte 0 is 0 when the block was taken.
#include "service_handlers.h"

#include <algorithm>

namespace gatewaysim {

namespace {

constexpr std::uint8_t kCardFirst = 0x2F;
constexpr std::size_t kBlockSize = 4000;
constexpr std::size_t kMaxFirstRequest = 5000;

std::vector<std::uint8_t> CardReply(std::uint8_t status)
{
    return { status, 0 };
}

// Checks the flag and length of a block; the data follow at dataOffset.
bool BlockIsWellFormed(std::span<const std::uint8_t> request, std::size_t dataOffset, std::size_t n)
{
    const std::uint8_t more = request[1];
    return request.size() == dataOffset + n && more <= 1 && (more == 1 ? n == kBlockSize : n < kBlockSize);
}

// The name field: the name, its terminating zero and zero padding to an even length.
bool NameOf(std::span<const std::uint8_t> field, std::string& name)
{
    const auto zero = std::find(field.begin(), field.end(), 0);
    if (zero == field.end())
        return false;
    name.assign(field.begin(), zero);
    const std::size_t expected = (name.size() + 2) & ~std::size_t(1);
    return field.size() == expected && std::all_of(zero, field.end(), [](std::uint8_t b) { return b == 0; });
}

std::vector<std::uint8_t> Fail(Controller& controller, std::uint8_t status)
{
    controller.upload = {};
    return CardReply(status);
}

std::vector<std::uint8_t> Block(Controller& controller, std::span<const std::uint8_t> request)
{
    const bool first = request[0] == kCardFirst;
    std::size_t dataOffset = 4;
    std::string name;
    if (first) {
        if (request.size() < 6)
            return Fail(controller, kStatusBadRequest);
        const std::size_t nameField = ReadU16(request, 4);
        dataOffset = 6 + nameField;
        if (request.size() > kMaxFirstRequest || request.size() < dataOffset
            || !NameOf(request.subspan(6, nameField), name))
            return Fail(controller, kStatusBadRequest);
        if (!IsPlainFileName(name))
            return Fail(controller, kStatusWriteFailed);
        controller.upload = {};
        controller.upload.active = true;
        controller.upload.command = kCardFirst;
        controller.upload.path = name;
    } else if (!controller.upload.active || controller.upload.command != kCardFirst) {
        return Fail(controller, kStatusOutOfSequence);
    }
    const std::size_t n = ReadU16(request, 2);
    if (!BlockIsWellFormed(request, dataOffset, n))
        return Fail(controller, kStatusBadRequest);

    CardUpload& upload = controller.upload;
    const std::span<const std::uint8_t> data = request.subspan(dataOffset, n);
    if (CardBytesUsed(controller, upload.path) + upload.data.size() + n > controller.config->cardFree)
        return Fail(controller, kStatusCardFull);
    upload.data.insert(upload.data.end(), data.begin(), data.end());
    if (request[1] == 1)
        return CardReply(kStatusOk);
    CardUpload done = std::move(upload);
    controller.upload = {};
    return CardReply(
        StoreCardFile(controller, done.path, std::move(done.data)) ? kStatusOk : kStatusWriteFailed);
}

} // namespace

std::vector<std::uint8_t> CardTransferService(Controller& controller, std::span<const std::uint8_t> request)
{
    controller.cardBlock = request[0] == kCardFirst ? 1 : controller.cardBlock + 1;
    if (request.size() < 4)
        return Fail(controller, kStatusBadRequest);
    if (!controller.loggedIn)
        return Fail(controller, kStatusNotLoggedIn);
    if (!controller.config->cardPresent)
        return Fail(controller, kStatusNoCard);
    const auto fault = ApplyFaults(controller, FaultService::Card, controller.cardBlock);
    if (controller.dropConnection)
        return {};
    if (fault)
        return Fail(controller, static_cast<std::uint8_t>(*fault));
    return Block(controller, request);
}

} // namespace gatewaysim
