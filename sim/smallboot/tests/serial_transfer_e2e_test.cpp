// The PC's side of the serial OS transfer against a real smallboot-sim process on its
// pseudo-terminal, through the platform serial API.
#include "pc_side.h"
#include "smallboot_process.h"

#include <platform/base.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Platform time runs 50 times faster: the PC's 15 s wait is 300 ms, the loader's 1 s is 20 ms.
constexpr double kTimeScale = 0.02;

// The test's assertions show this text makes six records, three of them data records with 40 bytes
// in all; the stored hex file must equal this text byte for byte.
const std::string kOsFile = ":020000040001F9\r\n"
                            ":10000000000102030405060708090A0B0C0D0E0F78\r\n"
                            ":10001000101112131415161718191A1B1C1D1E1F68\r\n"
                            ":08002000DEADBEEF0102030496\r\n"
                            ":0400000500010000F6\r\n"
                            ":00000001FF\r\n";

class SerialTransfer : public ::testing::Test {
protected:
    // The test is skipped, not failed, when the simulator binary is missing. The temporary
    // directory is named by process id and test name, so concurrent runs and separate tests never
    // share files.
    void SetUp() override
    {
        if (!SmallBootProcess::Available())
            GTEST_SKIP() << "smallboot-sim not found at \"" << SmallBootProcess::Binary()
                         << "\"; build the smallboot-sim target";
        SetTimeScale(kTimeScale);
        m_dir = std::filesystem::temp_directory_path()
            / ("smallboot-e2e-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    // Stops the simulator before its directory is removed, and puts the time scale back so later
    // tests run at normal speed; removal errors are ignored.
    void TearDown() override
    {
        m_sim.Stop();
        SetTimeScale(1.0);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    void Start(const std::vector<std::string>& args)
    {
        std::string error;
        // The report path always lies inside the test's own directory, so TearDown removes it with
        // everything else.
        ASSERT_TRUE(m_sim.Start(args, kTimeScale, Path("report.txt"), error)) << error;
    }
    std::string Path(const char* name) const { return (m_dir / name).string(); }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_dir;
    SmallBootProcess m_sim;
};

TEST_F(SerialTransfer, StoresTheRecordsOfAGoodTransfer)
{
    // Runs with the line-rate limit on and asks for both the hex text and the binary image to be
    // stored.
    Start({ "--store", Path("os.hex"), "--image", Path("os.bin"), "--baud-rate-limit" });
    const PcRun run = RunPcTransfer(m_sim.Port(), 0x99, false, PcRecordsFromHexText(kOsFile));
    ASSERT_EQ(run.outcome, PcOutcome::Success) << OutcomeName(run.outcome) << ": " << run.detail;
    EXPECT_EQ(run.recordsAcknowledged, 6u);
    EXPECT_EQ(run.flashBytes, std::vector<BYTE>{ 0xAA });

    // The simulator process writes its report independently, so the test waits for flash=passed
    // before reading the other fields.
    ASSERT_TRUE(m_sim.WaitForReport("flash", "passed", std::chrono::seconds(5)));
    const auto report = m_sim.Report();
    EXPECT_EQ(report.at("sessions"), "1");
    EXPECT_EQ(report.at("records"), "6");
    EXPECT_EQ(report.at("data_records"), "3");
    EXPECT_EQ(report.at("bytes"), "40");
    EXPECT_EQ(report.at("rejected"), "0");
    EXPECT_EQ(report.at("error"), "none");
    EXPECT_EQ(Read(Path("os.hex")), kOsFile);
    const std::string image = Read(Path("os.bin"));
    ASSERT_EQ(image.size(), 40u);
    // Checks two bytes at their offsets in the image: 0x0F at 0x0F from the first data record and
    // 0xDE at 0x20 from the third.
    EXPECT_EQ(static_cast<BYTE>(image[0x0F]), 0x0F);
    EXPECT_EQ(static_cast<BYTE>(image[0x20]), 0xDE);
}

TEST_F(SerialTransfer, TypedLoaderReportsBusyDuringALongFlash)
{
    // 9000 ms of flashing is longer than the typed PC's 5000 ms reply wait, so the PC can only
    // succeed if the loader sends 0x55 while it is busy and 0xAA at the end.
    Start({ "--target-type", "CPU383", "--flash-ms", "9000" });
    const PcRun run = RunPcTransfer(m_sim.Port(), 0x77, true, PcRecordsFromHexText(kOsFile));
    ASSERT_EQ(run.outcome, PcOutcome::Success) << OutcomeName(run.outcome) << ": " << run.detail;
    ASSERT_GE(run.flashBytes.size(), 2u);
    EXPECT_EQ(run.flashBytes.front(), 0x55);
    EXPECT_EQ(run.flashBytes.back(), 0xAA);
}

TEST_F(SerialTransfer, FaultsEndThePcSideWithTheirFailure)
{
    struct Row {
        const char* name;
        std::vector<std::string> args;
        BYTE identification;
        bool typed;
        PcOutcome outcome;
        unsigned acknowledged;
    };
    // Worked timings: "flash too slow" at 30000 ms exceeds the untyped PC's 25000 ms flash wait,
    // and "answers too slow" at 16000 ms exceeds the 15000 ms identification wait. nak:2 leaves
    // one record acknowledged, while the flash faults come after all six.
    const Row rows[] = {
        { "silent", { "--fault", "silent" }, 0x99, false, PcOutcome::Timeout, 0 },
        { "wrong id", { "--target-type", "CPU383", "--fault", "wrong-id" }, 0x77, true,
            PcOutcome::WrongAcknowledge, 0 },
        { "other family", { "--target-type", "LM5R-341" }, 0x77, true, PcOutcome::WrongAcknowledge, 0 },
        { "nak on record 2", { "--fault", "nak:2" }, 0x99, false, PcOutcome::WrongAcknowledge, 1 },
        { "no flash reply", { "--fault", "no-flash-reply" }, 0x99, false, PcOutcome::FlashTimeout, 6 },
        { "flash error", { "--target-type", "ZT-PLC", "--fault", "flash-error" }, 0x88, true,
            PcOutcome::FlashFailed, 6 },
        { "flash too slow", { "--flash-ms", "30000" }, 0x99, false, PcOutcome::FlashTimeout, 6 },
        { "answers too slow", { "--delay", "16000" }, 0x99, false, PcOutcome::Timeout, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts its own simulator and stops it before the next row, so nothing carries
        // over between rows.
        Start(row.args);
        const PcRun run
            = RunPcTransfer(m_sim.Port(), row.identification, row.typed, PcRecordsFromHexText(kOsFile));
        EXPECT_EQ(run.outcome, row.outcome) << OutcomeName(run.outcome) << ": " << run.detail;
        EXPECT_EQ(run.recordsAcknowledged, row.acknowledged);
        m_sim.Stop();
    }
}

TEST_F(SerialTransfer, ReportsWhyARejectedTransferEnded)
{
    Start({ "--fault", "nak:3" });
    const PcRun run = RunPcTransfer(m_sim.Port(), 0x99, false, PcRecordsFromHexText(kOsFile));
    EXPECT_EQ(run.outcome, PcOutcome::WrongAcknowledge);
    // The test waits on rejected=1 because the report may appear only after the PC side has
    // already given up.
    ASSERT_TRUE(m_sim.WaitForReport("rejected", "1", std::chrono::seconds(5)));
    const auto report = m_sim.Report();
    // Records 1 and 2 were accepted before record 3 was refused, and no flash was started.
    EXPECT_EQ(report.at("records"), "2");
    EXPECT_EQ(report.at("flash"), "none");
    EXPECT_EQ(report.at("error"), "record 3: answered wrongly on request");

    // The loader announces itself again, so the user can start over.
    const PcRun again = RunPcTransfer(m_sim.Port(), 0x99, false, PcRecordsFromHexText(":00000001FF\r\n"));
    EXPECT_EQ(again.outcome, PcOutcome::Success) << OutcomeName(again.outcome) << ": " << again.detail;
}

} // namespace
