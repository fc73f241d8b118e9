// Feeds arbitrary bytes to the frame decoder and every payload decoder, as a service might send them.
#include <gateway/wire.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace gateway::wire;
    FrameDecoder decoder;
    // Split the input in two feeds so that frames cut across reads are exercised too.
    const std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
    decoder.Feed(data, cut);
    decoder.Feed(data + cut, size - cut);
    Message m;
    while (decoder.Next(m) == FrameDecoder::Status::Frame) {
        DecodeHello(m.payload);
        DecodeHelloReply(m.payload);
        DecodeDeviceTable(m.payload);
        DecodeOpenChannel(m.payload);
        DecodeStatus(m.payload);
        DecodeSymbolService(m.payload);
        DecodeSymbolResult(m.payload);
    }
    return 0;
}
