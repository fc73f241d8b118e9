// corvane-flash compress and inspect on real files, and the exit codes a script relies on.
#include "CliProcess.h"
#include "ImageFile.h"

namespace {

TEST_F(CliProcess, CompressThenInspect)
{
    const fs::path raw = WriteRaw("NK.nb0", 50000);
    const RunResult compressed = Run({ "compress", raw.string(), "--jump-address", "1F0" });
    ASSERT_EQ(compressed.exitCode, 0) << compressed.out << compressed.err;
    EXPECT_NE(compressed.out.find("Image file successfully compressed."), std::string::npos)
        << compressed.out;

    // The written file is a ".nbk" the image class itself accepts, with the raw size and address.
    const fs::path nbk = dir / "NK.nbk";
    // Load must come before ParseNbk. The file is checked with the image class itself, not only
    // through the tool's own report.
    CImageFile image(0);
    image.SetPath(nbk.string());
    ASSERT_TRUE(image.Load());
    ASSERT_TRUE(image.ParseNbk());
    EXPECT_EQ(image.UncompressedSize(), 50000u);
    EXPECT_EQ(image.JumpAddress(), 0x1F0u);

    // Inspect prints fixed-width labels; the jump address is written with eight hexadecimal
    // digits, so 0x1F0 shows as 0x000001F0.
    const RunResult inspected = Run({ "inspect", nbk.string() });
    ASSERT_EQ(inspected.exitCode, 0) << inspected.out << inspected.err;
    EXPECT_NE(inspected.out.find("uncompressed size: 50000"), std::string::npos) << inspected.out;
    EXPECT_NE(inspected.out.find("jump address:      0x000001F0"), std::string::npos) << inspected.out;
    EXPECT_NE(inspected.out.find("matches the stream"), std::string::npos) << inspected.out;
}

// -q leaves out the messages along the way, not what a report command is run for.
TEST_F(CliProcess, QuietCompressSaysNothingButQuietInspectStillReports)
{
    const fs::path raw = WriteRaw("NK.nb0", 20000);
    // With -q a successful compress writes nothing at all to standard output.
    const RunResult compressed = Run({ "-q", "compress", raw.string() });
    ASSERT_EQ(compressed.exitCode, 0) << compressed.err;
    EXPECT_EQ(compressed.out, "");
    const std::string nbk = (dir / "NK.nbk").string();
    const RunResult quiet = Run({ "-q", "inspect", nbk });
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_NE(quiet.out.find("uncompressed size: 20000"), std::string::npos) << quiet.out;
    // Quiet and normal inspect must print exactly the same report.
    EXPECT_EQ(quiet.out, Run({ "inspect", nbk }).out);
}

TEST_F(CliProcess, InspectFindsDamagedStream)
{
    const fs::path raw = WriteRaw("NK.nb0", 20000);
    ASSERT_EQ(Run({ "compress", raw.string() }).exitCode, 0);
    const fs::path nbk = dir / "NK.nbk";
    std::string bytes = ReadFile(nbk);
    // XOR with 0x55 always changes the byte. The byte at half the file's size must make inspect
    // report a checksum mismatch and exit 1.
    bytes[bytes.size() / 2] ^= 0x55;
    std::ofstream(nbk, std::ios::binary | std::ios::trunc) << bytes;
    const RunResult inspected = Run({ "inspect", nbk.string() });
    EXPECT_EQ(inspected.exitCode, 1);
    EXPECT_NE(inspected.out.find("does not match"), std::string::npos) << inspected.out;
}

// A header whose uncompressed size is off by one keeps its checksum: only inflating the stream
// shows that the boot loader would get less than it was told.
TEST_F(CliProcess, InspectFindsAStreamShorterThanItsHeaderSays)
{
    const fs::path raw = WriteRaw("NK.nb0", 20000);
    ASSERT_EQ(Run({ "compress", raw.string() }).exitCode, 0);
    const fs::path nbk = dir / "NK.nbk";
    std::string bytes = ReadFile(nbk);
    // For 20000 = 0x4E20 the low byte goes from 0x20 to 0x21, so the header claims 20001 bytes
    // while the stream still inflates to 20000.
    bytes[8] = static_cast<char>(bytes[8] + 1); // the uncompressed size's low byte
    std::ofstream(nbk, std::ios::binary | std::ios::trunc) << bytes;
    const RunResult inspected = Run({ "inspect", nbk.string() });
    EXPECT_EQ(inspected.exitCode, 1);
    // The checksum still matches the untouched stream, so the report must show both the match and
    // the failed inflation.
    EXPECT_NE(inspected.out.find("checksum:          0x"), std::string::npos) << inspected.out;
    EXPECT_NE(inspected.out.find("(matches the stream)"), std::string::npos) << inspected.out;
    EXPECT_NE(inspected.out.find("does not inflate to the uncompressed size"), std::string::npos)
        << inspected.out;
}

TEST_F(CliProcess, InspectDescribesARawImageAsCompressWouldMakeIt)
{
    // A raw image is described too. The .nbk size it predicts is checked below against the file
    // that compress really writes.
    const fs::path raw = WriteRaw("NK.nb0", 50000);
    const RunResult inspected = Run({ "inspect", raw.string() });
    ASSERT_EQ(inspected.exitCode, 0) << inspected.out << inspected.err;
    EXPECT_NE(inspected.out.find("raw image (.nb0)"), std::string::npos) << inspected.out;
    EXPECT_NE(inspected.out.find("size:              50000\n"), std::string::npos) << inspected.out;

    // The size it announces is the size of the file that compress then writes.
    ASSERT_EQ(Run({ "compress", raw.string() }).exitCode, 0);
    const std::string nbkSize = std::to_string(fs::file_size(dir / "NK.nbk"));
    EXPECT_NE(inspected.out.find("as .nbk with its header: " + nbkSize + " bytes"), std::string::npos)
        << inspected.out;
}

TEST_F(CliProcess, FailuresExitNonZeroWithTheProgramsMessage)
{
    const fs::path notNbk = dir / "bad.nbk";
    // 40 'x' bytes are no .nbk. An empty .nb0 counts as a failed read. An unknown command is a
    // usage error, exit 2, not a failure, exit 1.
    std::ofstream(notNbk, std::ios::binary) << std::string(40, 'x');
    const fs::path emptyRaw = dir / "empty.nb0";
    std::ofstream(emptyRaw, std::ios::binary).close();
    struct Row {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    // The message may stand on either stream, so both are searched together.
    for (const Row& row : {
             Row{ { "inspect", notNbk.string() }, 1, "Unknown/corrupt file (not a *.nbk compatible file)" },
             Row{ { "--language", "german", "inspect", notNbk.string() }, 1,
                 "Unbekannter Dateityp (keine *.nbk Datei)" },
             Row{ { "compress", (dir / "missing.nb0").string() }, 1, "Open the image file or reading fails" },
             Row{ { "inspect", emptyRaw.string() }, 1, "Open the image file or reading fails" },
             Row{ { "bogus" }, 2, "unknown command" },
         }) {
        const RunResult result = Run(row.arguments);
        // The first argument names the failing row.
        EXPECT_EQ(result.exitCode, row.exitCode) << row.arguments[0];
        EXPECT_NE((result.out + result.err).find(row.message), std::string::npos) << result.out << result.err;
    }
}

} // namespace
