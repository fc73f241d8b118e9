// Prints how long a memory-card session takes through a running gateway-sim and how fast the
// card file goes once the controller is ready: whole session, card phase, bytes per second.
// Usage: download_session_card_bench [size-bytes] [time-scale]; gateway-sim is taken from
// CORVANE_BIN_DIR or from this program's folder.
#include "ControllerSession.h"
#include "SessionNotifySink.h"
#include "gateway_sim_process.h"

#include <platform/base.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Keeps only what the timing needs: when the card phase first began, when the session finished,
// the last byte count and how many progress reports came.
class TimingObserver : public SessionObserver {
public:
    void OnPhase(SessionPhase phase) override
    {
        std::lock_guard guard(lock);
        // Only the first CardTransfer phase sets the start, so a repeated phase report does not
        // move the start of the measured card phase.
        if (phase == SessionPhase::CardTransfer && cardStart == Clock::time_point{})
            cardStart = Clock::now();
    }
    void OnProgress(const SessionProgress& p) override
    {
        std::lock_guard guard(lock);
        ++progressReports;
        bytesSent = p.bytesSent;
    }
    void OnFinished(const SessionOutcome& o) override
    {
        std::lock_guard guard(lock);
        end = Clock::now();
        result = o.result;
    }

    std::mutex lock;
    Clock::time_point cardStart{};
    Clock::time_point end{};
    unsigned progressReports = 0;
    DWORD bytesSent = 0;
    SessionResult result = SessionResult::Aborted;
};

} // namespace

int main(int argc, char** argv)
{
    // The defaults are 4 MiB (4 << 20 bytes) and scale 0.05. Text that does not parse gives 0 from
    // strtoul or atof and lands in the usage message.
    const std::size_t size = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 4u << 20;
    const double scale = argc > 2 ? std::atof(argv[2]) : 0.05;
    if (size == 0 || scale <= 0) {
        std::fprintf(stderr, "usage: %s [size-bytes] [time-scale]\n", argv[0]);
        return 2;
    }
    SetTimeScale(scale);
    // Set before the simulator starts, so gateway-sim runs on the same time scale as this process.
    setenv("CORVANE_TIME_SCALE", std::to_string(scale).c_str(), 1);
    const std::filesystem::path dir
        = std::filesystem::temp_directory_path() / ("session_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string cardFile = (dir / "rqcpu601.osx").string();
    {
        // The inner scope closes the stream, so the whole file is on disk before the session reads
        // it.
        std::ofstream out(cardFile, std::ios::binary);
        for (std::size_t i = 0; i < size; ++i)
            out.put(static_cast<char>(i * 31));
    }

    GatewaySimProcess sim({ "--device", "RQ-CPU601,flags=4,port=COM2", "--card-dir", (dir / "card").string(),
        "--card-free", std::to_string(size * 2) });
    if (!sim.Running()) {
        std::fprintf(stderr, "%s\n", sim.Problem().c_str());
        return 1;
    }
    CControllerSession session;
    SessionNotifySink sink(session);
    session.Selection().parameters = sim.Parameters();
    TimingObserver observer;
    SessionRequest request;
    request.mode = SessionMode::MemoryCard;
    request.window = sink.Window();
    request.targetTypeText = "RQ-CPU601";
    request.cardFilePath = cardFile;

    // Timing starts before Start, so the whole-session figure includes login, device information
    // and everything before the card phase.
    const Clock::time_point start = Clock::now();
    if (!session.Start(request, observer) || !session.Wait(600000)) {
        std::fprintf(stderr, "the session did not run to its end\n");
        return 1;
    }
    std::filesystem::remove_all(dir);
    std::lock_guard guard(observer.lock);
    const double wholeMs = std::chrono::duration<double, std::milli>(observer.end - start).count();
    const double cardMs
        = std::chrono::duration<double, std::milli>(observer.end - observer.cardStart).count();
    std::printf("card session: %zu bytes, time scale %.3f, result %s\n", size, scale,
        observer.result == SessionResult::CardStored ? "stored" : "FAILED");
    // Real time divided by the scale gives platform time: 500 ms real at scale 0.05 is 10000 ms.
    std::printf("  whole session  %9.1f ms real (%.0f ms platform)\n", wholeMs, wholeMs / scale);
    // Throughput is bytesSent in KiB over the card phase in seconds. For example, 4096 KiB in 2000
    // ms gives 2048 KiB/s; a card phase of 0 ms prints 0 rather than dividing by zero.
    std::printf("  card phase     %9.1f ms real, %.0f KiB/s, %u progress reports\n", cardMs,
        cardMs > 0 ? static_cast<double>(observer.bytesSent) / 1024.0 / (cardMs / 1000.0) : 0.0,
        observer.progressReports);
    // The exit code is 0 only when the card was stored. result starts as Aborted, so a session
    // that never reported an outcome also fails.
    return observer.result == SessionResult::CardStored ? 0 : 1;
}
