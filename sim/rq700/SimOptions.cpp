#include "SimOptions.h"

#include <simcommon/SimArguments.h>

#include <string_view>

namespace {

bool ParseFault(std::string_view text, SimFaults& faults, std::string& error)
{
    std::uint32_t block = 0;
    if (text == "silent") {
        faults.silent = true;
        return true;
    }
    if (text == "no-flash-ack") {
        faults.noFlashAck = true;
        return true;
    }
    if (text.starts_with("wrong-ack:") && ParseSimNumber(text.substr(10), block) && block > 0) {
        faults.wrongAckBlock = block;
        return true;
    }
    if (text.starts_with("double-ack:") && ParseSimNumber(text.substr(11), block) && block > 0) {
        faults.doubleAckBlock = block;
        return true;
    }
    auto step = ParseStepFault(text, kLinkSteps, error);
    if (step)
        faults.steps.Add(std::move(*step));
    return step.has_value();
}

} // namespace

const char* SimUsage()
{
    return "usage: rq700-sim [--link PATH] [--store FILE] [--report FILE] [--baud-rate-limit[=BAUD]]\n"
           "                 [--fault silent|wrong-ack:N|double-ack:N|no-flash-ack|STEP[:N]:KIND[:MS]]...\n"
           "                 [--delay MS] [--flash-ms MS]\n"
           "Prints the slave device of its pseudo-terminal on the first line, then answers as the\n"
           "RQ700 boot loader. CORVANE_TIME_SCALE shortens its waits. --version prints the version.\n"
           "STEP[:N]:KIND[:MS] happens once, at the N-th (default first) frame of a step: connect, header,\n"
           "block (data blocks from 1), flash or disconnect. KIND: silence (no answer from there on),\n"
           "wrong (a negative answer), double (the answer twice in one write), drop (closes the line and\n"
           "removes --link, after MS if given, and ends), slow:MS (the answer MS later).\n";
}

std::optional<SimOptions> ParseSimOptions(int argc, const char* const* argv, std::string& error)
{
    SimOptions options;
    SimArgumentReader args(argc, argv, error);
    while (args.Next()) {
        const std::string_view arg = args.Option();
        bool ok = true;
        if (args.LineRate(115200, options.lineBytesPerSecond, ok)) {
        } else if (arg == "--link") {
            ok = args.Value(options.linkPath);
        } else if (arg == "--store") {
            ok = args.Value(options.storePath);
        } else if (arg == "--report") {
            ok = args.Value(options.reportPath);
        } else if (arg == "--fault") {
            std::string fault;
            std::string why;
            ok = args.Value(fault)
                && (ParseFault(fault, options.faults, why)
                    || args.Fail("unknown fault: " + fault + " (" + why + ")"));
        } else if (arg == "--delay") {
            ok = args.Number(options.delayMs);
        } else if (arg == "--flash-ms") {
            ok = args.Number(options.flashMs);
        } else {
            ok = args.Fail("unknown option: " + std::string(arg));
        }
        if (!ok)
            return std::nullopt;
    }
    return options;
}
