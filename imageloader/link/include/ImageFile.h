// One operating-system image in memory, in the form the RQ700 boot loader receives: the
// ".nbk" header and a zlib stream. Raw images (".nb0") are compressed here, ".nbk" files are
// only split. Not for sending (see Transfer) and not for showing anything.
#pragma once

#include <platform/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

inline constexpr DWORD NBK_MAGIC = 0xDEADBEEFu;
inline constexpr std::size_t NBK_HEADER_SIZE = 20;

// The 20 bytes in front of the zlib stream of a ".nbk" file, little-endian on disk.
struct NbkHeader {
    DWORD magic = NBK_MAGIC;
    DWORD compressedSize = 0; // length of the zlib stream after the header
    DWORD uncompressedSize = 0; // length of the raw image
    DWORD jumpAddress = 0; // 0 means none
    DWORD checksum = 0; // ImageChecksum over the zlib stream
};

void EncodeNbkHeader(const NbkHeader& header, BYTE out[NBK_HEADER_SIZE]);
NbkHeader DecodeNbkHeader(const BYTE in[NBK_HEADER_SIZE]);

// Why the last operation failed; the dialog and the command-line tool turn it into their
// message with ImageFailureMessage.
enum class ImageFailure {
    None,
    Unreadable, // missing, unreadable, empty or not a regular file
    TooLarge, // larger than the 32-bit sizes of the header, or no memory for it
    NotNbk, // wrong magic, shorter than a header, or a stream beyond the file's end
    CompressFailed, // zlib refused
    NoData, // Compress or ParseNbk before a successful Load
};

// String-table id of the image loader's log message for a failure (122, 119, 114, 124), 0 for None.
unsigned ImageFailureMessage(ImageFailure failure);

// True when the file name's extension is "nbk" in any mix of cases.
bool IsCompressedImagePath(std::string_view path);

class CImageFile {
public:
    explicit CImageFile(DWORD jumpAddress);
    CImageFile(const CImageFile&) = delete;
    CImageFile& operator=(const CImageFile&) = delete;

    void SetPath(const std::string& path) { m_strPath = path; }
    const std::string& Path() const { return m_strPath; }

    // Reads the whole file into memory; the header's uncompressed size becomes its length.
    bool Load();
    // Compresses the loaded raw image (zlib level 9) and fills the header.
    bool Compress();
    // Takes the loaded file as a ".nbk": header from its first 20 bytes, then the stream.
    bool ParseNbk();
    // Writes the header and the stream as a ".nbk" file (temporary file, then rename).
    bool SaveNbk(const std::string& path) const;

    ImageFailure LastFailure() const { return m_failure; }

    const NbkHeader& Header() const { return m_header; }
    DWORD CompressedSize() const { return m_header.compressedSize; }
    DWORD UncompressedSize() const { return m_header.uncompressedSize; }
    DWORD JumpAddress() const { return m_header.jumpAddress; }
    const BYTE* CompressedData() const { return m_compressed.get(); }
    const BYTE* FileData() const { return m_fileData.get(); }
    std::size_t FileSize() const { return m_fileSize; }

    // Output room that Compress reserves for a raw image of rawSize bytes.
    static std::size_t CompressCapacity(std::size_t rawSize) { return rawSize + rawSize / 1000 + 12; }

private:
    bool Fail(ImageFailure failure);

    DWORD m_dwJumpAddress;
    std::string m_strPath;
    std::unique_ptr<BYTE[]> m_fileData;
    std::size_t m_fileSize = 0;
    NbkHeader m_header;
    std::unique_ptr<BYTE[]> m_compressed;
    ImageFailure m_failure = ImageFailure::None;
};
