/*
 * Parses the rq700-sim command line. SimArgumentReader walks the arguments, and its CommonOption
 * handles the options shared with other simulators, including step faults checked against
 * kLinkSteps. The four lasting fault forms are handled by a local function that writes into the
 * same options object.
 */
#include "SimOptions.h"

#include <simcommon/SimArguments.h>

#include <string_view>

namespace {

// Block numbers must be positive because 0 means the fault is off. The substr offsets are the
// prefix lengths, 10 for "wrong-ack:" and 11 for "double-ack:".
bool ParseLastingFault(std::string_view text, SimFaults& faults)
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
    return false;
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
    // The lambda holds options by reference, so lasting faults land in the object that is
    // returned.
    const SimFaultSyntax faults{ kLinkSteps,
        [&](std::string_view text) { return ParseLastingFault(text, options.faults); } };
    SimArgumentReader args(argc, argv, error);
    while (args.Next()) {
        bool ok = true;
        // The first unknown or invalid option ends parsing; the reader's Fail puts the message
        // into error.
        if (!args.CommonOption(options, 115200, faults, options.faults.steps, ok))
            ok = args.Fail("unknown option: " + std::string(args.Option()));
        if (!ok)
            return std::nullopt;
    }
    return options;
}
