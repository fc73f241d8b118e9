// Device-information and memory-card replies come from the network: any bytes must be read
// without touching memory outside the reply.
#include "SessionProtocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const BYTE> reply(data, size);
    const DeviceInfoPart part = ReadDeviceInfoReply(reply);
    DeviceIdentity identity;
    TakeDeviceInfoLine(part.line, identity);
    TakeDeviceInfoLine(std::string_view(reinterpret_cast<const char*>(data), size), identity);
    CardReplyAccepted(reply);
    return 0;
}
