/*
 * Tests CImageFile, which loads an image file, compresses a raw image into a header and a stream,
 * saves and reads back the compressed form, and reports failures by a message id. Most tests write
 * their input into a temporary folder of the fixture and call Load first; without a successful
 * Load, Compress and ParseNbk fail. Table-driven cases cover malformed compressed files,
 * incompressible data against CompressCapacity, and the extension check that tells a compressed
 * image path from a raw one.
 */
#include "ImageFile.h"
#include "LinkFrame.h"

#include <gtest/gtest.h>
#include <testsupport/TempFolder.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder; Write stores bytes there under a name and returns the
// full path.
class ImageFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<BYTE>& bytes)
    {
        return m_folder.Write(name, bytes);
    }

    testsupport::TempFolder m_folder{ "imagefile" };
    // Built from m_folder, which is declared first and therefore built first; swapping the two
    // declarations would read a folder not yet constructed.
    const fs::path m_dir = m_folder.Path();
};

// Something like an OS image: runs of code-like bytes with repeats, so it really compresses.
std::vector<BYTE> RawImage(std::size_t size)
{
    // A fixed seed makes the image identical on every run, so its compressed size is stable.
    std::mt19937 random(42);
    std::vector<BYTE> image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<BYTE>((i % 64 < 40) ? (i * 7) : random() % 16);
    return image;
}

// Builds a compressed-image file by hand: a header of NBK_HEADER_SIZE bytes, then the stream. The
// header fields are written as given, so they can disagree with the stream on purpose.
std::vector<BYTE> Nbk(DWORD magic, DWORD compressed, DWORD uncompressed, DWORD jump, DWORD checksum,
    const std::vector<BYTE>& stream)
{
    std::vector<BYTE> file(NBK_HEADER_SIZE);
    EncodeNbkHeader({ magic, compressed, uncompressed, jump, checksum }, file.data());
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

TEST(ImageFileCapacity, OneCallCompressionBound)
{
    // The expected values follow size + size / 1000 + 12 with integer division: 1000 gives 1000 +
    // 1 + 12 = 1013, and 999 gives 999 + 0 + 12 = 1011.
    EXPECT_EQ(CImageFile::CompressCapacity(1000), 1013u);
    EXPECT_EQ(CImageFile::CompressCapacity(999), 1011u);
    EXPECT_EQ(CImageFile::CompressCapacity(1), 13u);
}

TEST_F(ImageFileTest, RawImageIsCompressedIntoAValidHeaderAndStream)
{
    // 300000 bytes of the repeating pattern; the compressed stream must come out under half that
    // size.
    const auto raw = RawImage(300000);
    // The constructor's argument becomes the header's jump address.
    CImageFile image(0x80001000);
    image.SetPath(Write("os.nb0", raw));
    ASSERT_TRUE(image.Load());
    EXPECT_EQ(image.UncompressedSize(), raw.size());
    ASSERT_TRUE(image.Compress());

    const NbkHeader& header = image.Header();
    EXPECT_EQ(header.magic, NBK_MAGIC);
    EXPECT_EQ(header.jumpAddress, 0x80001000u);
    EXPECT_EQ(header.uncompressedSize, raw.size());
    EXPECT_LT(header.compressedSize, raw.size() / 2);
    EXPECT_EQ(header.checksum, ImageChecksum(image.CompressedData(), header.compressedSize));

    // Inflating with zlib into a buffer of exactly the raw size shows that the stream is a
    // complete zlib stream of the original bytes.
    std::vector<BYTE> inflated(raw.size());
    uLongf length = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &length, image.CompressedData(), header.compressedSize), Z_OK);
    EXPECT_EQ(length, raw.size());
    EXPECT_EQ(inflated, raw);
}

TEST_F(ImageFileTest, IncompressibleImagesFitTheReservedRoom)
{
    // Random data does not shrink; the stream must still fit the capacity for small and odd sizes.
    std::mt19937 random(7);
    // 999 and 1000 sit on either side of the point where size / 1000 grows by one; 1 is the
    // smallest image that Load accepts.
    for (std::size_t size : { 1u, 999u, 1000u, 65537u }) {
        std::vector<BYTE> raw(size);
        for (auto& byte : raw)
            byte = static_cast<BYTE>(random());
        CImageFile image(0);
        // The same file name is overwritten on each pass.
        image.SetPath(Write("random.nb0", raw));
        ASSERT_TRUE(image.Load());
        EXPECT_TRUE(image.Compress()) << "size " << size;
        EXPECT_LE(image.CompressedSize(), CImageFile::CompressCapacity(size));
    }
}

TEST_F(ImageFileTest, SavedNbkReadsBackUnchanged)
{
    CImageFile raw(0x1234);
    raw.SetPath(Write("os.nb0", RawImage(50000)));
    ASSERT_TRUE(raw.Load());
    ASSERT_TRUE(raw.Compress());
    const std::string saved = (m_dir / "os.nbk").string();
    // The check after SaveNbk expects no leftover file with the .part suffix.
    ASSERT_TRUE(raw.SaveNbk(saved));
    EXPECT_FALSE(fs::exists(saved + ".part"));

    // Built with jump address 0, so the check below shows that the value comes from the file
    // header.
    CImageFile back(0);
    back.SetPath(saved);
    ASSERT_TRUE(back.Load());
    ASSERT_TRUE(back.ParseNbk());
    EXPECT_EQ(back.JumpAddress(), 0x1234u) << "the file's jump address wins over the command line";
    EXPECT_EQ(back.UncompressedSize(), 50000u);
    EXPECT_EQ(back.Header().checksum, raw.Header().checksum);
    ASSERT_EQ(back.CompressedSize(), raw.CompressedSize());
    EXPECT_TRUE(
        std::equal(raw.CompressedData(), raw.CompressedData() + raw.CompressedSize(), back.CompressedData()));
}

TEST_F(ImageFileTest, UnreadableFilesFailWithTheReadMessage)
{
    // An empty file, a path that does not exist and a directory must all fail Load with the same
    // message id.
    const std::string empty = Write("empty.nb0", {});
    const std::string missing = (m_dir / "missing.nb0").string();
    const std::string directory = m_dir.string();
    for (const std::string& path : { empty, missing, directory }) {
        CImageFile image(0);
        image.SetPath(path);
        EXPECT_FALSE(image.Load()) << path;
        EXPECT_EQ(ImageFailureMessage(image.LastFailure()), 122u) << path;
        EXPECT_FALSE(image.Compress()) << "nothing loaded, nothing to compress";
        EXPECT_FALSE(image.ParseNbk());
    }
}

TEST_F(ImageFileTest, NbkFilesAreCheckedBeforeUse)
{
    const std::vector<BYTE> stream{ 0x78, 0xDA, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06 };
    struct Row {
        const char* name;
        std::vector<BYTE> file;
        bool accepted;
    };
    // One byte short of a bare header with an empty stream.
    auto shortFile = Nbk(NBK_MAGIC, 0, 0, 0, 0, {});
    shortFile.pop_back();
    // Each row gives the whole file and whether ParseNbk accepts it. The stream is 8 bytes, so a
    // compressed size of 9 reaches one byte past the end of the file, and 4 leaves trailing bytes.
    // 0xFFFFFFFF, the largest DWORD, wraps when added to the header size in 32-bit arithmetic.
    const Row rows[] = {
        { "valid", Nbk(NBK_MAGIC, 8, 100, 0, 0, stream), true },
        { "wrong magic", Nbk(0xDEADBEEE, 8, 100, 0, 0, stream), false },
        { "magic byte-swapped", Nbk(0xEFBEADDE, 8, 100, 0, 0, stream), false },
        { "shorter than a header", shortFile, false },
        { "a single byte", { 0xEF }, false },
        { "stream one byte beyond the file", Nbk(NBK_MAGIC, 9, 100, 0, 0, stream), false },
        { "stream of 4 GiB", Nbk(NBK_MAGIC, 0xFFFFFFFF, 100, 0, 0, stream), false },
        { "header only, empty stream", Nbk(NBK_MAGIC, 0, 0, 0, 0, {}), true },
        { "trailing bytes after the stream", Nbk(NBK_MAGIC, 4, 100, 0, 0, stream), true },
    };
    for (const Row& row : rows) {
        CImageFile image(0);
        image.SetPath(Write("case.nbk", row.file));
        // Load accepts any non-empty file; only ParseNbk judges the content.
        ASSERT_TRUE(image.Load()) << row.name;
        EXPECT_EQ(image.ParseNbk(), row.accepted) << row.name;
        if (!row.accepted) {
            // Every rejected row reports the same message id.
            EXPECT_EQ(ImageFailureMessage(image.LastFailure()), 114u) << row.name;
        }
    }
}

TEST_F(ImageFileTest, NbkFieldsArePassedOnUnverified)
{
    // A wrong checksum field and a jump address are taken over as they stand.
    const std::vector<BYTE> stream{ 1, 2, 3, 4, 5 };
    // The constructor's jump address 0x9999 is expected to give way to the file's 0x80200000.
    CImageFile image(0x9999);
    // The upper-case extension plays no part here, because ParseNbk is called directly.
    image.SetPath(Write("x.NBK", Nbk(NBK_MAGIC, 5, 123456, 0x80200000, 0x01020304, stream)));
    ASSERT_TRUE(image.Load());
    ASSERT_TRUE(image.ParseNbk());
    EXPECT_EQ(image.Header().checksum, 0x01020304u);
    EXPECT_EQ(image.JumpAddress(), 0x80200000u);
    EXPECT_EQ(image.UncompressedSize(), 123456u);
    ASSERT_EQ(image.CompressedSize(), 5u);
    EXPECT_EQ(std::vector<BYTE>(image.CompressedData(), image.CompressedData() + 5), stream);
}

TEST(ImageFilePath, CompressedExtensionInAnyCase)
{
    // A path counts as compressed only when its last extension is nbk in any letter case, after
    // either kind of slash. A directory named .nbk, a bare name nbk, a later extension or a longer
    // one all give false.
    const std::pair<const char*, bool> rows[] = {
        { "/images/os.nbk", true },
        { "C:\\images\\OS.NBK", true },
        { "os.NbK", true },
        { "/images/os.nb0", false },
        { "nbk", false },
        { "/images.nbk/os", false },
        { "/images/os.nbk.nb0", false },
        { "/images/os.nbkx", false },
    };
    for (auto [path, compressed] : rows)
        EXPECT_EQ(IsCompressedImagePath(path), compressed) << path;
}

} // namespace
