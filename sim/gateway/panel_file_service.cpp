// Font (0x5A) and text-database (0x5B) files for the panel, one header packet and then data
// packets of up to 1024 bytes. Header: code, flag 1, block 1, 16-bit size, 16-bit name length,
// the name and a 0. Data: code, flag (1 while more follow), block 2, 3, ..., 16-bit count, the
// bytes and four trailing bytes. Reply: status 0, or status 1 with a 16-bit error code at 2.
// Fonts go to the card's font folder, the text database to the card's top level.
#include "service_handlers.h"

namespace gatewaysim {

namespace {

constexpr std::uint8_t kFontCommand = 0x5A;
constexpr std::size_t kMaxDataBytes = 1024;
// Each data packet ends with this many bytes, which count toward its length but are not stored.
constexpr std::size_t kTrailingBytes = 4;
const char* const kFontFolder = "fonts/";

// Error codes of the panel's file download.
enum : std::uint16_t {
    kErrorNotHalted = 1028,
    kErrorNoCard = 1043,
    kErrorCannotCreate = 1044,
    kErrorFontWrite = 1045,
    kErrorFontDownload = 1046,
    kErrorTextFlash = 1049,
    kErrorTextDownload = 1050,
    kErrorTextTooLarge = 1051,
};

// The error code goes low byte first: 1044 is 0x0414 and gives 1, 0, 0x14, 0x04.
std::vector<std::uint8_t> PanelReply(std::uint16_t error)
{
    if (error == 0)
        return { 0, 0, 0, 0 };
    return { 1, 0, static_cast<std::uint8_t>(error), static_cast<std::uint8_t>(error >> 8) };
}

bool IsFont(std::span<const std::uint8_t> request)
{
    // Any code other than 0x5A is handled as the text database.
    return request[0] == kFontCommand;
}

std::vector<std::uint8_t> Fail(Controller& controller, std::uint16_t error)
{
    // Clearing the upload makes any later data packet of the abandoned transfer fail.
    controller.upload = {};
    return PanelReply(error);
}

std::vector<std::uint8_t> Header(Controller& controller, std::span<const std::uint8_t> request)
{
    const bool font = IsFont(request);
    const std::uint16_t downloadError = font ? kErrorFontDownload : kErrorTextDownload;
    if (request.size() < 9)
        return Fail(controller, downloadError);
    const std::size_t nameLength = ReadU16(request, 6);
    // A name of length L sits at 8 and its 0 at 8+L, so the packet has exactly 9+L bytes; "a.fnt"
    // gives 14.
    if (request[1] != 1 || nameLength == 0 || request.size() != 9 + nameLength
        || request[8 + nameLength] != 0)
        return Fail(controller, downloadError);
    const std::string name(
        request.begin() + 8, request.begin() + 8 + static_cast<std::ptrdiff_t>(nameLength));
    // A 16-bit size limits a file to 65535 bytes.
    const std::uint32_t size = ReadU16(request, 4);
    const std::string path = (font ? kFontFolder : "") + name;
    // The checks run in this order, so a running controller reports 1028 even without a card.
    if (controller.running)
        return Fail(controller, kErrorNotHalted);
    if (!controller.config->cardPresent)
        return Fail(controller, kErrorNoCard);
    if (!IsPlainFileName(name))
        return Fail(controller, kErrorCannotCreate);
    if (!font && size > controller.config->textLimit)
        return Fail(controller, kErrorTextTooLarge);
    // Space counts the file that this one replaces as freed.
    if (CardBytesUsed(controller, path) + size > controller.config->cardFree)
        return Fail(controller, font ? kErrorFontWrite : kErrorTextFlash);
    controller.upload = {};
    if (size == 0) // no data packet follows an empty file
        return PanelReply(
            StoreCardFile(controller, path, {}) ? 0 : (font ? kErrorFontWrite : kErrorTextFlash));
    controller.upload.active = true;
    controller.upload.command = request[0];
    controller.upload.path = path;
    controller.upload.expectedSize = size;
    // The first data packet must then carry block 2.
    controller.upload.lastBlock = 1;
    return PanelReply(0);
}

std::vector<std::uint8_t> Data(
    Controller& controller, std::span<const std::uint8_t> request, std::uint16_t block)
{
    const bool font = IsFont(request);
    const std::uint16_t downloadError = font ? kErrorFontDownload : kErrorTextDownload;
    CardUpload& upload = controller.upload;
    // A repeated, skipped or foreign packet fails and abandons the whole upload.
    if (request.size() < 6 || !upload.active || upload.command != request[0] || block != upload.lastBlock + 1)
        return Fail(controller, downloadError);
    const std::size_t count = ReadU16(request, 4);
    const std::uint8_t more = request[1];
    const std::size_t total = upload.data.size() + count;
    const bool layoutOk = request.size() == 6 + count + kTrailingBytes && count <= kMaxDataBytes;
    // A continuing packet must be full and leave data outstanding, and the last must reach the
    // size exactly. For 2500 bytes: blocks 2 and 3 carry 1024 each, then block 4 carries 452 with
    // flag 0. For 2048, block 3 carries the last 1024 with flag 0, so no empty packet follows.
    const bool flagOk = more == 1 ? (count == kMaxDataBytes && total < upload.expectedSize)
                                  : (more == 0 && total == upload.expectedSize);
    if (!layoutOk || !flagOk)
        return Fail(controller, downloadError);
    upload.data.insert(
        upload.data.end(), request.begin() + 6, request.begin() + 6 + static_cast<std::ptrdiff_t>(count));
    upload.lastBlock = block;
    if (more == 1)
        return PanelReply(0);
    // Moved out and reset first, so the upload is idle whatever StoreCardFile returns.
    CardUpload done = std::move(upload);
    controller.upload = {};
    return PanelReply(StoreCardFile(controller, done.path, std::move(done.data))
            ? 0
            : (font ? kErrorFontWrite : kErrorTextFlash));
}

} // namespace

std::vector<std::uint8_t> PanelFileService(Controller& controller, std::span<const std::uint8_t> request)
{
    const bool font = IsFont(request);
    // Four bytes are needed to read the block number at 2.
    if (request.size() < 4)
        return Fail(controller, font ? kErrorFontDownload : kErrorTextDownload);
    const std::uint16_t block = ReadU16(request, 2);
    if (!controller.loggedIn)
        return Fail(controller, font ? kErrorFontDownload : kErrorTextDownload);
    // Faults are matched by block number, so block 1 targets the header.
    const auto fault = ApplyFaults(controller, font ? FaultService::Font : FaultService::Text, block);
    if (controller.dropConnection)
        return {};
    if (fault)
        return Fail(controller, static_cast<std::uint16_t>(*fault));
    // Block 1 always goes to Header, which drops any upload in progress.
    return block == 1 ? Header(controller, request) : Data(controller, request, block);
}

} // namespace gatewaysim
