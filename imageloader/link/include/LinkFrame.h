// Wire format of the RQ700 boot-loader link: frames, command codes, the image header payload,
// the acknowledgement byte and the waits. Pure functions on bytes, shared by CSerial/CTransfer
// and by the boot-loader simulator. Not for port handling or flow: see SerialCom and Transfer.
#pragma once

#include <platform/types.h>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// Adler-32 (RFC 1950 sums, modulus 65521) started with 0xDEADBEEF instead of 1.
inline constexpr DWORD IMAGE_CHECKSUM_SEED = 0xDEADBEEFu;
DWORD ImageChecksum(const BYTE* data, std::size_t size);

enum LinkCommand : BYTE {
    CMD_CONNECT = 1,
    CMD_DATA = 2,
    CMD_DISCONNECT = 3,
    CMD_FLASH = 4,
};

inline constexpr BYTE LINK_ACK = 0x05;
// What the simulator answers to a frame it rejects; any byte but LINK_ACK is negative.
inline constexpr BYTE LINK_NAK = 0x15;

// Command byte and 32-bit length before the payload, 32-bit checksum after it.
inline constexpr std::size_t FRAME_PREFIX_SIZE = 5;
inline constexpr std::size_t FRAME_OVERHEAD = 9;
// The sender refuses larger payloads; the download never uses more than one block.
inline constexpr DWORD MAX_FRAME_PAYLOAD = 8192;
inline constexpr DWORD LINK_BLOCK_SIZE = 4096;
inline constexpr std::size_t IMAGE_HEADER_PAYLOAD_SIZE = 16;

// Acknowledgement waits in milliseconds (platform time).
inline constexpr DWORD CONNECT_ACK_TIMEOUT = 100;
inline constexpr DWORD HEADER_ACK_TIMEOUT = 1000;
inline constexpr DWORD BLOCK_ACK_TIMEOUT = 2000;

// Writes the frame for command and payload into out (size + FRAME_OVERHEAD bytes) and returns
// its length; 0 when the payload is larger than MAX_FRAME_PAYLOAD (nothing is written then).
std::size_t EncodeFrame(BYTE command, const BYTE* payload, DWORD size, BYTE* out);
std::vector<BYTE> EncodeFrame(BYTE command, std::span<const BYTE> payload);

// The 16-byte header payload of the first data frame after connecting.
struct ImageHeaderPayload {
    DWORD compressedSize = 0;
    DWORD uncompressedSize = 0;
    DWORD jumpAddress = 0;
    DWORD reserved = 0;
};
void EncodeImageHeader(const ImageHeaderPayload& header, BYTE out[IMAGE_HEADER_PAYLOAD_SIZE]);
std::optional<ImageHeaderPayload> DecodeImageHeader(std::span<const BYTE> payload);

// How long the boot loader may take to erase and program S compressed bytes, in milliseconds;
// clamped below INFINITE so that a huge image never turns into an endless wait.
DWORD FlashTimeout(DWORD compressedSize);

// Number of LINK_BLOCK_SIZE blocks that carry size bytes.
DWORD BlockCount(DWORD size);

// Little-endian 32-bit fields as they stand in frames and image files.
inline DWORD ReadLe32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16)
        | (static_cast<DWORD>(p[3]) << 24);
}
inline void WriteLe32(BYTE* p, DWORD value)
{
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
    p[2] = static_cast<BYTE>(value >> 16);
    p[3] = static_cast<BYTE>(value >> 24);
}

// Incremental frame reader for the receiving side: bytes go in as they arrive, whole frames
// come out. A length beyond MAX_FRAME_PAYLOAD cannot be a frame of this link, so the reader
// reports it at once instead of waiting for 4 GiB that never come.
class FrameReader {
public:
    enum class Result { NeedMore, Frame, BadChecksum, BadLength };

    struct Frame {
        BYTE command = 0;
        std::vector<BYTE> payload;
    };

    // Takes bytes from data until a frame is complete or an error is found; consumed tells how
    // many were taken. After Frame, BadChecksum or BadLength the reader starts a new frame.
    Result Feed(const BYTE* data, std::size_t size, std::size_t& consumed);
    const Frame& Current() const { return m_frame; }
    // Forgets a partly received frame (after a line error the sender starts over).
    void Reset();
    bool InFrame() const { return !m_buffer.empty(); }

private:
    std::vector<BYTE> m_buffer;
    Frame m_frame;
};
