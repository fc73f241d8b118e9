// Replies of the file services come from the network: any bytes must parse without reading
// past them, and a successful read must have copied bytes that were really there.
#include "CheckProtocol.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const BYTE> reply(data, size);
    const bool infoOk = FileInfoReplyOk(reply);
    if (infoOk && (size == 0 || data[0] != 0))
        std::abort();
    HwIdent ident{};
    if (ReadHwIdentReply(reply, ident)) {
        if (size < kFileReplyHeadSize + kHwIdentSize || !infoOk)
            std::abort();
        if (std::memcmp(ident.data(), data + kFileReplyHeadSize, kHwIdentSize) != 0)
            std::abort();
    }
    return 0;
}
