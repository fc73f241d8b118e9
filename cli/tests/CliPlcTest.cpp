// corvane-flash image-to-plc as a real process against real simulator processes: the RQ700
// boot loader on a pseudo-terminal and, with --gateway, the gateway service for the check.
#include "CliProcess.h"
#include "gateway_sim_process.h"
#include "sim_process.h"

#include <cstdlib>

namespace {

constexpr double kTimeScale = 0.05;

class CliPlc : public CliProcess {
protected:
    void SetUp() override
    {
        CliProcess::SetUp();
        if (!SimProcess::Available())
            GTEST_SKIP() << "rq700-sim not found; build the rq700-sim target";
        ::setenv("CORVANE_TIME_SCALE", std::to_string(kTimeScale).c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("CORVANE_TIME_SCALE");
        boot.Stop();
        CliProcess::TearDown();
    }
    bool StartBootLoader(const std::vector<std::string>& args = {})
    {
        std::string error;
        const bool started = boot.Start(args, kTimeScale, (dir / "report.txt").string(), error);
        EXPECT_TRUE(started) << error;
        return started;
    }
    static bool Has(const RunResult& r, const std::string& text)
    {
        return (r.out + r.err).find(text) != std::string::npos;
    }

    SimProcess boot;
};

TEST_F(CliPlc, RawImageIsCompressedAndDownloaded)
{
    ASSERT_TRUE(StartBootLoader());
    const fs::path raw = WriteRaw("btsrq702_v10400.nb0", 30000);
    const RunResult r = Run({ "image-to-plc", raw.string(), "--port", boot.Port() });
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const char* line : { "Start compressing image file.", "Ready for image download.",
             "Connecting to target. Please reboot target now!", "Device communication is up.",
             "Download successfully done." })
        EXPECT_TRUE(Has(r, line)) << line << "\n" << r.out;
    EXPECT_TRUE(boot.WaitForReport(
        [](const auto& report) { return ReportNumber(report, "flashes") >= 1; }, std::chrono::seconds(5)))
        << "the boot loader flashed nothing";
}

TEST_F(CliPlc, GatewayCheckDecidesBeforeTheDownload)
{
    struct Case {
        const char* image;
        std::vector<std::string> simOptions;
        int exitCode;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        { "btsrq702_v10400.nb0", { "--hwident-byte20", "1" }, 0,
            { "Hardwarecheck is running..", "Hardwarecheck successful...", "OS can used with the device!",
                "Download successfully done." } },
        { "btsrq702_v10300.nb0", { "--hwident-byte20", "1" }, 1,
            { "Attention! OS can not be used with this device!" } },
        { "btsrq702_v10400.nb0", { "--hwident-byte20", "64" }, 1, { "Wrong device!!!" } },
        // Issuing the logout ends the check: a loss then means an unreachable controller, and an
        // answer that never comes is not waited for. Both let the download go on.
        { "btsrq702_v10400.nb0", { "--drop-at", "logout" }, 0,
            { "Can't establish connection.", "Download successfully done." } },
        { "btsrq702_v10400.nb0", { "--mute-at", "logout" }, 0,
            { "Hardwarecheck successful...", "OS can used with the device!",
                "Download successfully done." } },
    };
    // The check gives each gateway reply 1.5 s of platform time; at the fixture's scale that is
    // shorter than a busy machine may take to answer, and this test is about the verdicts.
    ::setenv("CORVANE_TIME_SCALE", "0.25", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        std::vector<std::string> options = { "--device", "RQ-CPU702,port=COM1" };
        options.insert(options.end(), c.simOptions.begin(), c.simOptions.end());
        GatewaySimProcess gateway(options);
        ASSERT_TRUE(gateway.Running()) << gateway.Problem();
        boot.Stop();
        ASSERT_TRUE(StartBootLoader());
        const fs::path raw = WriteRaw(c.image, 5000);
        const RunResult r = Run({ "image-to-plc", raw.string(), "--port", boot.Port(), "--gateway",
            "127.0.0.1:" + std::to_string(gateway.Port()) });
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        for (const char* line : c.lines)
            EXPECT_TRUE(Has(r, line)) << line << "\n" << r.out;
        EXPECT_EQ(Has(r, "Connecting to target."), c.exitCode == 0) << r.out;
    }
}

TEST_F(CliPlc, AbsentGatewayStopsWithItsMessage)
{
    GatewaySimProcess gateway({ "--device", "RQ-CPU702" });
    ASSERT_TRUE(gateway.Running()) << gateway.Problem();
    const std::string address = "127.0.0.1:" + std::to_string(gateway.Port());
    gateway.Kill();
    ASSERT_TRUE(StartBootLoader());
    const RunResult r = Run({ "--language", "german", "image-to-plc",
        WriteRaw("btsrq702_v10400.nb0", 3000).string(), "--port", boot.Port(), "--gateway", address });
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_TRUE(Has(r, "Keine Verbindung zur Steuerung.")) << r.out;
    EXPECT_FALSE(Has(r, "Verbinden mit SPS")) << r.out;
}

TEST_F(CliPlc, PortAndBootLoaderFailuresExitNonZero)
{
    ASSERT_TRUE(StartBootLoader({ "--fault", "silent" }));
    const fs::path raw = WriteRaw("btsrq702_v10400.nb0", 3000);
    const RunResult missing
        = Run({ "image-to-plc", raw.string(), "--port", (dir / "no-such-port").string() });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(Has(missing, "Initiate device communication failed.")) << missing.out;
    EXPECT_TRUE(Has(missing, "no-such-port")) << missing.err;

    const RunResult silent
        = Run({ "image-to-plc", raw.string(), "--port", boot.Port(), "--connect-timeout", "20" });
    EXPECT_EQ(silent.exitCode, 1) << silent.out << silent.err;
    EXPECT_TRUE(Has(silent, "did not answer within 20 s")) << silent.err;
    EXPECT_FALSE(Has(silent, "Download successfully done.")) << silent.out;
}

} // namespace
