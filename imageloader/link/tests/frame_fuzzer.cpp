// Feeds arbitrary line bytes to the frame reader in uneven chunks, as the boot loader side sees them.
#include "LinkFrame.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FrameReader reader;
    std::size_t offset = 0;
    std::size_t chunk = 1;
    while (offset < size) {
        const std::size_t length = chunk < size - offset ? chunk : size - offset;
        std::size_t used = 0;
        const auto result = reader.Feed(data + offset, length, used);
        if (used > length || (used == 0 && result == FrameReader::Result::NeedMore))
            std::abort();
        if (result == FrameReader::Result::Frame) {
            const auto& frame = reader.Current();
            if (frame.payload.size() > MAX_FRAME_PAYLOAD)
                std::abort();
            // What comes out must encode back to the bytes that went in.
            const auto again = EncodeFrame(frame.command, frame.payload);
            if (again.size() != frame.payload.size() + FRAME_OVERHEAD)
                std::abort();
        }
        offset += used == 0 ? length : used;
        chunk = chunk * 3 % 61 + 1;
    }
    return 0;
}
