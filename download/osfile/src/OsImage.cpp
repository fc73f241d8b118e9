/*
 * Loads a whole OS file into memory and hands it to the information block reader, the record
 * reader and the OSX writer. Load must succeed before the other calls make sense; ReadInfo then
 * moves the reader behind the information records. Each failure is kept in m_failure, and Release
 * empties the image so a failed Load leaves nothing of an earlier file.
 */
#include "OsImage.h"

#include "OsxFile.h"

#include <platform/base.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor on every return path out of Load.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

unsigned OsFileFailureMessage(OsFileFailure failure)
{
    // NoMemory and TooLarge share one message number; failures not listed give 0.
    switch (failure) {
    case OsFileFailure::CannotOpen:
        return 108;
    case OsFileFailure::Empty:
        return 109;
    case OsFileFailure::NoMemory:
    case OsFileFailure::TooLarge:
        return 110;
    default:
        return 0;
    }
}

// Returning false lets callers write "return Fail(...)" in one step.
bool OsImage::Fail(OsFileFailure failure)
{
    m_failure = failure;
    return false;
}

void OsImage::Release()
{
    m_buffer.reset();
    m_length = 0;
    m_recordCount = 0;
    m_info = FileInfo{};
    m_reader = HexRecordReader{};
}

bool OsImage::Load(const std::string& path)
{
    Release();
    m_failure = OsFileFailure::None;
    FileDescriptor file{ ::open(path.c_str(), O_RDONLY | O_CLOEXEC) };
    if (file.Get() < 0)
        return Fail(OsFileFailure::CannotOpen);
    // Writers that take the same advisory lock wait until the file is read.
    ::flock(file.Get(), LOCK_SH | LOCK_NB);
    struct stat status { };
    // Anything but a regular file is treated as not openable.
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return Fail(OsFileFailure::CannotOpen);
    if (status.st_size == 0)
        return Fail(OsFileFailure::Empty);
    // The length is kept as a DWORD, so larger files are refused before any allocation.
    if (static_cast<std::uint64_t>(status.st_size) > MAXDWORD)
        return Fail(OsFileFailure::TooLarge);

    const auto length = static_cast<std::size_t>(status.st_size);
    // The nothrow form gives null instead of throwing, which is turned into NoMemory.
    std::unique_ptr<BYTE[]> buffer{ new (std::nothrow) BYTE[length] };
    if (!buffer)
        return Fail(OsFileFailure::NoMemory);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::read(file.Get(), buffer.get() + done, length - done);
        // A read interrupted by a signal is simply retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Fail(OsFileFailure::CannotOpen);
        if (got == 0)
            break; // shrunk while being read: keep what was there
        done += static_cast<std::size_t>(got);
    }
    if (done == 0)
        return Fail(OsFileFailure::Empty);

    // The buffer replaces the image only on success; every earlier return frees it through the
    // unique_ptr.
    m_buffer = std::move(buffer);
    m_length = static_cast<DWORD>(done);
    // The record count counts ':' bytes anywhere in the text, not lines that pass the check.
    const auto colons = std::count(m_buffer.get(), m_buffer.get() + done, BYTE{ ':' });
    m_recordCount = static_cast<WORD>(colons);
    m_reader = HexRecordReader{ Text() };
    return true;
}

const FileInfo& OsImage::ReadInfo()
{
    m_info = ReadFileInfo(Text());
    // Records read after this come from behind the information block.
    m_reader.SetPosition(m_info.dataStart);
    return m_info;
}

bool OsImage::WriteOsxFile(const std::string& path)
{
    if (!IsLoaded())
        return Fail(OsFileFailure::NotLoaded);
    // The tick count serves as the stamp written at both ends of the OSX file.
    m_failure = ::WriteOsxFile(path, Text(), GetTickCount());
    return m_failure == OsFileFailure::None;
}
