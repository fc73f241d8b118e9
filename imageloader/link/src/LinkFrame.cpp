/*
 * Implements the link's byte formats: the seeded Adler-32 checksum, frame encoding, the image
 * header payload, the flash timeout, block counting and an incremental frame decoder. A frame is
 * the command byte, a little-endian length, the payload, then the checksum over everything before
 * it. EncodeFrame builds a frame, and FrameReader::Feed rebuilds one piece by piece on the
 * receiving side, checking the length and the checksum.
 */
#include "LinkFrame.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

DWORD ImageChecksum(const BYTE* data, std::size_t size)
{
    // With no data the sum stays at its seed.
    if (size == 0)
        return IMAGE_CHECKSUM_SEED;
    return static_cast<DWORD>(adler32_z(IMAGE_CHECKSUM_SEED, data, size));
}

std::size_t EncodeFrame(BYTE command, const BYTE* payload, DWORD size, BYTE* out)
{
    if (size > MAX_FRAME_PAYLOAD || (size != 0 && payload == nullptr))
        return 0;
    out[0] = command;
    WriteLe32(out + 1, size);
    if (size != 0)
        std::memcpy(out + FRAME_PREFIX_SIZE, payload, size);
    const std::size_t covered = FRAME_PREFIX_SIZE + size;
    // For example, an empty connect frame is 1 command byte, 4 length bytes of 0 and the checksum
    // over those 5 bytes, 9 bytes in all.
    WriteLe32(out + covered, ImageChecksum(out, covered));
    return covered + 4;
}

std::vector<BYTE> EncodeFrame(BYTE command, std::span<const BYTE> payload)
{
    // An empty vector signals a refused payload, since a real frame is never shorter than
    // FRAME_OVERHEAD.
    if (payload.size() > MAX_FRAME_PAYLOAD)
        return {};
    std::vector<BYTE> frame(payload.size() + FRAME_OVERHEAD);
    EncodeFrame(command, payload.data(), static_cast<DWORD>(payload.size()), frame.data());
    return frame;
}

void EncodeImageHeader(const ImageHeaderPayload& header, BYTE out[IMAGE_HEADER_PAYLOAD_SIZE])
{
    WriteLe32(out, header.compressedSize);
    WriteLe32(out + 4, header.uncompressedSize);
    WriteLe32(out + 8, header.jumpAddress);
    WriteLe32(out + 12, header.reserved);
}

std::optional<ImageHeaderPayload> DecodeImageHeader(std::span<const BYTE> payload)
{
    if (payload.size() != IMAGE_HEADER_PAYLOAD_SIZE)
        return std::nullopt;
    ImageHeaderPayload header;
    header.compressedSize = ReadLe32(payload.data());
    header.uncompressedSize = ReadLe32(payload.data() + 4);
    header.jumpAddress = ReadLe32(payload.data() + 8);
    header.reserved = ReadLe32(payload.data() + 12);
    return header;
}

DWORD FlashTimeout(DWORD compressedSize)
{
    // Computed in 64 bits: 10 ms per byte overflows 32 bits from about 430 MB on.
    const std::uint64_t s = compressedSize;
    // For example, 131072 bytes give 2 * (2000 * 2 + 1310720) = 2629440 ms.
    const std::uint64_t t = 2 * (2000 * (s / 131072 + 1) + 10 * s);
    return static_cast<DWORD>(std::min<std::uint64_t>(t, INFINITE - 1));
}

DWORD BlockCount(DWORD size)
{
    // Rounds up: 4096 bytes give 1 block, 4097 give 2 and 0 gives 0.
    return size / LINK_BLOCK_SIZE + (size % LINK_BLOCK_SIZE != 0 ? 1 : 0);
}

FrameReader::Result FrameReader::Feed(const BYTE* data, std::size_t size, std::size_t& consumed)
{
    consumed = 0;
    while (consumed < size) {
        // Until the 5-byte prefix is complete only the prefix is asked for; after that, the whole
        // frame length follows from its length field.
        std::size_t wanted = FRAME_PREFIX_SIZE;
        if (m_buffer.size() >= FRAME_PREFIX_SIZE) {
            const DWORD length = ReadLe32(m_buffer.data() + 1);
            if (length > MAX_FRAME_PAYLOAD) {
                m_buffer.clear();
                return Result::BadLength;
            }
            wanted = FRAME_OVERHEAD + length;
        }
        // Takes no more than the current frame needs, so bytes of the next frame stay with the
        // caller, who learns the split from consumed.
        const std::size_t take = std::min(wanted - m_buffer.size(), size - consumed);
        m_buffer.insert(m_buffer.end(), data + consumed, data + consumed + take);
        consumed += take;
        // The wanted > FRAME_PREFIX_SIZE test keeps a just-completed prefix from passing as a
        // frame; the loop goes round again to read its length. For example, a payload of 3 gives
        // wanted 12 and covered 8.
        if (m_buffer.size() == wanted && wanted > FRAME_PREFIX_SIZE) {
            const std::size_t covered = wanted - 4;
            const bool intact
                = ReadLe32(m_buffer.data() + covered) == ImageChecksum(m_buffer.data(), covered);
            // The frame is stored and the buffer cleared even when the checksum fails, so the next
            // byte starts a new frame either way.
            m_frame.command = m_buffer[0];
            m_frame.payload.assign(m_buffer.begin() + FRAME_PREFIX_SIZE,
                m_buffer.begin() + static_cast<std::ptrdiff_t>(covered));
            m_buffer.clear();
            return intact ? Result::Frame : Result::BadChecksum;
        }
    }
    // A prefix that just became complete may already carry an impossible length.
    if (m_buffer.size() == FRAME_PREFIX_SIZE && ReadLe32(m_buffer.data() + 1) > MAX_FRAME_PAYLOAD) {
        m_buffer.clear();
        return Result::BadLength;
    }
    return Result::NeedMore;
}

void FrameReader::Reset()
{
    m_buffer.clear();
}
