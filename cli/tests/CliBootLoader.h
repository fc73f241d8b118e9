// corvane-flash as a real process against the RQ700 boot-loader simulator on a pseudo-terminal,
// at the tests' time scale.
#pragma once

#include "BackgroundRun.h"
#include "CliProcess.h"
#include "sim_process.h"

#include <memory>

class CliBootLoader : public CliProcess {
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
        for (auto& loader : others)
            loader->Stop();
        CliProcess::TearDown();
    }
    bool StartBootLoader(const std::vector<std::string>& args = {}, double timeScale = kTimeScale)
    {
        std::string error;
        // A restarted simulator's report must not be read before it writes its own.
        fs::remove(dir / "report.txt");
        const bool started = boot.Start(args, timeScale, (dir / "report.txt").string(), error);
        EXPECT_TRUE(started) << error;
        return started;
    }
    static bool Has(const RunResult& r, const std::string& text)
    {
        return (r.out + r.err).find(text) != std::string::npos;
    }
    // A .nbk of a raw image, as compress writes it.
    fs::path WriteNbk(std::size_t rawSize)
    {
        const fs::path raw = WriteRaw("btsrq702_v10400.nb0", rawSize);
        const RunResult compressed = Run({ "compress", raw.string() });
        EXPECT_EQ(compressed.exitCode, 0) << compressed.err;
        return dir / "btsrq702_v10400.nbk";
    }
    unsigned SimNumber(const std::string& key) const { return ReportNumber(boot.Report(), key); }

    // One more boot loader beside `boot`, for runs on several ports.
    SimProcess& StartAnotherBootLoader()
    {
        auto loader = std::make_unique<SimProcess>();
        std::string error;
        const std::string report = (dir / ("report-" + std::to_string(others.size()))).string();
        EXPECT_TRUE(loader->Start({}, kTimeScale, report, error)) << error;
        others.push_back(std::move(loader));
        return *others.back();
    }

    SimProcess boot;
    std::vector<std::unique_ptr<SimProcess>> others;
};
