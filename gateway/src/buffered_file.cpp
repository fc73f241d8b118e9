// A file read as a data device, block by block.
#include <gateway/GUtil.h>
#include <platform/base.h>

#include <cerrno>
#include <sys/stat.h>

// Only mode 0 is accepted. A null path or any other mode leaves the device unopened, with
// ERROR_INVALID_PARAMETER in m_dwStatus.
GBufferedFileSerDev::GBufferedFileSerDev(const char* path, int mode)
{
    if (path == nullptr || mode != 0) {
        m_dwStatus = ERROR_INVALID_PARAMETER;
        return;
    }
    m_file = std::fopen(path, "rb");
    if (m_file == nullptr) {
        m_dwStatus = ErrorFromErrno(errno);
        return;
    }
    struct stat st { };
    // If fstat fails, st keeps its zero start, so S_ISDIR below is false and the status becomes
    // ERROR_READ_FAULT. A directory opens but is not regular, so it gives ERROR_ACCESS_DENIED.
    if (fstat(fileno(m_file), &st) != 0 || !S_ISREG(st.st_mode)) {
        m_dwStatus = S_ISDIR(st.st_mode) ? ERROR_ACCESS_DENIED : ERROR_READ_FAULT;
        std::fclose(m_file);
        m_file = nullptr;
        return;
    }
    // A size that does not fit in 32 bits is clamped to 0xFFFFFFFF.
    m_dwSize = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<DWORD>(st.st_size);
}

GBufferedFileSerDev::~GBufferedFileSerDev()
{
    if (m_file)
        std::fclose(m_file);
}

DWORD GBufferedFileSerDev::GetBlock(void* buffer, DWORD size)
{
    if (m_file == nullptr || buffer == nullptr)
        return 0;
    // The count falls short of size at end of file or on a read error. It is 0 when the device is
    // unopened or the buffer is null.
    return static_cast<DWORD>(std::fread(buffer, 1, size, m_file));
}
