// The download link against a real rq700-sim, one fault at one step per case: every step of the
// link (connect, header, data block, flash, disconnect) meets every kind of fault (silence, a
// wrong answer, two answers at once, the line dropped, an answer just inside and just outside
// its wait). Each case states the log lines the user reads and what becomes of the port; the
// test checks them, that the download ended within a deadline taken from the time scale, and
// that the same CTransfer then downloads to a fresh boot loader and lets its port go on Abort,
// as closing the dialog does.
#include "ImageFile.h"
#include "LinkFrame.h"
#include "Transfer.h"
#include "log_lines.h"
#include "sim_process.h"

#include <platform/base.h>
#include <testsupport/Deadline.h>
#include <testsupport/OpenDescriptors.h>
#include <testsupport/SimulatorFault.h>
#include <testsupport/SimulatorReport.h>
#include <testsupport/TempFolder.h>

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <mutex>
#include <random>
#include <sys/resource.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

using testsupport::FaultKind;

// The image a step is tried with. The flash time-out grows with the stream (2 x (2000 + 10 x
// size) ms): a tiny stream keeps it short where the flash is not the step under test, a small
// one makes it long enough to see whether a dropped line is waited out; three blocks give the
// data step a block before and after the faulty one.
enum class Image { Tiny, Small, ThreeBlocks };

// The flash step waits as long as the image's flash time-out.
constexpr DWORD kFlashTimeoutOfTheImage = MAXDWORD;

struct Step {
    const char* name;
    const char* simStep; // the simulator's name of the step, with the occurrence
    Image image;
    double timeScale; // large enough that a slow answer is 200 ms of real time from the wait's end
    DWORD waitMs; // how long the PC waits for the answer
    // When the slow answers come, in platform ms from the end of that wait.
    int slowInsideMs;
    int slowOutsideMs;
};

// The connect frame is repeated every 100 ms until an answer comes, so any answer that comes at
// all connects. Nothing waits for an answer to the disconnect frame.
const Step kConnect{ "Connect", "connect", Image::Tiny, 0.2, CONNECT_ACK_TIMEOUT, -50, 50 };
const Step kHeader{ "Header", "header", Image::Tiny, 0.5, HEADER_ACK_TIMEOUT, -400, 400 };
const Step kBlock{ "DataBlock", "block:2", Image::ThreeBlocks, 0.2, BLOCK_ACK_TIMEOUT, -1000, 1000 };
const Step kFlash{ "Flash", "flash", Image::Small, 0.1, kFlashTimeoutOfTheImage, -2000, 2000 };
const Step kDisconnect{ "Disconnect", "disconnect", Image::Tiny, 0.2, 0, 500, 1500 };

enum class Port {
    Held, // still open after the download, until the next download or an abort closes it
    Released, // closed: the device has gone, or the user aborted
};

struct Cell {
    Step step;
    FaultKind kind;
    Lines lines;
    bool userAborts = false; // the user presses Abort while the connect frame is repeated
    Port port = Port::Held;
};

std::string CellName(const Cell& cell)
{
    return testsupport::CellName(cell.step.name, cell.kind);
}

void PrintTo(const Cell& cell, std::ostream* out)
{
    *out << CellName(cell);
}

// clang-format off
const Cell kCells[] = {
    // A missed connect frame is sent again; only a boot loader that stays silent, or a line
    // that has gone, keeps the download connecting until the user aborts.
    { kConnect, FaultKind::Silence,     kNoConnection, true,  Port::Released },
    { kConnect, FaultKind::WrongAnswer, kDone },
    { kConnect, FaultKind::TwoAtOnce,   kDone },
    { kConnect, FaultKind::Dropped,     kNoConnection, true,  Port::Released },
    { kConnect, FaultKind::SlowInside,  kDone },
    { kConnect, FaultKind::SlowOutside, kDone },
    // The header has no second try.
    { kHeader,  FaultKind::Silence,     kHeaderRefused },
    { kHeader,  FaultKind::WrongAnswer, kHeaderRefused },
    { kHeader,  FaultKind::TwoAtOnce,   kHeaderRefused },
    { kHeader,  FaultKind::Dropped,     kHeaderRefused, false, Port::Released },
    { kHeader,  FaultKind::SlowInside,  kDone },
    { kHeader,  FaultKind::SlowOutside, kHeaderRefused },
    // Nor has a data block.
    { kBlock,   FaultKind::Silence,     kDataFailed },
    { kBlock,   FaultKind::WrongAnswer, kDataFailed },
    { kBlock,   FaultKind::TwoAtOnce,   kDataFailed },
    { kBlock,   FaultKind::Dropped,     kDataFailed, false, Port::Released },
    { kBlock,   FaultKind::SlowInside,  kDone },
    { kBlock,   FaultKind::SlowOutside, kDataFailed },
    // The image is on the controller: whatever the flash answer, the download ends as done.
    { kFlash,   FaultKind::Silence,     kDone },
    { kFlash,   FaultKind::WrongAnswer, kDone },
    { kFlash,   FaultKind::TwoAtOnce,   kDone },
    { kFlash,   FaultKind::Dropped,     kDone, false, Port::Released },
    { kFlash,   FaultKind::SlowInside,  kDone },
    { kFlash,   FaultKind::SlowOutside, kDone },
    // Nothing waits for an answer to the disconnect frame.
    { kDisconnect, FaultKind::Silence,     kDone },
    { kDisconnect, FaultKind::WrongAnswer, kDone },
    { kDisconnect, FaultKind::TwoAtOnce,   kDone },
    { kDisconnect, FaultKind::Dropped,     kDone, false, Port::Released },
    { kDisconnect, FaultKind::SlowInside,  kDone },
    { kDisconnect, FaultKind::SlowOutside, kDone },
};
// clang-format on

// Longest a faulty download may take in platform time: the connect loop until the user aborts,
// the header, three blocks, the small image's flash time-out (about 14 s) and the slowest answer.
constexpr DWORD kLongestDownloadMs = 20000;
// What a loaded machine may add in real time.
constexpr auto kSchedulingSlack = 5s;
// How long the user watches the connect frame being repeated before pressing Abort.
constexpr DWORD kUserWaitsMs = 1000;

// Processor time of this process, all threads.
std::chrono::microseconds ProcessorTime()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto toMicroseconds
        = [](const timeval& t) { return std::chrono::microseconds(t.tv_sec * 1000000LL + t.tv_usec); };
    return toMicroseconds(usage.ru_utime) + toMicroseconds(usage.ru_stime);
}

std::vector<BYTE> RawImage(Image image)
{
    if (image == Image::Tiny)
        return std::vector<BYTE>(2000, 'a');
    // Random bytes hardly compress: 480 of them make a stream of about 500 bytes, 10000 three blocks.
    std::mt19937 random(5);
    std::vector<BYTE> bytes(image == Image::Small ? 480 : 10000);
    for (auto& byte : bytes)
        byte = static_cast<BYTE>(random());
    return bytes;
}

class LinkFaultMatrix : public testing::TestWithParam<Cell> {
protected:
    void SetUp() override
    {
        if (!SimProcess::Available())
            GTEST_SKIP() << "rq700-sim not found at \"" << SimProcess::Binary()
                         << "\"; build the rq700-sim target";
        SetTimeScale(GetParam().step.timeScale);
    }
    void TearDown() override
    {
        m_transfer.Abort();
        SetTimeScale(1.0);
    }

    // The image compressed as the dialog does.
    std::unique_ptr<CImageFile> Compressed(Image kind)
    {
        auto image = std::make_unique<CImageFile>(0);
        image->SetPath(m_files.Write("os.nb0", RawImage(kind)));
        EXPECT_TRUE(image->Load());
        EXPECT_TRUE(image->Compress());
        return image;
    }

    bool Start(SimProcess& sim, const std::string& report, std::vector<std::string> args)
    {
        args.insert(args.end(), { "--flash-ms", "0" });
        std::string error;
        const bool started = sim.Start(args, GetTimeScale(), (m_files.Path() / report).string(), error);
        EXPECT_TRUE(started) << error;
        return started;
    }

    // One download to port under a deadline; the user aborts after a while when told to.
    DWORD Download(const CImageFile& image, const std::string& port, LogLines& log, bool userAborts)
    {
        TransferJob job{ &m_transfer, &log, &image, port };
        m_transfer.PrepareDownload();
        DWORD exitCode = 0xFFFFFFFF;
        std::future<void> done = std::async(std::launch::async, [&] { exitCode = TransferThreadProc(&job); });
        if (userAborts) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ScaledMilliseconds(kUserWaitsMs)));
            m_transfer.Abort();
        }
        const auto limit
            = std::chrono::milliseconds(ScaledMilliseconds(kLongestDownloadMs)) + kSchedulingSlack;
        EXPECT_TRUE(testsupport::EndsWithin(done, limit, [&] { m_transfer.Abort(); }))
            << "the download did not end by itself";
        return exitCode;
    }

    std::string FaultArgument(const Cell& cell, const CImageFile& image) const
    {
        const int ms = cell.kind == FaultKind::SlowInside ? cell.step.slowInsideMs : cell.step.slowOutsideMs;
        const auto slowMs = static_cast<unsigned>(static_cast<int>(WaitOf(cell.step, image)) + ms);
        return testsupport::SimulatorFaultArgument(
            cell.step.simStep, cell.kind, slowMs, testsupport::kSerialSimFaults);
    }

    static DWORD WaitOf(const Step& step, const CImageFile& image)
    {
        return step.waitMs == kFlashTimeoutOfTheImage ? FlashTimeout(image.CompressedSize()) : step.waitMs;
    }

    testsupport::TempFolder m_files{ "link-fault" };
    CTransfer m_transfer;
};

TEST_P(LinkFaultMatrix, EndsAsTheCellSaysAndStartsAgain)
{
    const Cell& cell = GetParam();
    const auto image = Compressed(cell.step.image);
    if (cell.step.image == Image::ThreeBlocks) {
        ASSERT_EQ(BlockCount(image->CompressedSize()), 3u);
    }

    SimProcess faulty;
    ASSERT_TRUE(Start(faulty, "faulty.txt", { "--fault", FaultArgument(cell, *image) }));
    const auto device = testsupport::CharacterDevice(faulty.Port());
    ASSERT_TRUE(device);
    LogLines log;
    const auto started = std::chrono::steady_clock::now();
    const auto processorBefore = ProcessorTime();
    const DWORD exitCode = Download(*image, faulty.Port(), log, cell.userAborts);
    const auto took = std::chrono::steady_clock::now() - started;
    const auto busy = ProcessorTime() - processorBefore;
    EXPECT_EQ(log.Read(), cell.lines);
    EXPECT_EQ(exitCode, cell.userAborts ? 1u : 0u) << "the exit code is the user-abort flag";
    if (cell.kind == FaultKind::Dropped && !cell.userAborts && cell.step.waitMs != 0) {
        const DWORD wait = WaitOf(cell.step, *image);
        EXPECT_LT(took, std::chrono::milliseconds(ScaledMilliseconds(wait / 2)))
            << "a line that has gone cannot answer: its wait of " << wait << " ms must not run out";
    }
    if (cell.userAborts) {
        EXPECT_LT(busy, took / 10) << "repeating the connect frame while the user restarts the controller "
                                      "(or plugs the adapter back in) must not keep a processor busy";
    }

    if (cell.port == Port::Held) {
        EXPECT_TRUE(m_transfer.IsOpen());
        EXPECT_EQ(testsupport::DescriptorsOpenOn(*device), 1);
    } else {
        // A drop after the download (at the disconnect frame) is noticed a moment later.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return testsupport::DescriptorsOpenOn(*device) == 0; }, 2s))
            << "the port is still open on a device that has gone";
        EXPECT_FALSE(m_transfer.IsOpen());
    }

    // The next download goes to a fresh boot loader and arrives whole.
    SimProcess fresh;
    ASSERT_TRUE(Start(fresh, "fresh.txt", { "--store", (m_files.Path() / "flashed.bin").string() }));
    const auto freshDevice = testsupport::CharacterDevice(fresh.Port());
    ASSERT_TRUE(freshDevice);
    LogLines again;
    EXPECT_EQ(Download(*image, fresh.Port(), again, false), 0u);
    EXPECT_EQ(again.Read(), kDone);
    ASSERT_TRUE(fresh.WaitForReport([](const auto& r) { return ReportNumber(r, "disconnects") == 1; }, 5s));
    EXPECT_EQ(fresh.Report().at("check"), "passed");
    std::ifstream flashed(m_files.Path() / "flashed.bin", std::ios::binary);
    EXPECT_EQ(std::vector<BYTE>(std::istreambuf_iterator<char>(flashed), std::istreambuf_iterator<char>()),
        RawImage(cell.step.image));
    if (cell.kind != FaultKind::Dropped) {
        EXPECT_EQ(testsupport::DescriptorsOpenOn(*device), 0)
            << "the next download closes the old port first";
    }

    // Closing the dialog aborts: nothing of the port is left.
    m_transfer.Abort();
    EXPECT_FALSE(m_transfer.IsOpen());
    EXPECT_EQ(testsupport::DescriptorsOpenOn(*freshDevice), 0);
}

std::string CellTestName(const testing::TestParamInfo<Cell>& info)
{
    return CellName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Link, LinkFaultMatrix, testing::ValuesIn(kCells), CellTestName);

} // namespace
