// The parameter file: what it reads, what it refuses with which message, and that saving keeps
// everything a person wrote and replaces the file whole.
#include <host/parameter_file.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// On a parse failure this records the failure and returns the empty file parsed from "", so the
// calling test goes on instead of dereferencing an empty optional.
ParameterFile MustParse(const std::string& text)
{
    std::string error;
    std::optional<ParameterFile> file = ParameterFile::Parse(text, "params.txt", error);
    EXPECT_TRUE(file.has_value()) << error;
    return file ? *file : *ParameterFile::Parse("", "empty", error);
}

// Binary mode returns the bytes as written, so CR LF and a missing final break are compared
// exactly.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ParameterFile, ReadsTargetCountAndEntries)
{
    const ParameterFile file = MustParse("# sample\n"
                                         "target = <target><name>SAMPLE-1</name></target>\n"
                                         "count = 5\n"
                                         "0 = HALT\n"
                                         "  2   =   65536  \n"
                                         "3 = \"  padded\\tvalue \\\"quoted\\\" \\\\ \\x01\"\n"
                                         "1 =\n");
    EXPECT_EQ(file.TargetDescription(), "<target><name>SAMPLE-1</name></target>");
    ASSERT_EQ(file.EntryCount(), 5u);
    EXPECT_EQ(file.Value(0), "HALT");
    EXPECT_EQ(file.Value(1), "");
    EXPECT_EQ(file.Value(2), "65536");
    EXPECT_EQ(file.Value(3), "  padded\tvalue \"quoted\" \\ \x01");
    EXPECT_EQ(file.Value(4), "") << "entries up to count exist even when not listed";
}

TEST(ParameterFile, CountDefaultsToTheHighestEntry)
{
    // With no count line, the count is the highest entry plus one (7 gives 8), and an empty text
    // gives 0. A UTF-8 byte-order mark before the first line is skipped, and the CR of a CR LF
    // ending is not part of the value.
    EXPECT_EQ(MustParse("7 = x\n").EntryCount(), 8u);
    EXPECT_EQ(MustParse("").EntryCount(), 0u);
    EXPECT_EQ(MustParse("\xEF\xBB\xBF"
                        "0 = BOM first\r\n")
                  .Value(0),
        "BOM first");
}

TEST(ParameterFile, BadFilesAreRefusedWithFileLineAndReason)
{
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // Each message is matched as a substring that begins with the file name and line number. "-1"
    // is not read as an entry number, so it falls under unknown key. Entries end at 1023. A \x
    // escape that would give NUL is refused.
    const Case cases[] = {
        { "no equals sign", "0 = a\njust words\n", "params.txt:2: expected \"key = value\"" },
        { "unknown key", "colour = red\n", "params.txt:1: unknown key \"colour\"" },
        { "entry twice", "1 = a\n1 = b\n", "params.txt:2: entry 1 is given twice" },
        { "entry too high", "1024 = a\n", "params.txt:1: entry 1024 is beyond the last entry 1023" },
        { "negative entry", "-1 = a\n", "unknown key \"-1\"" },
        { "count too small", "count = 2\n5 = a\n", "count is 2 but entry 5 is given" },
        { "count not a number", "count = many\n", "params.txt:1: count must be a number" },
        { "two targets", "target = a\ntarget = b\n", "params.txt:2: a second \"target\" line" },
        { "value too long", "0 = " + std::string(255, 'v') + "\n",
            "params.txt:1: the value of entry 0 is 255 bytes long; at most 254 fit" },
        { "open quote", "0 = \"open\n", "params.txt:1: the quoted value has no closing quote" },
        { "unknown escape", "0 = \"\\q\"\n", "params.txt:1: unknown escape \\q" },
        { "nul escape", "0 = \"\\x00\"\n", "\\x needs two hexadecimal digits" },
        { "latin-1 bytes", "0 = ok\n1 = Ger\xE4t\n", "params.txt:2: not UTF-8 text" },
        { "nul byte", std::string("0 = a\0b\n", 8), "holds a NUL byte" },
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParameterFile::Parse(c.text, "params.txt", error).has_value()) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    // 254 bytes is the largest value accepted; the 255-byte case above is refused.
    EXPECT_TRUE(MustParse("0 = " + std::string(254, 'v') + "\n").EntryCount() == 1u) << "254 bytes fit";
}

TEST(ParameterFile, TextKeepsEverythingAndRewritesOnlyChangedEntries)
{
    const std::string original = "# Sample target\n"
                                 "target = <name>SAMPLE-1</name>\n"
                                 "count = 4\n"
                                 "\n"
                                 "  0   =   100    # not a comment: part of the value\n"
                                 "1 = 0\n";
    ParameterFile file = MustParse(original);
    // An unchanged file gives back its text byte for byte, with its comment, blank line and
    // spacing. The "#" after 100 belongs to entry 0's value.
    EXPECT_EQ(file.Text(), original) << "nothing changed, nothing rewritten";
    file.SetValue(1, "");
    file.SetValue(3, " spaced ");
    // Only changed entries are rewritten. An empty value is written as "1 =". Entry 3, which had
    // no line, is added at the end and quoted because it has a leading and a trailing blank.
    EXPECT_EQ(file.Text(),
        "# Sample target\n"
        "target = <name>SAMPLE-1</name>\n"
        "count = 4\n"
        "\n"
        "  0   =   100    # not a comment: part of the value\n"
        "1 =\n"
        "3 = \" spaced \"\n");
}

TEST(ParameterFile, EncodedValuesReadBackTheSame)
{
    // These values cover leading and trailing blanks, quotes, backslashes, CR LF, a tab, non-ASCII
    // UTF-8 and DEL, each of which must survive Text and a second Parse.
    const std::string values[] = { "", "plain", " lead", "trail ", "\"quoted", "a\\b", "line\r\nbreak",
        "tab\there", "C:\\Fonts\\Arial.ttf", "Zyklus überschritten", "\x7f" };
    for (const std::string& value : values) {
        ParameterFile file = MustParse("count = 1\n");
        file.SetValue(0, value);
        std::string error;
        std::optional<ParameterFile> again = ParameterFile::Parse(file.Text(), "round trip", error);
        ASSERT_TRUE(again) << error << " for " << file.Text();
        EXPECT_EQ(again->Value(0), value);
    }
}

TEST(ParameterFile, KeepsWindowsLineBreaksAndAMissingFinalBreak)
{
    // A rewritten line keeps the file's CR LF breaks, and a last line with no break gets none
    // added.
    ParameterFile crlf = MustParse("0 = a\r\n1 = b\r\n");
    crlf.SetValue(1, "c");
    EXPECT_EQ(crlf.Text(), "0 = a\r\n1 = c\r\n");
    ParameterFile unterminated = MustParse("0 = a");
    EXPECT_EQ(unterminated.Text(), "0 = a");
}

class ParameterFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name give each test its own folder, and remove_all clears what
        // an earlier run left behind.
        folder = fs::temp_directory_path()
            / ("corvane-params-" + std::to_string(getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = folder / "params.txt";
    }
    void TearDown() override
    {
        // Full owner rights come back first because a test leaves the folder read-only, which
        // would stop remove_all from deleting its contents.
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
    }
    void Write(const std::string& text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    fs::path folder;
    fs::path path;
};

TEST_F(ParameterFileOnDisk, SaveReplacesTheFileWholeAndKeepsItsMode)
{
    Write("# keep me\n0 = 100\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    struct stat before { };
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    std::string error;
    std::optional<ParameterFile> file = ParameterFile::Load(path.string(), error);
    ASSERT_TRUE(file) << error;
    file->SetValue(0, "250");
    ASSERT_TRUE(file->Save(path.string(), error)) << error;
    EXPECT_EQ(ReadAll(path), "# keep me\n0 = 250\n");
    struct stat after { };
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // A different inode shows the old file was replaced, not overwritten; mode 0640 and the lone
    // directory entry show the mode was carried over and the temporary file is gone.
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file renamed over the old one, not rewritten in place";
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary file left";
}

TEST_F(ParameterFileOnDisk, SaveThroughALinkWritesTheLinkedFile)
{
    Write("0 = 1\n");
    const fs::path link = folder / "link.txt";
    // Saving through the link must keep the link and change the file it points to.
    fs::create_symlink(path, link);
    std::string error;
    std::optional<ParameterFile> file = ParameterFile::Load(link.string(), error);
    ASSERT_TRUE(file) << error;
    file->SetValue(0, "2");
    ASSERT_TRUE(file->Save(link.string(), error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(path), "0 = 2\n");
}

TEST_F(ParameterFileOnDisk, AFailedSaveLeavesTheOldFileAndSaysWhy)
{
    // Permission checks do not stop root, so this case cannot fail for root.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write into a read-only folder";
    Write("0 = 1\n");
    std::string error;
    std::optional<ParameterFile> file = ParameterFile::Load(path.string(), error);
    ASSERT_TRUE(file) << error;
    file->SetValue(0, "2");
    // Read and execute but no write on the folder, so no new file can be created beside the old
    // one.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(file->Save(path.string(), error));
    EXPECT_NE(error.find("cannot save " + path.string()), std::string::npos) << error;
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(ReadAll(path), "0 = 1\n");
}

TEST_F(ParameterFileOnDisk, ASaveThatCannotBeFinishedLeavesNoTrace)
{
    // A name so long that no temporary name fits beside it, and a file that became a folder:
    // both fail whoever runs the test.
    const fs::path longName = folder / std::string(250, 'p');
    const fs::path becameFolder = folder / "folder.txt";
    for (const fs::path& target : { longName, becameFolder }) {
        SCOPED_TRACE(target.filename().string().substr(0, 20));
        std::ofstream(target) << "0 = 1\n";
        std::string error;
        std::optional<ParameterFile> file = ParameterFile::Load(target.string(), error);
        ASSERT_TRUE(file) << error;
        file->SetValue(0, "2");
        if (target == becameFolder) {
            fs::remove(target);
            fs::create_directory(target);
            std::ofstream(target / "inside") << "kept";
        }
        EXPECT_FALSE(file->Save(target.string(), error));
        // rfind with position 0 checks that the error starts with this prefix.
        EXPECT_EQ(error.rfind("cannot save " + target.string() + ": ", 0), 0u) << error;
    }
    EXPECT_EQ(ReadAll(longName), "0 = 1\n");
    EXPECT_EQ(ReadAll(becameFolder / "inside"), "kept");
    // The two entries are the long-named file and the folder; anything more would be a leftover
    // temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2)
        << "no temporary file left";
}

TEST_F(ParameterFileOnDisk, MissingFilesAndFoldersAreNamed)
{
    std::string error;
    EXPECT_FALSE(ParameterFile::Load((folder / "none.txt").string(), error));
    // The message names the path and the system's reason text.
    EXPECT_NE(
        error.find("cannot read the parameter file " + (folder / "none.txt").string() + ": No such file"),
        std::string::npos)
        << error;
    // Loading a folder as a file gets its own reason.
    EXPECT_FALSE(ParameterFile::Load(folder.string(), error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
}

} // namespace
