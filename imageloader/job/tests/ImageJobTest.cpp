// The image job without a window: the stream check of a .nbk on damaged files, and whole runs
// against a real rq700-sim process, watched through a recording observer.
#include "ImageJob.h"
#include "LinkFrame.h"
#include "sim_process.h"

#include <platform/base.h>
#include <testsupport/TempFolder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr double kTimeScale = 0.05;

class RecordingObserver : public ImageJobObserver {
public:
    void OnState(DownloadState state) override
    {
        std::lock_guard lock(m_lock);
        m_states.push_back(state);
    }
    void OnLogMessage(UINT id) override
    {
        std::lock_guard lock(m_lock);
        m_logs.push_back(id);
    }
    void OnProgress(int) override { }
    int AskGatewayDevice(GParameterDialogRecord&) override { return 0; }
    void OnWaiting(int secondsLeft) override
    {
        std::lock_guard lock(m_lock);
        m_waiting.push_back(secondsLeft);
    }
    std::vector<DownloadState> States() const
    {
        std::lock_guard lock(m_lock);
        return m_states;
    }
    std::vector<int> Waiting() const
    {
        std::lock_guard lock(m_lock);
        return m_waiting;
    }

private:
    mutable std::mutex m_lock;
    std::vector<DownloadState> m_states;
    std::vector<UINT> m_logs;
    std::vector<int> m_waiting;
};

std::vector<unsigned char> RawImage(std::size_t size)
{
    std::vector<unsigned char> raw(size);
    std::mt19937 random(5);
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = i % 2 ? static_cast<unsigned char>(random()) : 'A';
    return raw;
}

class ImageJobFiles : public testing::Test {
protected:
    // The bytes of a .nbk made from a raw image, as compress writes it.
    std::string NbkBytes()
    {
        CImageFile image(0);
        image.SetPath(folder.Write("raw.nb0", RawImage(30000)));
        EXPECT_TRUE(image.Load() && image.Compress());
        const std::string path = folder.PathOf("good.nbk");
        EXPECT_TRUE(image.SaveNbk(path));
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }
    static void SetLe32(std::string& bytes, std::size_t offset, DWORD value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    static DWORD Le32(const std::string& bytes, std::size_t offset)
    {
        DWORD value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
        return value;
    }
    // The checksum made right again after a change of the stream or its stated length.
    static void Reseal(std::string& bytes)
    {
        const DWORD length = Le32(bytes, 4);
        SetLe32(bytes, 16,
            ImageChecksum(reinterpret_cast<const BYTE*>(bytes.data()) + NBK_HEADER_SIZE,
                std::min<std::size_t>(length, bytes.size() - NBK_HEADER_SIZE)));
    }

    testsupport::TempFolder folder{ "corvane-image-job" };
};

TEST_F(ImageJobFiles, TheStreamCheckFindsWhatTheBootLoaderWouldReject)
{
    const std::string good = NbkBytes();
    const DWORD stated = Le32(good, 8);
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        bool checksumMatches;
        bool streamInflates;
    };
    const Case cases[] = {
        { "untouched", [](std::string&) {}, true, true },
        { "a stream byte flipped", [](std::string& b) { b[b.size() / 2] ^= 0x55; }, false, false },
        { "stated size one more", [&](std::string& b) { SetLe32(b, 8, stated + 1); }, true, false },
        { "stated size one less", [&](std::string& b) { SetLe32(b, 8, stated - 1); }, true, false },
        { "stated size huge", [&](std::string& b) { SetLe32(b, 8, 0xFFFFFFF0u); }, true, false },
        { "stream cut short, checksum resealed",
            [](std::string& b) {
                b.resize(b.size() - 100);
                SetLe32(b, 4, static_cast<DWORD>(b.size() - NBK_HEADER_SIZE));
                Reseal(b);
            },
            true, false },
        { "bytes after the stream, checksum resealed",
            [](std::string& b) {
                b += "trailing";
                SetLe32(b, 4, static_cast<DWORD>(b.size() - NBK_HEADER_SIZE));
                Reseal(b);
            },
            true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        CImageFile image(0);
        image.SetPath(folder.Write("case.nbk", bytes));
        ASSERT_TRUE(image.Load());
        ASSERT_TRUE(image.ParseNbk());
        const NbkStreamCheck check = CheckNbkStream(image);
        EXPECT_EQ(check.checksumMatches, c.checksumMatches);
        EXPECT_EQ(check.streamInflates, c.streamInflates);
        EXPECT_EQ(check.Good(), c.checksumMatches && c.streamInflates);
    }
}

class ImageJobRun : public ImageJobFiles {
protected:
    void SetUp() override
    {
        if (!SimProcess::Available())
            GTEST_SKIP() << "rq700-sim not found; build the rq700-sim target";
        SetTimeScale(kTimeScale);
    }
    void TearDown() override { SetTimeScale(1.0); }
    bool StartSim(const std::vector<std::string>& args, double timeScale = kTimeScale)
    {
        SetTimeScale(timeScale);
        std::string error;
        const bool started = sim.Start(args, timeScale, folder.PathOf("report.txt"), error);
        EXPECT_TRUE(started) << error;
        return started;
    }

    SimProcess sim;
};

// Open with the compression on the worker (as the dialog opens), then the download: every move
// of the workflow reaches the observer in order, and the figures count the stream sent.
TEST_F(ImageJobRun, ADownloadReportsEveryStateAndItsFigures)
{
    ASSERT_TRUE(StartSim({ "--flash-ms", "0" }));
    RecordingObserver observer;
    CImageJob job(0, observer);
    ASSERT_TRUE(job.Load(folder.Write("os.nb0", RawImage(40000)), Compression::OnWorker));
    job.FinishWorkers();
    ASSERT_EQ(job.State(), DS_READY);
    EXPECT_TRUE(job.RunDownload(sim.Port()));
    const std::vector<DownloadState> expected = { DS_READING, DS_READ, DS_COMPRESSING, DS_COMPRESSED,
        DS_READY, DS_CONNECTING, DS_DOWNLOADING, DS_DOWNLOAD_DONE, DS_READY };
    EXPECT_EQ(observer.States(), expected);
    sim.Stop();
    EXPECT_EQ(sim.Report()["check"], "passed");
    const DownloadFigures figures = job.Figures();
    EXPECT_EQ(figures.bytes, ReportNumber(sim.Report(), "bytes"));
    EXPECT_GT(figures.seconds, 0.0);
}

// A boot loader that never answers: the wait is counted down once a second and given up at the
// limit, and the workflow is back where a download can start again.
TEST_F(ImageJobRun, TheConnectLimitCountsDownAndGivesUp)
{
    ASSERT_TRUE(StartSim({ "--fault", "silent" }));
    RecordingObserver observer;
    CImageJob job(0, observer);
    ASSERT_TRUE(job.Load(folder.Write("os.nb0", RawImage(3000)), Compression::Here));
    EXPECT_FALSE(job.RunDownload(sim.Port(), 4));
    EXPECT_TRUE(job.ConnectExpired());
    EXPECT_EQ(observer.Waiting(), (std::vector<int>{ 4, 3, 2, 1 }));
    EXPECT_EQ(job.State(), DS_READY);
}

// Interrupt while waiting for the boot loader ends the wait at once and closes the port: the
// job names the step, and the same port serves the next download.
TEST_F(ImageJobRun, InterruptEndsTheWaitAndLetsThePortGo)
{
    // Thirty connect frames refused at once: three seconds of waiting at full time, and the
    // refusals left over are all the next download meets before its answer.
    std::vector<std::string> refusals;
    for (int n = 1; n <= 30; ++n)
        refusals.insert(refusals.end(), { "--fault", "connect:" + std::to_string(n) + ":wrong" });
    ASSERT_TRUE(StartSim(refusals, 1.0));
    RecordingObserver observer;
    CImageJob job(0, observer);
    ASSERT_TRUE(job.Load(folder.Write("os.nb0", RawImage(3000)), Compression::Here));
    std::thread interrupter([&] {
        while (job.State() != DS_CONNECTING)
            std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(50ms);
        job.Interrupt();
    });
    EXPECT_FALSE(job.RunDownload(sim.Port()));
    interrupter.join();
    EXPECT_EQ(job.Interrupted(), InterruptedStep::WaitingForBootLoader);
    EXPECT_EQ(job.State(), DS_READY);
    EXPECT_EQ(ReportNumber(sim.Report(), "headers"), 0u);

    EXPECT_TRUE(job.RunDownload(sim.Port()));
}

} // namespace
