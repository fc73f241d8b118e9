// Downloads through CTransfer to a real rq700-sim process over its pseudo-terminal.
#include "DownloadState.h"
#include "ImageFile.h"
#include "LinkFrame.h"
#include "Transfer.h"
#include "sim_process.h"

#include <platform/base.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Short enough to keep the tests quick, long enough that a loaded machine still answers a
// connect frame within its (scaled) 100 ms.
constexpr double kTimeScale = 0.05;

// Records what the download reports, in order. Progress is kept apart from the event list.
class RecordingReporter : public TransferReporter {
public:
    // Events are recorded as "S" plus the state number and "L" plus the message id, so a test can
    // compare one ordered list such as kSuccessEvents.
    void SetState(int state) override { Add("S" + std::to_string(state)); }
    void LogMessage(unsigned id) override { Add("L" + std::to_string(id)); }
    // Progress goes to its own list, so the event sequence stays the same however many progress
    // steps an image has.
    void SetProgress(int percent) override
    {
        std::lock_guard guard(m_lock);
        m_progress.push_back(percent);
    }
    std::vector<std::string> Events() const
    {
        std::lock_guard guard(m_lock);
        return m_events;
    }
    std::vector<int> Progress() const
    {
        std::lock_guard guard(m_lock);
        return m_progress;
    }
    // Searches a copy taken under the lock, so polling from the test thread does not race the
    // download thread adding events.
    bool Saw(const std::string& event) const
    {
        const auto events = Events();
        return std::find(events.begin(), events.end(), event) != events.end();
    }

private:
    void Add(std::string event)
    {
        std::lock_guard guard(m_lock);
        m_events.push_back(std::move(event));
    }
    mutable std::mutex m_lock;
    std::vector<std::string> m_events;
    std::vector<int> m_progress;
};

using Events = std::vector<std::string>;

class TransferE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!SimProcess::Available())
            GTEST_SKIP() << "rq700-sim not found at \"" << SimProcess::Binary()
                         << "\"; build the rq700-sim target";
        // Scales platform time for the test. TearDown sets it back to 1.0.
        SetTimeScale(kTimeScale);
        std::string pattern = (fs::temp_directory_path() / "transfer-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place. m_dir is set only once the directory exists.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        // The simulator is stopped first because it writes its final report into m_dir on the way
        // out, and that has to happen before the directory is removed.
        m_sim.Stop();
        // m_dir is empty when SetUp skipped or failed before creating the directory.
        if (!m_dir.empty())
            fs::remove_all(m_dir);
        SetTimeScale(1.0);
    }

    bool StartSim(const std::vector<std::string>& args)
    {
        std::string error;
        const bool started = m_sim.Start(args, kTimeScale, (m_dir / "report.txt").string(), error);
        EXPECT_TRUE(started) << error;
        return started;
    }

    std::string Write(const std::string& name, const std::vector<BYTE>& bytes)
    {
        const fs::path path = m_dir / name;
        // The stream is a temporary, so it is closed and flushed at the end of this statement,
        // before any caller reads the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::vector<BYTE> ReadBack(const std::string& name)
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    // A raw image that compresses, loaded and compressed as the dialog does.
    std::unique_ptr<CImageFile> CompressedImage(const std::vector<BYTE>& raw, DWORD jump = 0)
    {
        // Uses EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a
        // function that returns a value. A failed load still returns the image.
        auto image = std::make_unique<CImageFile>(jump);
        image->SetPath(Write("os.nb0", raw));
        EXPECT_TRUE(image->Load());
        EXPECT_TRUE(image->Compress());
        return image;
    }

    DWORD Run(const CImageFile& image)
    {
        TransferJob job{ &m_transfer, &m_reporter, &image, m_sim.Port() };
        // TransferThreadProc runs on the test thread, so Run returns the exit code only once the
        // download has ended.
        m_transfer.PrepareDownload();
        return TransferThreadProc(&job);
    }

    fs::path m_dir;
    SimProcess m_sim;
    CTransfer m_transfer;
    RecordingReporter m_reporter;
};

std::vector<BYTE> RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<BYTE> bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<BYTE>(random());
    return bytes;
}

// Text-like content: compresses well but not to nothing.
std::vector<BYTE> RawImage(std::size_t size)
{
    std::mt19937 random(3);
    std::vector<BYTE> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>('a' + random() % 8 + (i % 97 == 0 ? 1 : 0));
    return bytes;
}

// The event sequence of a download that goes all the way through. Tests that end another way
// compare shorter lists.
const Events kSuccessEvents{ "S12", "L129", "L131", "L115", "S13", "S8" };

TEST_F(TransferE2E, RawImageArrivesByteForByte)
{
    ASSERT_TRUE(StartSim({ "--store", (m_dir / "flashed.bin").string(), "--flash-ms", "500" }));
    const auto raw = RawImage(200000);
    const auto image = CompressedImage(raw, 0x80001000);
    // More than three blocks, so the progress list has steps in the middle whose order can be
    // checked.
    ASSERT_GT(BlockCount(image->CompressedSize()), 3u);

    EXPECT_EQ(Run(*image), 0u);
    EXPECT_EQ(m_reporter.Events(), kSuccessEvents);
    const auto progress = m_reporter.Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // The simulator is a separate process and may write its report after Run has returned, so the
    // disconnect count is polled for up to 5 s.
    ASSERT_TRUE(m_sim.WaitForReport([](const auto& r) { return ReportNumber(r, "disconnects") == 1; }, 5s));
    const auto report = m_sim.Report();
    EXPECT_EQ(report.at("check"), "passed");
    EXPECT_EQ(ReportNumber(report, "blocks"), BlockCount(image->CompressedSize()));
    EXPECT_EQ(ReportNumber(report, "bytes"), image->CompressedSize());
    EXPECT_EQ(ReportNumber(report, "bad_frames"), 0u);
    // The stored file matches the raw image, not the compressed stream that was sent.
    EXPECT_EQ(ReadBack("flashed.bin"), raw);
}

TEST_F(TransferE2E, CompressedImageIsSentAsItIs)
{
    ASSERT_TRUE(StartSim({ "--store", (m_dir / "flashed.bin").string(), "--flash-ms", "0" }));
    const auto raw = RawImage(50000);
    const auto original = CompressedImage(raw);
    const std::string nbk = (m_dir / "os.nbk").string();
    ASSERT_TRUE(original->SaveNbk(nbk));
    CImageFile image(0x1111);
    image.SetPath(nbk);
    ASSERT_TRUE(image.Load());
    // ParseNbk takes the compressed stream from the file instead of Compress building it, which is
    // the path a saved .nbk file takes.
    ASSERT_TRUE(image.ParseNbk());

    EXPECT_EQ(Run(image), 0u);
    EXPECT_EQ(m_reporter.Events(), kSuccessEvents);
    ASSERT_TRUE(m_sim.WaitForReport([](const auto& r) { return ReportNumber(r, "disconnects") == 1; }, 5s));
    EXPECT_EQ(m_sim.Report().at("check"), "passed");
    EXPECT_EQ(ReadBack("flashed.bin"), raw);
}

TEST_F(TransferE2E, ProgressSteps)
{
    struct Row {
        DWORD streamSize;
        std::vector<int> progress;
    };
    // Progress is 100 × k / n with integer division after each of n blocks. 4096 bytes make one
    // block and 4097 make two, and three blocks give 100 / 3 = 33 and 200 / 3 = 66.
    const Row rows[] = { { 4096, { 0, 100 } }, { 4097, { 0, 50, 100 } }, { 3 * 4096, { 0, 33, 66, 100 } } };
    ASSERT_TRUE(StartSim({ "--flash-ms", "0" }));
    for (const Row& row : rows) {
        // Not a real stream: the simulator refuses to flash it, which the download does not wait for.
        CImageFile image(0);
        // A header followed by random bytes of the declared size. ParseNbk accepts the file even
        // though the bytes are not valid compressed data.
        auto file = std::vector<BYTE>(NBK_HEADER_SIZE);
        EncodeNbkHeader({ NBK_MAGIC, row.streamSize, 100000, 0, 0 }, file.data());
        // Seeding with the size gives each row different bytes.
        const auto stream = RandomBytes(row.streamSize, row.streamSize);
        file.insert(file.end(), stream.begin(), stream.end());
        image.SetPath(Write("steps.nbk", file));
        ASSERT_TRUE(image.Load());
        ASSERT_TRUE(image.ParseNbk());
        // A fresh reporter for each row, so each row's progress list stands alone. The same
        // simulator keeps running between rows.
        RecordingReporter reporter;
        TransferJob job{ &m_transfer, &reporter, &image, m_sim.Port() };
        EXPECT_EQ(TransferThreadProc(&job), 0u);
        EXPECT_EQ(reporter.Progress(), row.progress) << "stream of " << row.streamSize;
    }
    EXPECT_EQ(PercentText(50), "50 %");
}

TEST_F(TransferE2E, SilentBootLoaderUntilAbort)
{
    ASSERT_TRUE(StartSim({ "--fault", "silent" }));
    const auto image = CompressedImage(RawImage(10000));
    auto done = std::async(std::launch::async, [&] { return Run(*image); });
    // The connect frame goes out again and again while the user reboots the controller.
    std::this_thread::sleep_for(std::chrono::milliseconds(ScaledMilliseconds(5000)));
    m_transfer.Abort();
    ASSERT_EQ(done.wait_for(5s), std::future_status::ready) << "abort must end the connect loop";
    EXPECT_EQ(done.get(), 1u) << "exit code is the user-abort flag";
    // Only the connect failure and the final state are reported. No data or progress messages
    // appear.
    EXPECT_EQ(m_reporter.Events(), (Events{ "L110", "S8" }));
    EXPECT_FALSE(m_transfer.IsOpen());

    // Stopped before reading, so the final report written on exit holds the counts.
    m_sim.Stop();
    const auto report = m_sim.Report();
    EXPECT_GE(ReportNumber(report, "connects"), 3u) << "connect frames are repeated";
    EXPECT_EQ(ReportNumber(report, "headers"), 0u);
}

TEST_F(TransferE2E, AbortBeforeConnectIsNotLost)
{
    ASSERT_TRUE(StartSim({ "--fault", "silent" }));
    const auto image = CompressedImage(RawImage(10000));
    // The job is built by hand rather than through Run, so Abort can be placed between
    // PrepareDownload and the start of the thread.
    TransferJob job{ &m_transfer, &m_reporter, image.get(), m_sim.Port() };
    // The user presses Abort before the download thread has got to its first step.
    m_transfer.PrepareDownload();
    // The abort is raised before the thread exists. Exit code 1 and the connect-failure events
    // show that it was still seen.
    m_transfer.Abort();
    auto done = std::async(std::launch::async, [&] { return TransferThreadProc(&job); });
    ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(done.get(), 1u);
    EXPECT_EQ(m_reporter.Events(), (Events{ "L110", "S8" }));
}

TEST_F(TransferE2E, BadAnswerToABlockStopsTheDownload)
{
    struct Row {
        const char* fault;
        unsigned lastBlock;
    };
    // Two bytes at once are discarded by the reader, so that block times out instead.
    const Row rows[] = { { "wrong-ack:3", 3 }, { "double-ack:2", 2 } };
    // Each row starts its own simulator with its fault. The previous row's simulator was stopped
    // at the end of its iteration.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        ASSERT_TRUE(StartSim({ "--fault", row.fault }));
        // Random bytes barely compress, giving at least five blocks, so the faulted block falls in
        // the middle.
        const auto image = CompressedImage(RandomBytes(30000, 9));
        ASSERT_GE(BlockCount(image->CompressedSize()), 5u);
        RecordingReporter reporter;
        TransferJob job{ &m_transfer, &reporter, image.get(), m_sim.Port() };
        m_transfer.PrepareDownload();
        EXPECT_EQ(TransferThreadProc(&job), 0u) << "no user abort";
        EXPECT_EQ(reporter.Events(), (Events{ "S12", "L129", "L111", "S8" }));
        // Progress may cover only the blocks before the failed one. With 8 blocks, perBlock is 12,
        // and for lastBlock 3 the bound is 2 × 13 = 26. The extra 1 per block covers 100 × 2 / 8 =
        // 25 being larger than 2 × 12.
        const int perBlock = 100 / static_cast<int>(BlockCount(image->CompressedSize()));
        ASSERT_FALSE(reporter.Progress().empty());
        EXPECT_LE(reporter.Progress().back(), static_cast<int>(row.lastBlock - 1) * (perBlock + 1));

        // Stopped before reading, so the report holds the final counts.
        m_sim.Stop();
        const auto report = m_sim.Report();
        EXPECT_EQ(ReportNumber(report, "blocks"), row.lastBlock) << "no block after the failed one";
        EXPECT_EQ(ReportNumber(report, "flashes"), 0u);
        EXPECT_EQ(ReportNumber(report, "disconnects"), 0u);
    }
}

TEST_F(TransferE2E, MissingFlashAnswerStillEndsAsDone)
{
    // A tiny stream keeps the flash time-out short: 2 x (2000 + 10 x size) ms of platform time.
    ASSERT_TRUE(StartSim({ "--fault", "no-flash-ack", "--flash-ms", "0" }));
    // 1000 zero bytes compress to under 100 bytes, which keeps the wait under 2 × (2000 + 1000) =
    // 6000 ms of platform time.
    const auto image = CompressedImage(std::vector<BYTE>(1000, 0));
    ASSERT_LT(image->CompressedSize(), 100u);
    const auto started = PlatformTickCount();
    EXPECT_EQ(Run(*image), 0u);
    // The elapsed time must reach the full time-out less 50 ms of slack, which shows the missing
    // answer was waited out rather than cut short.
    EXPECT_GE(PlatformTickCount() - started, FlashTimeout(image->CompressedSize()) - 50)
        << "waited the whole flash time-out";
    EXPECT_EQ(m_reporter.Events(), kSuccessEvents);
    ASSERT_TRUE(m_sim.WaitForReport([](const auto& r) { return ReportNumber(r, "disconnects") == 1; }, 5s))
        << "the disconnect frame is still sent";
}

TEST_F(TransferE2E, AbortDuringTheFlashWait)
{
    // The flash would take 200 s of platform time (10 s real); the abort must not wait for it.
    ASSERT_TRUE(StartSim({ "--flash-ms", "200000" }));
    const auto image = CompressedImage(RawImage(20000));
    auto done = std::async(std::launch::async, [&] { return Run(*image); });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Polls every 5 ms, for at most 10 s, until message 131 appears. This test takes that message
    // as the start of the flash wait.
    while (!m_reporter.Saw("L131") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(m_reporter.Saw("L131"));
    // A short pause so the download thread is inside the wait when the abort arrives.
    std::this_thread::sleep_for(50ms);
    const auto aborted = std::chrono::steady_clock::now();
    m_transfer.Abort();
    ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
    // Well under the 10 s of real time the flash would take, so the abort ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - aborted, 2s);
    // The exit code is 0 and the events match a full download, even though Abort was called.
    EXPECT_EQ(done.get(), 0u);
    // The image is on the controller; the flash goes on there without us.
    EXPECT_EQ(m_reporter.Events(), kSuccessEvents);

    m_sim.Stop();
    EXPECT_EQ(ReportNumber(m_sim.Report(), "disconnects"), 0u) << "no disconnect frame after an abort";
}

TEST_F(TransferE2E, PortThatDoesNotExist)
{
    const auto image = CompressedImage(RawImage(1000));
    // A path inside the fresh temporary directory that nothing creates, so opening it fails.
    TransferJob job{ &m_transfer, &m_reporter, image.get(), (m_dir / "no-such-port").string() };
    m_transfer.PrepareDownload();
    EXPECT_EQ(TransferThreadProc(&job), 0u);
    EXPECT_EQ(m_reporter.Events(), (Events{ "L110", "S8" }));
    EXPECT_FALSE(m_transfer.IsOpen());
    // LastError is non-zero after the failed open.
    EXPECT_NE(m_transfer.LastError(), 0u);
}

TEST_F(TransferE2E, OversizedPayloadIsRefusedWithoutWriting)
{
    ASSERT_TRUE(StartSim({}));
    // Drives CSerial directly, below CTransfer, to check the size limit at the channel.
    CSerial serial;
    ASSERT_TRUE(serial.Open(m_sim.Port(), 115200));
    const std::vector<BYTE> tooLarge(8193, 0xAA), largest(8192, 0xAA);
    // 8193 bytes is one past the frame limit, so SendData fails before anything reaches the port.
    EXPECT_FALSE(serial.SendData(CMD_DATA, tooLarge.data(), 8193, 1000, true));
    EXPECT_TRUE(serial.SendData(CMD_CONNECT, nullptr, 0, 1000, true));
    // Accepted by the channel; the boot loader refuses a "header" of that size.
    EXPECT_FALSE(serial.SendData(CMD_DATA, largest.data(), 8192, 1000, true));
    serial.Close();

    m_sim.Stop();
    const auto report = m_sim.Report();
    // Only the connect frame and the 8192-byte frame arrived, and neither was damaged, so the
    // refused send wrote no partial frame.
    EXPECT_EQ(ReportNumber(report, "frames"), 2u);
    EXPECT_EQ(ReportNumber(report, "bad_frames"), 0u);
}

} // namespace
