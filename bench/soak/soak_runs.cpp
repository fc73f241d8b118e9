#include "soak_runs.h"

#include "ImageJob.h"
#include "OsJob.h"
#include "os_fixture.h"
#include "sim_process.h"

#include <platform/base.h>
#include <testsupport/ChildProcess.h>
#include <testsupport/TempFolder.h>

#include <random>
#include <vector>

namespace {

// Short waits: the simulators answer at once, and a fault should end a run quickly. The image
// link's shortest waits need more room than the OS link's on a busy machine; the OS link
// spends most of its time in waits the boot loader's announcement ends, so it runs faster.
constexpr double kImageTimeScale = 0.25;
constexpr double kOsTimeScale = 0.05;

// Made on the first download, so that its memory counts in the first figures already.
const testsupport::TempFolder& Scratch()
{
    static const testsupport::TempFolder folder("corvane-soak");
    return folder;
}

// The image job's reports are not looked at: whether the download ended is the job's to say.
class QuietImageObserver : public ImageJobObserver {
public:
    void OnState(DownloadState) override { }
    void OnLogMessage(UINT) override { }
    void OnProgress(int) override { }
    int AskGatewayDevice(GParameterDialogRecord&) override { return 0; }
};

const std::string& RawImagePath()
{
    static const std::string path = [] {
        // Half noise, half repetition: the compressor has real work, as with an OS image.
        std::vector<unsigned char> raw(256 * 1024);
        std::mt19937 random(3);
        for (std::size_t i = 0; i < raw.size(); ++i)
            raw[i] = i % 2 ? static_cast<unsigned char>(random()) : 'A';
        return Scratch().Write("os.nb0", raw);
    }();
    return path;
}

const std::string& OsFilePath()
{
    static const std::string path = Scratch().Write("os.hex", JoinCrLf(DataLines(2000)));
    return path;
}

} // namespace

bool DownloadImageOnce(std::string& error)
{
    SetTimeScale(kImageTimeScale);
    SimProcess sim;
    if (!sim.Start({ "--flash-ms", "0" }, kImageTimeScale, (Scratch().Path() / "rq700.txt").string(), error))
        return false;
    QuietImageObserver observer;
    CImageJob job(0, observer);
    if (!job.Load(RawImagePath(), Compression::Here)) {
        error = "cannot read or compress " + RawImagePath();
        return false;
    }
    const bool done = job.RunDownload(sim.Port());
    sim.Stop();
    if (!done || sim.Report()["check"] != "passed") {
        error = "the image link did not finish (simulator: " + sim.Report()["check"] + ")";
        return false;
    }
    return true;
}

bool DownloadOsOnce(std::string& error)
{
    SetTimeScale(kOsTimeScale);
    const std::string simulator = testsupport::ProgramInBinDir("smallboot-sim", CORVANE_BUILD_BIN_DIR);
    testsupport::ChildProcess sim;
    std::string port;
    if (!testsupport::StartSimulator(
            sim, simulator, {}, kOsTimeScale, (Scratch().Path() / "smallboot.txt").string(), port, error))
        return false;
    // The same job as the Download program's and corvane-flash's: load, then the transfer alone.
    OsJobObserver quiet;
    COsJob job(
        quiet, [](UINT id) { return DownloadText(id, LANG_ENGLISH); }, LANG_ENGLISH);
    if (!job.Load(OsFilePath())) {
        error = "cannot read " + OsFilePath();
        return false;
    }
    OsJobTarget target;
    target.port = port;
    const OsJobState state = job.RunToDevice(target);
    sim.Stop();
    if (state != OsJobState::Done) {
        error = std::string("the OS transfer ended with ") + OsTransferResultName(job.Outcome().transfer);
        return false;
    }
    return true;
}
