#include "ImageJob.h"
#include "LinkFrame.h"

#include <zlib.h>

#include <array>

namespace {

// Inflates the stream in slices without keeping the output: the header's sizes come from the
// file and are not trusted with an allocation.
bool StreamInflatesTo(const BYTE* data, DWORD size, DWORD expected)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<BYTE*>(data);
    stream.avail_in = size;
    std::array<BYTE, 65536> slice{};
    std::uint64_t produced = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = slice.data();
        stream.avail_out = static_cast<uInt>(slice.size());
        result = inflate(&stream, Z_NO_FLUSH);
        produced += slice.size() - stream.avail_out;
        if (produced > expected)
            break;
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the stream ends before its end
    }
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0 && produced == expected;
    inflateEnd(&stream);
    return whole;
}

} // namespace

NbkStreamCheck CheckNbkStream(const CImageFile& image)
{
    NbkStreamCheck check;
    const NbkHeader& header = image.Header();
    if (image.CompressedData() == nullptr)
        return check;
    check.actualChecksum = ImageChecksum(image.CompressedData(), header.compressedSize);
    check.checksumMatches = check.actualChecksum == header.checksum;
    check.streamInflates
        = StreamInflatesTo(image.CompressedData(), header.compressedSize, header.uncompressedSize);
    return check;
}
