// A USB serial adapter pulled out in the middle of a download, against a real rq700-sim: the
// device disappears (the simulator closes its pseudo-terminal and removes the path it was
// announced under). The download reports the failed data step and lets the port go; while the
// adapter is away a download cannot open the port; when it is back under the same name the next
// download arrives whole. The port is named "COM3" and set to the adapter's path, as a user sets
// it up.
#include "ImageFile.h"
#include "LinkFrame.h"
#include "Transfer.h"
#include "log_lines.h"
#include "sim_process.h"

#include <platform/base.h>
#include <testsupport/Deadline.h>
#include <testsupport/OpenDescriptors.h>
#include <testsupport/TempFolder.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kTimeScale = 0.2;
// Longest a download of the test image may take in platform time, and what a loaded machine may add.
constexpr DWORD kLongestDownloadMs = 20000;
constexpr auto kSchedulingSlack = 5s;

class LinkVanishingAdapter : public testing::Test {
protected:
    void SetUp() override
    {
        if (!SimProcess::Available())
            GTEST_SKIP() << "rq700-sim not found at \"" << SimProcess::Binary()
                         << "\"; build the rq700-sim target";
        SetTimeScale(kTimeScale);
        ::setenv("CORVANE_COM3", Adapter().c_str(), 1);
    }
    void TearDown() override
    {
        m_transfer.Abort();
        ::unsetenv("CORVANE_COM3");
        SetTimeScale(1.0);
    }

    std::string Adapter() const { return (m_files.Path() / "ttyUSB0").string(); }

    // Plugs the adapter in: a boot loader answers behind its path.
    bool PlugIn(SimProcess& sim, std::vector<std::string> args)
    {
        args.insert(args.end(), { "--link", Adapter(), "--flash-ms", "0" });
        std::string error;
        const bool started = sim.Start(args, kTimeScale, (m_files.Path() / "report.txt").string(), error);
        EXPECT_TRUE(started) << error;
        return started;
    }

    DWORD Download(const CImageFile& image, LogLines& log)
    {
        TransferJob job{ &m_transfer, &log, &image, "COM3" };
        m_transfer.PrepareDownload();
        DWORD exitCode = 0xFFFFFFFF;
        std::future<void> done = std::async(std::launch::async, [&] { exitCode = TransferThreadProc(&job); });
        const auto limit
            = std::chrono::milliseconds(ScaledMilliseconds(kLongestDownloadMs)) + kSchedulingSlack;
        EXPECT_TRUE(testsupport::EndsWithin(done, limit, [&] { m_transfer.Abort(); }))
            << "the download did not end by itself";
        return exitCode;
    }

    testsupport::TempFolder m_files{ "vanishing-adapter" };
    CTransfer m_transfer;
};

std::vector<BYTE> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

TEST_F(LinkVanishingAdapter, TheFailedStepIsReportedThePortLetGoAndTheReturnedAdapterWorks)
{
    // Random bytes hardly compress: 15 blocks, of which the sixth never gets its answer.
    std::mt19937 random(7);
    std::vector<BYTE> raw(60000);
    for (auto& byte : raw)
        byte = static_cast<BYTE>(random());
    CImageFile image(0);
    image.SetPath(m_files.Write("os.nb0", raw));
    ASSERT_TRUE(image.Load() && image.Compress());
    ASSERT_EQ(BlockCount(image.CompressedSize()), 15u);

    SimProcess first;
    ASSERT_TRUE(PlugIn(first, { "--fault", "block:6:drop" }));
    const auto device = testsupport::CharacterDevice(Adapter());
    ASSERT_TRUE(device);
    LogLines pulled;
    EXPECT_EQ(Download(image, pulled), 0u) << "no user abort";
    EXPECT_EQ(pulled.Read(), kDataFailed);
    EXPECT_EQ(pulled.LastProgress(), 33) << "five of fifteen blocks went through";
    EXPECT_FALSE(fs::exists(fs::symlink_status(Adapter()))) << "the adapter's device is gone";
    EXPECT_FALSE(m_transfer.IsOpen());
    EXPECT_EQ(testsupport::DescriptorsOpenOn(*device), 0) << "the gone device is still held open";
    first.Stop();

    // While the adapter is away the port does not open.
    LogLines away;
    EXPECT_EQ(Download(image, away), 0u);
    EXPECT_EQ(away.Read(), kNoConnection);
    EXPECT_FALSE(m_transfer.IsOpen());

    SimProcess back;
    ASSERT_TRUE(PlugIn(back, { "--store", (m_files.Path() / "flashed.bin").string() }));
    const auto returned = testsupport::CharacterDevice(Adapter());
    ASSERT_TRUE(returned);
    LogLines again;
    EXPECT_EQ(Download(image, again), 0u);
    EXPECT_EQ(again.Read(), kDone);
    ASSERT_TRUE(back.WaitForReport([](const auto& r) { return ReportNumber(r, "disconnects") == 1; }, 5s));
    EXPECT_EQ(back.Report().at("check"), "passed");
    EXPECT_EQ(ReadBytes(m_files.Path() / "flashed.bin"), raw);

    m_transfer.Abort();
    EXPECT_EQ(testsupport::DescriptorsOpenOn(*returned), 0);
}

} // namespace
