// A file read block by block as the memory-card and font downloads read it.
#include <gateway/GUtil.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Names the file after the process id plus the caller's suffix, so parallel runs of the test
// binary don't share a file; the caller removes it when done.
fs::path WriteFile(const std::string& name, const std::vector<char>& bytes)
{
    fs::path path = fs::temp_directory_path() / ("gateway_file_" + std::to_string(::getpid()) + name);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace

TEST(GBufferedFileSerDev, ReadsTheWholeFileInBlocks)
{
    std::vector<char> bytes(2500);
    // Byte i holds i*7 cut to a char, so a block returned twice or out of order changes the
    // collected bytes instead of passing unnoticed.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    const fs::path path = WriteFile("blocks", bytes);
    GBufferedFileSerDev file(path.c_str(), 0);
    ASSERT_EQ(file.GetStatus(), 0u);
    EXPECT_EQ(file.GetMaxDefinedSerDev(), 2500u);
    std::vector<char> got;
    char block[1024];
    std::vector<DWORD> sizes;
    // Reads until GetBlock returns 0; 2500 bytes through a 1024-byte buffer come back as 1024,
    // 1024 and 2500 - 2048 = 452.
    for (DWORD n; (n = file.GetBlock(block, sizeof block)) > 0;) {
        sizes.push_back(n);
        got.insert(got.end(), block, block + n);
    }
    EXPECT_EQ(sizes, (std::vector<DWORD>{ 1024, 1024, 452 }));
    EXPECT_EQ(got, bytes);
    fs::remove(path);
}

TEST(GBufferedFileSerDev, EmptyFileIsOpenWithSizeZero)
{
    const fs::path path = WriteFile("empty", {});
    GBufferedFileSerDev file(path.c_str(), 0);
    EXPECT_EQ(file.GetStatus(), 0u);
    EXPECT_EQ(file.GetMaxDefinedSerDev(), 0u);
    char block[16];
    EXPECT_EQ(file.GetBlock(block, sizeof block), 0u);
    fs::remove(path);
}

TEST(GBufferedFileSerDev, FailsToOpenWhatIsNotAReadableFile)
{
    const struct {
        const char* what;
        std::string path;
        int mode;
    } cases[] = {
        { "missing file", "/nonexistent/dir/font.xft", 0 },
        { "directory", fs::temp_directory_path().string(), 0 },
        { "unsupported mode", "/etc/hostname", 1 },
    };
    // Every case must leave a nonzero status, a size of zero and a GetBlock that hands out
    // nothing; the last case shows that a readable file is still refused when the mode is 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GBufferedFileSerDev file(c.path.c_str(), c.mode);
        EXPECT_NE(file.GetStatus(), 0u);
        EXPECT_EQ(file.GetMaxDefinedSerDev(), 0u);
        char block[16];
        EXPECT_EQ(file.GetBlock(block, sizeof block), 0u);
    }
}
