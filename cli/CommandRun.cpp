/*
 * Runs a command body once, or on one thread per --port, times each run, turns a failure after
 * Ctrl-C into the interrupted code, and reports each run's result as a JSON object or a result
 * line. RunOnce is the step both paths share. RunCommand chooses the single or the parallel path.
 * CombinedExitCode folds the per-port codes into one, and ResultObject builds the final object
 * from the options and the display's RunRecord.
 */
#include "CommandRun.h"

#include "ExitCodes.h"
#include "FileDigest.h"
#include "InterruptWatch.h"
#include "JsonText.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Every code outside the four named ones, such as 1 or any unexpected value, reads as "failed".
const char* ResultText(int exitCode)
{
    switch (exitCode) {
    case kExitDone:
        return "done";
    case kExitUsage:
        return "usage error";
    case kExitRefused:
        return "refused";
    case kExitInterrupted:
        return "interrupted";
    default:
        return "failed";
    }
}

struct RunOutcome {
    int exitCode = kExitFailed;
    double seconds = 0;
};

RunOutcome RunOnce(const CliOptions& options, ProgressDisplay& display, const CommandBody& body)
{
    const auto started = std::chrono::steady_clock::now();
    int code = body(options, display);
    // A run that still succeeded keeps 0 even after a signal; only a failing run is blamed on the
    // interrupt, so a port whose transfer ended cleanly is not reported as cut off.
    if (code != kExitDone && InterruptWatch::Interrupted())
        code = kExitInterrupted;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    return RunOutcome{ code, elapsed.count() };
}

} // namespace

int CombinedExitCode(const std::vector<int>& codes)
{
    // An empty list also counts as all done. Traced: {0, 3, 1} gives 1, {3, 130, 1} gives 130, and
    // {0, 3} gives 3, the first code that is not done.
    if (std::all_of(codes.begin(), codes.end(), [](int code) { return code == kExitDone; }))
        return kExitDone;
    for (int preferred : { static_cast<int>(kExitInterrupted), static_cast<int>(kExitFailed) }) {
        if (std::find(codes.begin(), codes.end(), preferred) != codes.end())
            return preferred;
    }
    for (int code : codes) {
        if (code != kExitDone)
            return code;
    }
    return kExitFailed;
}

std::string ResultObject(const CliOptions& options, const RunRecord& record, int exitCode, double seconds)
{
    JsonObject object;
    object.Add("event", "result").Add("command", options.commandName);
    if (!options.port.empty())
        object.Add("port", options.port);
    if (!options.gateway.empty())
        object.Add("gateway", options.gateway);
    if (!options.host.empty())
        object.Add("host", options.host);
    if (!record.device.empty())
        object.Add("device", record.device);
    else
        object.AddNull("device");
    // Without an operand the file name is empty, so the digest below is empty and sha256 is
    // written as null.
    const std::string& file = options.operands.empty() ? std::string() : options.operands.front();
    object.Add("file", file);
    if (const std::string digest = FileSha256(file); !digest.empty())
        object.Add("sha256", digest);
    else
        object.AddNull("sha256");
    // seconds is the wall time of the whole run as RunOnce measured it; transfer_seconds comes
    // from the display's record.
    object.Add("bytes", record.bytes)
        .Add("seconds", seconds)
        .Add("transfer_seconds", record.seconds)
        .Add("result", exitCode)
        .Add("result_text", ResultText(exitCode));
    return object.Text();
}

int RunCommand(const CliOptions& options, const DisplaySettings& settings, const CommandBody& body)
{
    // Ctrl-C is caught for the whole run; each step's own watch ends its work.
    const InterruptWatch handlers;
    if (options.ports.size() <= 1) {
        ProgressDisplay display(settings);
        const RunOutcome outcome = RunOnce(options, display, body);
        display.JsonLine(ResultObject(options, display.Record(), outcome.exitCode, outcome.seconds));
        return outcome.exitCode;
    }

    const std::size_t count = options.ports.size();
    // Each thread writes only its own slot, so no lock is needed; the join below makes the writes
    // visible before the codes are combined.
    std::vector<int> codes(count, kExitFailed);
    std::vector<std::thread> runs;
    runs.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        runs.emplace_back([&, i] {
            CliOptions own = options;
            own.port = options.ports[i];
            own.ports = { own.port };
            DisplaySettings ownSettings = settings;
            ownSettings.prefix = own.port;
            ProgressDisplay display(ownSettings);
            const RunOutcome outcome = RunOnce(own, display, body);
            codes[i] = outcome.exitCode;
            if (settings.json)
                display.JsonLine(ResultObject(own, display.Record(), outcome.exitCode, outcome.seconds));
            else if (outcome.exitCode == kExitDone)
                display.Note(std::string("result: ") + ResultText(outcome.exitCode));
            else
                display.Error(std::string("result: ") + ResultText(outcome.exitCode) + " (exit "
                    + std::to_string(outcome.exitCode) + ")");
        });
    }
    for (std::thread& run : runs)
        run.join();
    return CombinedExitCode(codes);
}
