/*
 * Builds the fixed 33-byte request and judges both reply kinds by their first status byte; reads
 * also need the 128 bytes after the 6-byte head.
 */
#include "CheckProtocol.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kHwIdentPath[] = "disk_sys\\project\\HWIdent.bin";
static_assert(sizeof kHwIdentPath == 29, "the name with its terminator fills the request");

} // namespace

HwIdentRequest MakeHwIdentRequest(CheckStep service)
{
    HwIdentRequest request{};
    request[0] = static_cast<BYTE>(service);
    request[1] = 0;
    // The length goes in two bytes, low first: 29 gives 29, 0. The 4-byte head plus 29 name bytes
    // fill all 33.
    request[2] = static_cast<BYTE>(sizeof kHwIdentPath);
    request[3] = static_cast<BYTE>(sizeof kHwIdentPath >> 8);
    std::memcpy(request.data() + 4, kHwIdentPath, sizeof kHwIdentPath);
    return request;
}

bool FileInfoReplyOk(std::span<const BYTE> reply)
{
    return !reply.empty() && reply[0] == 0;
}

bool ReadHwIdentReply(std::span<const BYTE> reply, HwIdent& ident)
{
    // The shortest accepted reply is 6 + 128 = 134 bytes.
    if (reply.size() < kFileReplyHeadSize + kHwIdentSize || reply[0] != 0)
        return false;
    std::copy_n(reply.begin() + kFileReplyHeadSize, kHwIdentSize, ident.begin());
    return true;
}
