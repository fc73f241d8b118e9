// The upload against a real FTP server (pyftpdlib on loopback): what arrives on the "card"
// folder, and what the dialog is told when the server is absent or refuses.
#include "CardUpload.h"
#include "CardUploadLog.h"
#include "CardUploadRecorder.h"

#include <FtpTestServer.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    // Reads the whole file in binary mode. A missing file leaves the stream failed, and the result
    // is then an empty string.
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::string RandomBytes(std::size_t size, unsigned seed)
{
    // A fixed seed makes the content repeatable, so a mismatch can be reproduced. Each byte keeps
    // the low eight bits of a 32-bit draw, so every byte value can occur.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

class CardUploadFtp : public testing::Test {
protected:
    void SetUp() override
    {
        // An empty text means the server can run. Otherwise the text says what is lacking, and the
        // test is skipped instead of failed.
        const std::string missing = FtpTestServer::Unavailable();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        std::string error;
        // The rights come from the virtual Permissions, so ReadOnlyCardFtp starts the same server
        // with fewer of them.
        ASSERT_TRUE(server.Start(error, Permissions())) << error;
        // The controller's card is mounted as /disk_mmc; the upload never creates it.
        fs::create_directory(server.Root() / "disk_mmc");
        // The local folder sits beside the server root, not inside it, so the source file and the
        // uploaded copy are never the same file.
        m_local = server.Root().parent_path() / "local";
        fs::create_directory(m_local);
        request.host = "127.0.0.1";
        request.port = server.Port();
    }

    // The rights string handed to the test server. ReadOnlyCardFtp overrides it with a shorter one
    // so that making directories and storing files are refused.
    virtual std::string Permissions() const { return "elradfmwMT"; }

    // A local image file with the given content.
    void WriteImage(const std::string& name, const std::string& content)
    {
        // Each call points the request at the new file, so after a second WriteImage the next Run
        // uploads that file.
        request.localPath = (m_local / name).string();
        std::ofstream(request.localPath, std::ios::binary) << content;
    }

    // Appended to failing assertions so the server's side of the session shows in the test output.
    std::string ServerLog() const { return ReadFile(server.LogPath()); }

    FtpTestServer server;
    CardUploadRequest request;
    CardUploadRecorder observer;
    // One upload object per test. Its connection can outlive a Run, which HasConnection reports.
    CCardUpload upload;

private:
    fs::path m_local;
};

TEST_F(CardUploadFtp, UploadedFileIsTheOpenedFileByteForByte)
{
    // Not a multiple of the block size, with every byte value, line ends included.
    const std::string content = RandomBytes(123457, 1);
    WriteImage("NK.nbk", content);
    ASSERT_TRUE(upload.Run(request, observer)) << ServerLog();

    EXPECT_EQ(ReadFile(server.Root() / "disk_mmc/VARNHOLT/RQ-CPU702/NK.nbk"), content);
    // The recorder turns state changes into ids. 126 is the successful-transfer text and 118 the
    // ready text, as LogTextsTest shows.
    EXPECT_EQ(observer.logs, (std::vector<UINT>{ 125, 126, 118 }));
    ASSERT_FALSE(observer.progress.empty());
    EXPECT_EQ(observer.progress.back(), 100);
    // A successful upload keeps the connection open.
    EXPECT_TRUE(upload.HasConnection());
}

// The commands the server received, in order, from its log ("<- CWD /x").
std::vector<std::string> ReceivedCommands(const std::string& log)
{
    std::vector<std::string> commands;
    std::size_t at = 0;
    // Every received command follows "] <- " in the log. The search resumes after each match, so
    // each line is taken once.
    while ((at = log.find("] <- ", at)) != std::string::npos) {
        at += 5;
        const std::size_t end = log.find('\n', at);
        // If the last line has no newline, end is npos and substr takes the rest of the log.
        commands.push_back(log.substr(at, end - at));
    }
    return commands;
}

TEST_F(CardUploadFtp, AllStepsShareOneActiveModeLogin)
{
    WriteImage("NK.nb0", RandomBytes(30000, 2));
    ASSERT_TRUE(upload.Run(request, observer)) << ServerLog();
    // Closing first makes the QUIT reach the server log before the log is read.
    upload.Close();
    const std::string log = ServerLog();
    std::vector<std::string> received;
    for (const std::string& command : ReceivedCommands(log)) {
        const std::string verb = command.substr(0, command.find(' '));
        EXPECT_NE(verb, "PASV") << "passive mode used";
        EXPECT_NE(verb, "EPSV") << "passive mode used";
        // Data-connection setup and TYPE are left out of the exact sequence. The EPRT check below
        // still proves active mode was used.
        if (verb != "EPRT" && verb != "PORT" && verb != "TYPE")
            received.push_back(command);
    }
    // One login; a refused CWD on the way (the directory was missing) keeps the connection.
    const std::vector<std::string> expected{ "USER anonymous", "PASS ******", "PWD", "PWD",
        "CWD /disk_mmc/VARNHOLT/RQ-CPU702/", "CWD /disk_mmc/VARNHOLT/", "MKD /disk_mmc/VARNHOLT/",
        "CWD /disk_mmc/VARNHOLT/RQ-CPU702/", "MKD /disk_mmc/VARNHOLT/RQ-CPU702/",
        "CWD /disk_mmc/VARNHOLT/RQ-CPU702/", "DELE /disk_mmc/VARNHOLT/RQ-CPU702/NK.nb0",
        "STOR /disk_mmc/VARNHOLT/RQ-CPU702/NK.nb0", "QUIT" };
    // The two PWD lines and the single USER/PASS pair show that both runs of directory checks and
    // the store share one login.
    EXPECT_EQ(received, expected) << log;
    EXPECT_NE(log.find("<- EPRT"), std::string::npos) << log;
}

TEST_F(CardUploadFtp, DirectoryChainWithDoubledSlashesIsCreated)
{
    // Doubled slashes in the card path must still produce the directory chain. The server's file
    // system resolves them to one level each.
    request.cardPath = "//disk_mmc//VARNHOLT//VDP38//";
    const std::string content = RandomBytes(20000, 3);
    WriteImage("NK.nb0", content);
    ASSERT_TRUE(upload.Run(request, observer)) << ServerLog();
    EXPECT_EQ(ReadFile(server.Root() / "disk_mmc/VARNHOLT/VDP38/NK.nb0"), content);
    // 20000 bytes give the same four progress steps as in the scripted tests.
    EXPECT_EQ(observer.progress, (std::vector<int>{ 0, 33, 66, 100 }));
}

TEST_F(CardUploadFtp, ExistingFileIsReplaced)
{
    const fs::path target = server.Root() / "disk_mmc/VARNHOLT/RQ-CPU702/NK.nbk";
    fs::create_directories(target.parent_path());
    // The old file is larger than the new one, so any leftover tail of the old content would make
    // the comparison fail.
    std::ofstream(target, std::ios::binary) << RandomBytes(50000, 4);
    const std::string content = RandomBytes(15000, 5);
    WriteImage("NK.nbk", content);
    ASSERT_TRUE(upload.Run(request, observer)) << ServerLog();
    EXPECT_EQ(ReadFile(target), content);
}

TEST_F(CardUploadFtp, SecondUploadOverFreshConnection)
{
    WriteImage("A.nbk", RandomBytes(12000, 6));
    ASSERT_TRUE(upload.Run(request, observer));
    const std::string second = RandomBytes(8000, 7);
    WriteImage("B.nbk", second);
    // The second Run replaces the first connection with a fresh one and must still store its file.
    ASSERT_TRUE(upload.Run(request, observer)) << ServerLog();
    EXPECT_EQ(ReadFile(server.Root() / "disk_mmc/VARNHOLT/RQ-CPU702/B.nbk"), second);
}

TEST_F(CardUploadFtp, AbsentServerIsConnectFailure)
{
    // The port is taken before the server stops, so nothing is listening on it when the upload
    // connects.
    const unsigned deadPort = server.Port();
    server.Stop();
    request.port = deadPort;
    WriteImage("NK.nbk", "data");
    EXPECT_FALSE(upload.Run(request, observer));
    // 134 is the connect-failure text and 127 the failed-download text. No connection remains
    // after the failure.
    EXPECT_EQ(observer.logs, (std::vector<UINT>{ 125, 134, 127 }));
    EXPECT_FALSE(upload.HasConnection());
}

TEST_F(CardUploadFtp, MissingMountPointIsServerError)
{
    // With the mount point gone, the server refuses the directory steps. This is reported as a
    // controller error (135), and the mount point is not recreated.
    fs::remove(server.Root() / "disk_mmc");
    WriteImage("NK.nbk", "data");
    EXPECT_FALSE(upload.Run(request, observer));
    EXPECT_EQ(observer.logs, (std::vector<UINT>{ 125, 135, 127 }));
}

class ReadOnlyCardFtp : public CardUploadFtp {
protected:
    // Only listing and reading rights, so MKD and STOR are refused.
    std::string Permissions() const override { return "elr"; }
};

TEST_F(ReadOnlyCardFtp, RefusedDirectoryIsServerError)
{
    WriteImage("NK.nbk", "data");
    EXPECT_FALSE(upload.Run(request, observer));
    EXPECT_EQ(observer.logs, (std::vector<UINT>{ 125, 135, 127 }));
    // The refused MKD must leave nothing behind under the mount point.
    EXPECT_FALSE(fs::exists(server.Root() / "disk_mmc/VARNHOLT"));
}

TEST_F(ReadOnlyCardFtp, RefusedFileIsServerError)
{
    // The directories already exist here, so the refusal comes at the store, and no partial file
    // may appear.
    fs::create_directories(server.Root() / "disk_mmc/VARNHOLT/RQ-CPU702");
    WriteImage("NK.nbk", "data");
    EXPECT_FALSE(upload.Run(request, observer));
    EXPECT_EQ(observer.logs, (std::vector<UINT>{ 125, 135, 127 }));
    EXPECT_FALSE(fs::exists(server.Root() / "disk_mmc/VARNHOLT/RQ-CPU702/NK.nbk"));
}

} // namespace
