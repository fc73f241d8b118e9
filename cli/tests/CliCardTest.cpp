// corvane-flash image-to-card against a real FTP server.
#include "BackgroundRun.h"
#include "CliProcess.h"

#include <FtpTestServer.h>

namespace {

// Each test gets its own FTP server with a disk_mmc directory under its root. Tests are skipped,
// not failed, where no server can run.
class CliCardProcess : public CliProcess {
protected:
    void SetUp() override
    {
        CliProcess::SetUp();
        // Stops before starting a server when the base set-up has already failed.
        if (HasFatalFailure())
            return;
        const std::string missing = FtpTestServer::Unavailable();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
        // The upload needs this root directory. The refusal test removes it to make the store
        // fail.
        fs::create_directory(server.Root() / "disk_mmc");
    }

    std::string HostPort() const { return "127.0.0.1:" + std::to_string(server.Port()); }

    FtpTestServer server;
};

// The doubled slashes in --card-dir collapse: the file must arrive at
// disk_mmc/VARNHOLT/VDP38/NK.nb0 with the raw file's exact bytes.
TEST_F(CliCardProcess, ImageToCardUploadsAndLogsInGerman)
{
    const fs::path raw = WriteRaw("NK.nb0", 25000);
    const RunResult result = Run({ "--language", "german", "image-to-card", raw.string(), "--host",
        HostPort(), "--card-dir", "//disk_mmc//VARNHOLT//VDP38//" });
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(ReadFile(server.Root() / "disk_mmc/VARNHOLT/VDP38/NK.nb0"), ReadFile(raw));
    // The German texts are compared as UTF-8 bytes. Progress comes as plain percentage lines
    // because the tool's output is a file, not a terminal.
    const std::string log = "Betriebssystemtransfer auf MMC starten.\n0 %\n33 %\n66 %\n100 %\n"
                            "Betriebssystem erfolgreich auf MMC \xC3\xBC"
                            "bertragen.\nBereit f\xC3\xBCr Betriebssystemtransfer.\n";
    EXPECT_EQ(result.out.substr(0, log.size()), log);
    // The summary ends the output: the whole file went onto the card.
    EXPECT_EQ(result.out.substr(log.size(), 20), "sent 25000 bytes in ") << result.out;
}

TEST_F(CliCardProcess, RefusedOrAbsentServerExitsNonZero)
{
    const fs::path raw = WriteRaw("NK.nb0", 1000);
    // Without disk_mmc the server refuses the store, which the tool reports as a server error and
    // then a failed download.
    fs::remove(server.Root() / "disk_mmc");
    const RunResult refused = Run({ "image-to-card", raw.string(), "--host", HostPort() });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.out.find("Server error.\nDownload to MMC failed."), std::string::npos) << refused.out;

    // The port is kept before Stop, so the next run targets a port where nothing listens any more.
    const std::string deadHost = HostPort();
    server.Stop();
    const RunResult absent = Run({ "image-to-card", raw.string(), "--host", deadHost });
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_NE(absent.out.find("Connecting to server failed.\nDownload to MMC failed."), std::string::npos)
        << absent.out;

    // A missing image fails before any connection, with the tool's own message on the error
    // stream.
    const RunResult noFile = Run({ "image-to-card", (dir / "none.nb0").string(), "--host", deadHost });
    EXPECT_EQ(noFile.exitCode, 1);
    EXPECT_NE(noFile.err.find("cannot read image file"), std::string::npos) << noFile.err;
}

// Ctrl-C while the server keeps the store waiting: the upload stops before its first block, the
// part on the card goes, and the tool says so and exits 130.
TEST_F(CliCardProcess, CtrlCStopsTheUploadAndLeavesNoPartOnTheCard)
{
    std::string error;
    // Restarted with stores delayed by the slow rule, so the upload is still inside the store when
    // the signal comes.
    ASSERT_TRUE(server.Start(error, "elradfmwMT", { "STOR:slow=3000" })) << error;
    fs::create_directory(server.Root() / "disk_mmc");
    const fs::path raw = WriteRaw("NK.nb0", 25000);
    BackgroundRun run(Tool(), { "image-to-card", raw.string(), "--host", HostPort() }, dir);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForOutput("Starting download to MMC.", std::chrono::seconds(20)))
        << ReadFile(dir / "bg-stdout");
    // Gives the tool time after its start message to reach the delayed store before SIGINT.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Signal(SIGINT);
    const RunResult r = run.Finish(std::chrono::seconds(15));
    // Finish gives -1 for a death by signal, so 130 shows that the tool caught SIGINT, cleaned up
    // and exited on its own.
    EXPECT_EQ(r.exitCode, 130) << r.out << r.err;
    EXPECT_NE(r.err.find("the image is not on the card"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Download to MMC failed."), std::string::npos) << r.out;
    // The upload had come as far as the store: its directory is there, the file is not.
    EXPECT_TRUE(fs::is_directory(server.Root() / "disk_mmc/VARNHOLT/RQ-CPU702"));
    EXPECT_FALSE(fs::exists(server.Root() / "disk_mmc/VARNHOLT/RQ-CPU702/NK.nb0"));
}

} // namespace
