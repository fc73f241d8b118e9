// Command line of smallboot-sim: which loader it plays, where it publishes the port, what it
// keeps, how fast and how faulty it is.
#pragma once

#include <smallboot/BootProtocol.h>

#include <simcommon/SimArguments.h>
#include <simcommon/StepFaults.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace smallboot {

// The steps of the transfer that "--fault STEP[:N]:KIND[:MS]" can name: the identification, the
// start byte, the records of a session (from 1), the flash result and the busy bytes of a flash
// (from 1; the second is the first the PC's wait loop reads).
inline constexpr std::array<std::string_view, 5> kTransferSteps{ "id", "start", "record", "flash", "busy" };

struct BootFaults {
    bool silent = false; // reads everything, never sends a byte
    bool wrongId = false; // announces another family's identification
    unsigned nakRecord = 0; // record (1-based, counted from the start byte) answered wrongly
    bool noFlashReply = false; // programs the flash but never says so
    bool flashError = false; // programs the flash and reports a failure
    unsigned busyStop = 0; // typed loaders: only this many busy bytes, then silence until the result
    StepFaults steps{}; // one fault each, at the step and occurrence named
};

// storePath gets the received records as Intel HEX text after each good flash.
struct BootSimOptions : SimCommonOptions {
    const TargetFamily* family = &TargetFamilies()[0];
    std::string imagePath; // the records as a memory image (gaps 0xFF), after each good flash
    std::uint32_t busyMs = 2000; // busy byte interval while programming (typed loaders)
    std::uint32_t announceMs = 1000; // identification repeat while waiting for the start byte
    BootFaults faults;
};

// Parses argv; on error returns nullopt and puts a message for the user into error.
std::optional<BootSimOptions> ParseBootSimOptions(int argc, const char* const* argv, std::string& error);
const char* BootSimUsage();

} // namespace smallboot
