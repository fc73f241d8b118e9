/*
 * Converts Intel HEX text into an OSX file: a four-byte stamp, a four-byte total length, the
 * information block if present, one binary record per line behind it, and the stamp again. The
 * output goes to a temporary file beside the target, the length is patched in once everything is
 * written, and only a flushed, closed file is renamed onto the target. Any early return leaves the
 * target untouched and removes the temporary file.
 */
#include "OsxFile.h"

#include "FileInfoBlock.h"
#include "HexRecordReader.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lowest byte first: 0x12345678 becomes 78 56 34 12.
void PutLittleEndian(BYTE out[4], DWORD value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<BYTE>(value >> (8 * i));
}

// The temporary file: closed and removed unless Commit succeeded.
class TemporaryFile {
public:
    // mkstemp fills in the six X characters; the file lies in the target's folder so the final
    // rename stays within one file system.
    explicit TemporaryFile(const std::string& target)
        : m_name(target + ".XXXXXX")
    {
        const int fd = ::mkstemp(m_name.data());
        if (fd < 0)
            return;
        ::fchmod(fd, 0644);
        m_file = ::fdopen(fd, "wb");
        if (!m_file) {
            ::close(fd);
            ::unlink(m_name.c_str());
        }
        // The destructor removes the file only if it was created and handed to a stream.
        m_created = m_file != nullptr;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (m_file)
            std::fclose(m_file);
        if (m_created && !m_committed)
            ::unlink(m_name.c_str());
    }

    std::FILE* Stream() const { return m_file; }

    bool Write(const BYTE* bytes, std::size_t length)
    {
        // The length counts the bytes asked for, which is what the length field and the size limit
        // need.
        m_length += length;
        return std::fwrite(bytes, 1, length, m_file) == length;
    }
    std::uint64_t Length() const { return m_length; }

    // Flushes to disk and closes; false on any write error found on the way.
    bool Close()
    {
        const bool flushed
            = std::fflush(m_file) == 0 && !std::ferror(m_file) && ::fsync(::fileno(m_file)) == 0;
        const bool closed = std::fclose(m_file) == 0;
        // Clearing the stream keeps the destructor from closing it a second time.
        m_file = nullptr;
        return flushed && closed;
    }
    bool Commit(const std::string& target)
    {
        // rename replaces an existing target in one step.
        m_committed = ::rename(m_name.c_str(), target.c_str()) == 0;
        return m_committed;
    }

private:
    std::string m_name;
    std::FILE* m_file = nullptr;
    std::uint64_t m_length = 0;
    bool m_created = false;
    bool m_committed = false;
};

} // namespace

OsFileFailure WriteOsxFile(const std::string& path, std::span<const BYTE> hexText, DWORD stamp)
{
    TemporaryFile file(path);
    if (!file.Stream())
        return OsFileFailure::CannotCreate;

    const FileInfo info = ReadFileInfo(hexText);
    BYTE word[4];
    PutLittleEndian(word, stamp);
    bool written = file.Write(word, 4);
    // Only after the trailer is the total length known, so the field is patched through
    // OSX_LENGTH_OFFSET.
    PutLittleEndian(word, 0); // the length, filled in at the end
    written = written && file.Write(word, 4);
    if (info.present)
        written = written && file.Write(info.block.bytes, FILE_INFO_BLOCK_SIZE);

    HexRecordReader reader(hexText, info.dataStart);
    // Every line from dataStart on is decoded and written, lines behind the end record included.
    while (written && reader.Next() != 0) {
        const HexRecord& record = reader.Record();
        if (record.Type() == HEX_TYPE_END) {
            // The card reader takes the end record as four bytes with a zero count.
            const BYTE end[4] = { 0, record.bytes[1], record.bytes[2], HEX_TYPE_END };
            written = file.Write(end, sizeof end);
        } else {
            // Each other record goes out as its header and data bytes.
            written = file.Write(record.bytes, HEX_RECORD_HEADER_SIZE + record.DataLength());
        }
        // Lines of a few characters grow into four-byte records; the length field has 32 bits.
        if (file.Length() + OSX_TRAILER_SIZE > MAXDWORD)
            return OsFileFailure::TooLarge;
    }
    PutLittleEndian(word, stamp);
    written = written && file.Write(word, 4);
    if (!written)
        return OsFileFailure::WriteFailed;

    // The length covers the whole file, stamps and header included.
    PutLittleEndian(word, static_cast<DWORD>(file.Length()));
    if (std::fseek(file.Stream(), OSX_LENGTH_OFFSET, SEEK_SET) != 0
        || std::fwrite(word, 1, 4, file.Stream()) != 4) {
        return OsFileFailure::WriteFailed;
    }
    if (!file.Close())
        return OsFileFailure::WriteFailed;
    // A failed rename leaves the temporary file, which the destructor then removes.
    if (!file.Commit(path))
        return OsFileFailure::CannotCreate;
    return OsFileFailure::None;
}
