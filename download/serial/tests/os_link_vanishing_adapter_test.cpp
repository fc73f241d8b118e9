// A USB serial adapter pulled out in the middle of a serial OS transfer, against a real
// smallboot-sim: the device disappears (the simulator closes its pseudo-terminal and removes the
// path it was announced under). The transfer reports the time-out of the record that got no
// answer and closes the port; while the adapter is away the port cannot be opened; when it is
// back under the same name the next transfer is flashed. The port is named "COM3" and set to the
// adapter's path, as a user sets it up.
#include "OsTransfer.h"
#include "OsTransferTexts.h"
#include "os_fixture.h"
#include "recording_observer.h"

#include <platform/base.h>
#include <testsupport/ChildProcess.h>
#include <testsupport/Deadline.h>
#include <testsupport/OpenDescriptors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kTimeScale = 0.05;
// Longest a transfer may take in platform time, and what a loaded machine may add.
constexpr DWORD kLongestTransferMs = 50000;
constexpr auto kSchedulingSlack = 5s;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OsLinkVanishingAdapter : public testing::Test {
protected:
    void SetUp() override
    {
        m_binary = testsupport::ProgramInBinDir("smallboot-sim", CORVANE_BUILD_BIN_DIR);
        if (!testsupport::IsExecutable(m_binary))
            GTEST_SKIP() << "smallboot-sim not found at \"" << m_binary
                         << "\"; build the smallboot-sim target";
        SetTimeScale(kTimeScale);
        ::setenv("CORVANE_COM3", Adapter().c_str(), 1);
        m_transfer.SetPortName("COM3");
    }
    void TearDown() override
    {
        m_transfer.Abort();
        ::unsetenv("CORVANE_COM3");
        SetTimeScale(1.0);
    }

    std::string Adapter() const { return m_files.PathOf("ttyUSB0"); }

    // Plugs the adapter in: a boot loader waits behind its path.
    bool PlugIn(testsupport::ChildProcess& sim, std::vector<std::string> args)
    {
        args.insert(args.end(), { "--link", Adapter(), "--flash-ms", "0" });
        std::string port;
        std::string error;
        const bool started = testsupport::StartSimulator(
            sim, m_binary, args, kTimeScale, m_files.PathOf("report.txt"), port, error);
        EXPECT_TRUE(started) << error;
        return started;
    }

    OsTransferResult Transfer(OsImage& image)
    {
        OsTransferResult result = OsTransferResult::NoFile;
        std::future<void> done = std::async(
            std::launch::async, [&] { result = m_transfer.RunTransfer(image, OsTargetType::None); });
        const auto limit
            = std::chrono::milliseconds(ScaledMilliseconds(kLongestTransferMs)) + kSchedulingSlack;
        EXPECT_TRUE(testsupport::EndsWithin(done, limit, [&] { m_transfer.Abort(); }))
            << "the transfer did not end by itself";
        return result;
    }

    std::string m_binary;
    OsFixture m_files;
    RecordingObserver m_observer;
    COsTransfer m_transfer{ m_observer };
};

TEST_F(OsLinkVanishingAdapter, TheFailedStepIsReportedThePortClosedAndTheReturnedAdapterWorks)
{
    const std::vector<std::string> lines = DataLines(20);
    OsImage& image = m_files.Load(JoinCrLf(lines));

    testsupport::ChildProcess first;
    ASSERT_TRUE(PlugIn(first, { "--fault", "record:10:drop" }));
    const auto device = testsupport::CharacterDevice(Adapter());
    ASSERT_TRUE(device);
    EXPECT_EQ(Transfer(image), OsTransferResult::Timeout) << testing::PrintToString(m_observer.Details());
    EXPECT_EQ(m_observer.LastStatusText(), "TimeOut, transfer will be stopped.");
    EXPECT_TRUE(m_observer.MessageBoxes().empty());
    const auto events = m_observer.Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "icon download 137"), events.end());
    const auto progress = m_observer.Progress();
    const auto sent = std::max_element(progress.begin(), progress.end(),
        [](const auto& a, const auto& b) { return a.recordsSent < b.recordsSent; });
    ASSERT_NE(sent, progress.end());
    EXPECT_EQ(sent->recordsSent, 10u) << "nothing is sent after the record that got no answer";
    EXPECT_FALSE(fs::exists(fs::symlink_status(Adapter()))) << "the adapter's device is gone";
    EXPECT_FALSE(m_transfer.IsPortOpen());
    EXPECT_EQ(testsupport::DescriptorsOpenOn(*device), 0) << "the gone device is still held open";
    first.Stop();

    // While the adapter is away the port cannot be opened: the system's text, then the status.
    RecordingObserver awayObserver;
    COsTransfer away(awayObserver);
    away.SetPortName("COM3");
    EXPECT_EQ(away.RunTransfer(image, OsTargetType::None), OsTransferResult::PortNotOpened);
    const auto boxes = awayObserver.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Download-Error");
    EXPECT_NE(boxes[0].text.find(ErrorText(ERROR_FILE_NOT_FOUND)), std::string::npos) << boxes[0].text;
    EXPECT_EQ(awayObserver.LastStatusText(), "Could not initialize COM-Port!");

    testsupport::ChildProcess back;
    const std::string stored = m_files.PathOf("flashed.hex");
    ASSERT_TRUE(PlugIn(back, { "--store", stored }));
    const auto returned = testsupport::CharacterDevice(Adapter());
    ASSERT_TRUE(returned);
    EXPECT_EQ(Transfer(image), OsTransferResult::Succeeded) << testing::PrintToString(m_observer.Details());
    EXPECT_EQ(m_observer.LastStatusText(), "OS successful transfered!");
    EXPECT_EQ(ReadText(stored), JoinCrLf(lines));
    EXPECT_FALSE(m_transfer.IsPortOpen());
    EXPECT_EQ(testsupport::DescriptorsOpenOn(*returned), 0);
}

} // namespace
