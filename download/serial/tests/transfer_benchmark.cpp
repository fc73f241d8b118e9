// Prints how fast the serial OS transfer moves records to a smallboot-sim process: once as fast
// as the pseudo-terminal goes (the transfer's own cost per record) and once at the 57600 baud
// line rate (what a user waits). Not a test: it prints figures and always exits 0 unless the
// transfer itself fails.
#include "OsTransfer.h"
#include "os_fixture.h"

#include <testsupport/ChildProcess.h>

#include <platform/base.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class Timing : public OsTransferObserver {
public:
    void OnPhase(OsTransferPhase phase) override
    {
        if (phase == OsTransferPhase::SendingRecords)
            start = Clock::now();
        if (phase == OsTransferPhase::Flashing)
            end = Clock::now();
    }
    void OnProgress(const OsTransferProgress& progress) override { last = progress; }

    Clock::time_point start;
    Clock::time_point end;
    OsTransferProgress last;
};

bool Measure(const char* name, const std::string& simulator, const std::vector<std::string>& args,
    unsigned records, double timeScale)
{
    SetTimeScale(timeScale);
    testsupport::ChildProcess sim;
    std::string port;
    std::string error;
    const std::string report = "/tmp/os-transfer-bench-" + std::to_string(::getpid()) + ".txt";
    if (!testsupport::StartSimulator(sim, simulator, args, GetTimeScale(), report, port, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    Timing timing;
    COsTransfer transfer(timing);
    transfer.SetPortName(port);
    OsFixture files;
    const OsTransferResult result
        = transfer.RunTransfer(files.Load(JoinCrLf(DataLines(records))), OsTargetType::None);
    std::remove(report.c_str());
    if (result != OsTransferResult::Succeeded) {
        std::fprintf(stderr, "%s: transfer ended with %s\n", name, OsTransferResultName(result));
        return false;
    }
    const double seconds = std::chrono::duration<double>(timing.end - timing.start).count();
    std::printf("%-22s %6u records %8llu bytes %8.3f s %9.0f records/s %9.0f bytes/s %7.1f us/record\n", name,
        timing.last.recordsSent, timing.last.bytesSent, seconds, timing.last.recordsSent / seconds,
        static_cast<double>(timing.last.bytesSent) / seconds, seconds * 1e6 / timing.last.recordsSent);
    return true;
}

} // namespace

int main()
{
    const std::string simulator = testsupport::ProgramInBinDir("smallboot-sim", CORVANE_BUILD_BIN_DIR);
    if (!testsupport::IsExecutable(simulator)) {
        std::fprintf(
            stderr, "smallboot-sim not found at \"%s\"; build the smallboot-sim target\n", simulator.c_str());
        return 1;
    }
    // Unpaced, the record phase costs what the transfer and the pseudo-terminal cost, so the
    // waits around it may be shortened. The paced line needs real time: the simulator's pacing
    // follows the time scale too.
    bool ok = Measure("unpaced pseudo-terminal", simulator, {}, 4000, 0.01);
    // 21-byte records and a 1-byte answer at 5760 bytes/s: about 3.8 ms per record.
    ok = Measure("57600 baud line", simulator, { "--baud-rate-limit" }, 400, 1.0) && ok;
    return ok ? 0 : 1;
}
