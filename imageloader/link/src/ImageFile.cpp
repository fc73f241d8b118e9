/*
 * Loads an image file into memory and turns it into the header-plus-zlib-stream form. Load reads a
 * regular file whole. Compress then deflates it as a raw image, or ParseNbk splits it as an
 * existing ".nbk", and SaveNbk writes the result. Load must come first: it drops any earlier data,
 * stream and header, and Compress and ParseNbk fail with NoData without it. Each failing step
 * records its reason through Fail and returns false, and a successful Compress or ParseNbk resets
 * the reason to None.
 */
#include "ImageFile.h"

#include "LinkFrame.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include <platform/base.h>

namespace {

// Closes the descriptor on every way out of Load.
struct FileDescriptor {
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Loops because read may return fewer bytes than asked. EINTR is retried, and an end of file
// before size bytes counts as failure, so Load fails on a file that shrinks after fstat.
bool ReadAll(int fd, BYTE* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false; // an error, or the file shrank while we read it
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// The same loop for write: a short write continues where it stopped, and any failure other than
// EINTR, or a zero-byte write, ends it with false.
bool WriteAll(int fd, const BYTE* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

// Fields go at offsets 0, 4, 8, 12 and 16 in declaration order, each little-endian, filling the 20
// bytes of NBK_HEADER_SIZE.
void EncodeNbkHeader(const NbkHeader& header, BYTE out[NBK_HEADER_SIZE])
{
    WriteLe32(out, header.magic);
    WriteLe32(out + 4, header.compressedSize);
    WriteLe32(out + 8, header.uncompressedSize);
    WriteLe32(out + 12, header.jumpAddress);
    WriteLe32(out + 16, header.checksum);
}

// The reverse of EncodeNbkHeader. It checks nothing, so ParseNbk validates the magic and the
// stream length itself.
NbkHeader DecodeNbkHeader(const BYTE in[NBK_HEADER_SIZE])
{
    NbkHeader header;
    header.magic = ReadLe32(in);
    header.compressedSize = ReadLe32(in + 4);
    header.uncompressedSize = ReadLe32(in + 8);
    header.jumpAddress = ReadLe32(in + 12);
    header.checksum = ReadLe32(in + 16);
    return header;
}

unsigned ImageFailureMessage(ImageFailure failure)
{
    switch (failure) {
    case ImageFailure::None:
        return 0;
    case ImageFailure::Unreadable:
    // A step run without loaded data shares the unreadable-file message.
    case ImageFailure::NoData:
        return 122;
    case ImageFailure::TooLarge:
        return 119;
    case ImageFailure::NotNbk:
        return 114;
    case ImageFailure::CompressFailed:
        return 124;
    }
    // Reached only for a value outside the enumeration.
    return 0;
}

bool IsCompressedImagePath(std::string_view path)
{
    // Only the last path component is examined, with either slash as a separator. For example,
    // "C:\img\OS.NBK" gives "OS.NBK" with extension "NBK", which matches; a name without a dot
    // never does.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && EqualsNoCase(name.substr(dot + 1), "nbk");
}

CImageFile::CImageFile(DWORD jumpAddress)
    : m_dwJumpAddress(jumpAddress)
{
}

bool CImageFile::Fail(ImageFailure failure)
{
    m_failure = failure;
    return false;
}

bool CImageFile::Load()
{
    // Earlier state is cleared first, so a failed Load leaves nothing for Compress or ParseNbk to
    // work on.
    m_fileData.reset();
    m_fileSize = 0;
    m_compressed.reset();
    m_header = NbkHeader{};
    m_failure = ImageFailure::None;

    FileDescriptor file{ ::open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC) };
    if (file.fd < 0)
        return Fail(ImageFailure::Unreadable);
    struct stat status { };
    // Only regular files: a FIFO or a device would block or never end.
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return Fail(ImageFailure::Unreadable);
    // An empty file counts as Unreadable, so Compress never receives a zero-length image.
    if (status.st_size <= 0)
        return Fail(ImageFailure::Unreadable);
    // The header holds the length in 32 bits.
    if (static_cast<std::uint64_t>(status.st_size) > MAXDWORD)
        return Fail(ImageFailure::TooLarge);

    const auto size = static_cast<std::size_t>(status.st_size);
    // nothrow new turns a failed allocation into TooLarge instead of an exception.
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size]);
    if (!buffer)
        return Fail(ImageFailure::TooLarge);
    if (!ReadAll(file.fd, buffer.get(), size))
        return Fail(ImageFailure::Unreadable);

    m_fileData = std::move(buffer);
    m_fileSize = size;
    m_header.uncompressedSize = static_cast<DWORD>(size);
    return true;
}

bool CImageFile::Compress()
{
    if (!m_fileData)
        return Fail(ImageFailure::NoData);
    // The constructor's jump address applies only to compressed raw images; ParseNbk takes the
    // file's own value instead.
    m_header.jumpAddress = m_dwJumpAddress;

    // For a 1,000,000-byte image, the room is 1,000,000 + 1,000 + 12 = 1,001,012 bytes.
    const std::size_t capacity = CompressCapacity(m_fileSize);
    std::unique_ptr<BYTE[]> output(new (std::nothrow) BYTE[capacity]);
    if (!output)
        return Fail(ImageFailure::TooLarge);
    // compress2 reads the room from length and writes the stream's real length back into it.
    uLongf length = capacity;
    if (compress2(output.get(), &length, m_fileData.get(), m_fileSize, Z_BEST_COMPRESSION) != Z_OK)
        return Fail(ImageFailure::CompressFailed);
    if (length > MAXDWORD)
        return Fail(ImageFailure::TooLarge);

    m_compressed = std::move(output);
    m_header.compressedSize = static_cast<DWORD>(length);
    // The checksum covers only the zlib stream, not the raw image or the header.
    m_header.checksum = ImageChecksum(m_compressed.get(), length);
    m_failure = ImageFailure::None;
    return true;
}

bool CImageFile::ParseNbk()
{
    if (!m_fileData)
        return Fail(ImageFailure::NoData);
    // Checked first so that the subtraction in the stream-length test cannot wrap around.
    if (m_fileSize < NBK_HEADER_SIZE)
        return Fail(ImageFailure::NotNbk);
    const NbkHeader header = DecodeNbkHeader(m_fileData.get());
    if (header.magic != NBK_MAGIC)
        return Fail(ImageFailure::NotNbk);
    // A stream that claims more bytes than the file holds would be read beyond the buffer.
    if (header.compressedSize > m_fileSize - NBK_HEADER_SIZE)
        return Fail(ImageFailure::NotNbk);

    // For a stream length of 0, one byte is allocated and nothing is copied; m_compressed is set
    // either way, which is what SaveNbk checks.
    std::unique_ptr<BYTE[]> stream(
        new (std::nothrow) BYTE[header.compressedSize == 0 ? 1 : header.compressedSize]);
    if (!stream)
        return Fail(ImageFailure::TooLarge);
    if (header.compressedSize != 0)
        std::memcpy(stream.get(), m_fileData.get() + NBK_HEADER_SIZE, header.compressedSize);

    // The header, including jump address and checksum, is taken from the file as it stands, and
    // the checksum is not recomputed.
    m_header = header;
    m_compressed = std::move(stream);
    m_failure = ImageFailure::None;
    return true;
}

bool CImageFile::SaveNbk(const std::string& path) const
{
    // Nothing is written until Compress or ParseNbk has produced a stream.
    if (!m_compressed)
        return false;
    // The data goes to path plus ".part" and is renamed only after fsync, so path ends up holding
    // either its old content or the complete new file.
    const std::string temporary = path + ".part";
    FileDescriptor file{ ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) };
    if (file.fd < 0)
        return false;
    BYTE header[NBK_HEADER_SIZE];
    EncodeNbkHeader(m_header, header);
    const bool written = WriteAll(file.fd, header, sizeof header)
        && WriteAll(file.fd, m_compressed.get(), m_header.compressedSize) && ::fsync(file.fd) == 0;
    ::close(file.fd);
    // Setting fd to -1 keeps FileDescriptor's destructor from closing the descriptor a second
    // time.
    file.fd = -1;
    // On any failure the temporary file is removed and the target is left untouched.
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
