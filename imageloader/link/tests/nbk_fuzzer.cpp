// Feeds arbitrary bytes as a ".nbk" file through Load and ParseNbk, the path a user's file takes.
#include "ImageFile.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The file every input is written to; removed when the run ends, so that runs leave nothing behind.
class ScratchFile {
public:
    ScratchFile()
    {
        const int fd = mkstemp(m_path.data());
        if (fd >= 0)
            close(fd);
    }
    ~ScratchFile() { unlink(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path = "/tmp/nbk-fuzz-XXXXXX";
};

const std::string& ScratchPath()
{
    static const ScratchFile file;
    return file.Path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = ScratchPath();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    CImageFile image(0);
    image.SetPath(path);
    if (image.Load() && image.ParseNbk()) {
        // Every byte the stream claims must be readable.
        volatile BYTE sum = 0;
        for (DWORD i = 0; i < image.CompressedSize(); ++i)
            sum = static_cast<BYTE>(sum + image.CompressedData()[i]);
        if (image.CompressedSize() + NBK_HEADER_SIZE > size)
            std::abort();
    }
    return 0;
}
