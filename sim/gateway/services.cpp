// The simulated controller's services.
#include "services.h"

#include "service_handlers.h"

#include <gateway/wire.h>

namespace gatewaysim {

namespace {

// The file-information and read-file request codes. Both go to FileService, which answers with the
// same six-byte head; only read-file appends the contents.
constexpr std::uint8_t kFileInformation = 0x34;
constexpr std::uint8_t kReadFile = 0x31;
// The key under which MakeController stores the identification file. FileService looks names up by
// exact match, so a request must spell the path with these backslashes.
const char* const kHwIdentPath = "disk_sys\\project\\HWIdent.bin";

// Status byte, a zero byte, then the file size: the head of every file-service reply.
std::vector<std::uint8_t> FileReplyHead(std::uint8_t status, std::uint32_t size)
{
    // The size goes out little-endian, low byte first: a size of 300 (0x12C) gives the bytes 0x2C,
    // 0x01, 0, 0 after the status and zero bytes.
    return { status, 0, static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
        static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24) };
}

// The file name of a file request: code, 0, 16-bit length with the terminating zero, name.
bool FileNameOf(std::span<const std::uint8_t> request, std::string& name)
{
    if (request.size() < 4)
        return false;
    // The 16-bit length is little-endian and counts the terminating zero. For "a.b" the length is
    // 4, and the request must be exactly 8 bytes long with a zero as its last byte.
    const std::size_t length = request[2] | (request[3] << 8);
    if (length == 0 || request.size() != 4 + length || request[4 + length - 1] != 0)
        return false;
    name.assign(reinterpret_cast<const char*>(request.data() + 4), length - 1);
    // A zero inside the name is rejected, so the looked-up name is exactly the bytes before the
    // terminator.
    return name.find('\0') == std::string::npos;
}

std::vector<std::uint8_t> FileService(
    Controller& controller, std::span<const std::uint8_t> request, bool withContents)
{
    std::string name;
    // The request's shape is checked before login, so a malformed request reports bad request even
    // on a channel that is not logged in.
    if (!FileNameOf(request, name))
        return FileReplyHead(kStatusBadRequest, 0);
    if (!controller.loggedIn)
        return FileReplyHead(kStatusNotLoggedIn, 0);
    const auto file = controller.files.find(name);
    if (file == controller.files.end())
        return FileReplyHead(kStatusNoFile, 0);
    std::vector<std::uint8_t> reply
        = FileReplyHead(kStatusOk, static_cast<std::uint32_t>(file->second.size()));
    // The size field always states the whole file size; read-file then appends every byte of the
    // file right after the head.
    if (withContents)
        reply.insert(reply.end(), file->second.begin(), file->second.end());
    return reply;
}

} // namespace

Controller MakeController(const SimConfig& config, const std::string& device)
{
    Controller c;
    c.config = &config;
    c.device = device;
    // With --halted the controller starts out not running.
    c.running = !config.halted;
    for (const auto& record : config.devices) {
        for (const auto& parameter : record.parameters) {
            // The device's serial port is its parameter with id 1000, as ParseDevice stores a
            // port= attribute. With several such parameters the last one wins; a device with no
            // entry keeps an empty port.
            if (record.name == device && parameter.id == 1000)
                c.port = parameter.value;
        }
    }
    // Without hwIdentPresent the map holds no identification file, so the file services answer
    // no-file for it.
    if (config.hwIdentPresent)
        c.files[kHwIdentPath] = config.hwIdent;
    return c;
}

const ServiceTable& Services()
{
    // Built once, on the first call. Codes 0x2F/0x30 and 0x5A/0x5B share a handler each; the
    // handler receives the whole request, code byte included, so one handler can serve both codes.
    static const ServiceTable table = {
        { kFileInformation,
            [](Controller& c, std::span<const std::uint8_t> r) { return FileService(c, r, false); } },
        { kReadFile, [](Controller& c, std::span<const std::uint8_t> r) { return FileService(c, r, true); } },
        { 0x92, DeviceInfoService },
        { 0x2F, CardTransferService },
        { 0x30, CardTransferService },
        { 0x5A, PanelFileService },
        { 0x5B, PanelFileService },
    };
    return table;
}

std::vector<std::uint8_t> HandleServiceRequest(Controller& controller, std::span<const std::uint8_t> request)
{
    // An empty request has no code byte, so it gets bad request rather than unknown service.
    if (request.empty())
        return FileReplyHead(kStatusBadRequest, 0);
    const auto it = Services().find(request[0]);
    if (it == Services().end())
        return FileReplyHead(kStatusUnknownService, 0);
    return it->second(controller, request);
}

std::uint32_t HandleSymbolOp(Controller& controller, std::uint8_t op)
{
    using gateway::wire::SymbolOp;
    // The result is 1 for success and 0 for refusal. An op value outside the enum falls through to
    // the final return 0.
    switch (static_cast<SymbolOp>(op)) {
    case SymbolOp::Login:
        // With refuseLogin, a repeated login also clears a login that succeeded earlier.
        controller.loggedIn = !controller.config->refuseLogin;
        return controller.loggedIn ? 1 : 0;
    case SymbolOp::Logout:
        // A failing logout leaves the channel logged in.
        if (controller.config->failLogout)
            return 0;
        controller.loggedIn = false;
        return 1;
    case SymbolOp::Stop:
        if (!controller.loggedIn)
            return 0;
        controller.running = false;
        return 1;
    case SymbolOp::Start:
        if (!controller.loggedIn)
            return 0;
        controller.running = true;
        return 1;
    // Reset origin changes no state; it only reports whether the channel is logged in.
    case SymbolOp::ResetOrigin:
        return controller.loggedIn ? 1 : 0;
    }
    return 0;
}

} // namespace gatewaysim
