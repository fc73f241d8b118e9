/*
 * Turns the simulator's command line into BootSimOptions. ParseBootSimOptions walks the arguments
 * with SimArgumentReader and offers each one to CommonOption first, which handles the options all
 * simulators share. Only if CommonOption does not take it does the loader try its own options:
 * --target-type, --image, --busy-ms and --announce-ms. Fault arguments go through a SimFaultSyntax
 * that knows the transfer steps and is given ParseLastingFault for the faults that hold for the
 * whole run. BootSimUsage supplies the help text, and FamilyNames builds the list of known target
 * types for the error on an unknown one.
 */
#include <smallboot/BootSimOptions.h>

#include <simcommon/SimArguments.h>

#include <string_view>

namespace smallboot {

namespace {

// Returns true and sets one flag or count in faults when text names a lasting fault, and returns
// false otherwise so the caller can reject it. The counted forms need a positive number after the
// prefix: "nak:3" sets nakRecord to 3, while "nak:0" or "nak:x" match no branch and return false
// with faults untouched.
bool ParseLastingFault(std::string_view text, BootFaults& faults)
{
    // The substr offsets 4 and 10 are the lengths of the prefixes "nak:" and "busy-stop:", so only
    // the number is handed to ParseSimNumber.
    std::uint32_t record = 0;
    if (text == "silent")
        faults.silent = true;
    else if (text == "wrong-id")
        faults.wrongId = true;
    else if (text == "no-flash-reply")
        faults.noFlashReply = true;
    else if (text == "flash-error")
        faults.flashError = true;
    else if (text.starts_with("nak:") && ParseSimNumber(text.substr(4), record) && record > 0)
        faults.nakRecord = record;
    else if (text.starts_with("busy-stop:") && ParseSimNumber(text.substr(10), record) && record > 0)
        faults.busyStop = record;
    else
        return false;
    return true;
}

// Joins the names of all target families as "A, B, C" and adds the note that RQ-CPU601 goes under
// None, for the error on an unknown --target-type.
std::string FamilyNames()
{
    std::string names;
    for (const TargetFamily& family : TargetFamilies())
        names += std::string(names.empty() ? "" : ", ") + family.name;
    return names + " (RQ-CPU601 is None)";
}

} // namespace

const char* BootSimUsage()
{
    return "usage: smallboot-sim [--target-type None|ZT-PLC|CPU383|LM5R-341|LM5R-342] [--link PATH]\n"
           "                     [--store FILE.hex] [--image FILE] [--report FILE] "
           "[--baud-rate-limit[=BAUD]]\n"
           "                     [--fault silent|wrong-id|nak:N|no-flash-reply|flash-error|busy-stop:N|\n"
           "                              STEP[:N]:KIND[:MS]]...\n"
           "                     [--delay MS] [--flash-ms MS] [--busy-ms MS] [--announce-ms MS]\n"
           "Prints the slave device of its pseudo-terminal on the first line, then plays the boot loader\n"
           "of the smaller controllers. After each good flash --store gets the records as Intel HEX text\n"
           "and --image the memory they program (from the lowest address, gaps 0xFF). busy-stop:N sends\n"
           "only the first N busy bytes of a flash and then nothing until the result. Times are platform\n"
           "milliseconds; CORVANE_TIME_SCALE shortens them. --version prints the version.\n"
           "STEP[:N]:KIND[:MS] happens once, at the N-th (default first) time of a step: id (announcement),\n"
           "start (start byte), record (of a session), flash (the result) or busy (busy byte of a flash).\n"
           "KIND: silence (nothing sent from there on), wrong (a wrong byte; after the start byte the\n"
           "identification), double (the answer twice in one write), drop (closes the line and removes\n"
           "--link, after MS if given, and ends), slow:MS (the answer MS after the step began: the record\n"
           "or start byte came, the end record came for flash, the busy byte before for busy).\n";
}

// Returns the options, or nullopt with error set on the first bad argument; no later argument is
// then read. Anything not given keeps the initial value of BootSimOptions.
std::optional<BootSimOptions> ParseBootSimOptions(int argc, const char* const* argv, std::string& error)
{
    BootSimOptions options;
    // The lambda captures options by reference, so lasting faults it parses land in the same
    // object that is returned.
    const SimFaultSyntax faults{ kTransferSteps,
        [&](std::string_view text) { return ParseLastingFault(text, options.faults); } };
    SimArgumentReader args(argc, argv, error);
    while (args.Next()) {
        const std::string_view arg = args.Option();
        bool ok = true;
        // CommonOption gets the first pick and fills the step fault list; ok is passed by
        // reference so it can report a failure, and the empty branch means there is nothing left
        // to do here.
        if (args.CommonOption(options, 57600, faults, options.faults.steps, ok)) {
        } else if (arg == "--target-type") {
            std::string name;
            ok = args.Value(name);
            if (ok) {
                // FindTargetFamily gives nullptr for an unknown name; the protocol tests show that
                // matching ignores case.
                options.family = FindTargetFamily(name);
                if (options.family == nullptr)
                    ok = args.Fail("unknown target type: " + name + "; known: " + FamilyNames());
            }
        } else if (arg == "--image") {
            ok = args.Value(options.imagePath);
        } else if (arg == "--busy-ms") {
            ok = args.Number(options.busyMs);
        } else if (arg == "--announce-ms") {
            ok = args.Number(options.announceMs);
            // A zero announcement period is refused here, while --busy-ms accepts any number.
            if (ok && options.announceMs == 0)
                ok = args.Fail("--announce-ms must be at least 1");
        } else {
            // Any argument that no branch above takes ends the parse.
            ok = args.Fail("unknown option: " + std::string(arg));
        }
        if (!ok)
            return std::nullopt;
    }
    return options;
}

} // namespace smallboot
