// Command line of rq700-sim: where to publish the port, what to keep, how fast and how faulty.
#pragma once

#include <simcommon/SimArguments.h>
#include <simcommon/StepFaults.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The steps of the download link that "--fault STEP[:N]:KIND[:MS]" can name; "block" counts the
// data blocks after the header from 1.
inline constexpr std::array<std::string_view, 5> kLinkSteps{ "connect", "header", "block", "flash",
    "disconnect" };

struct SimFaults {
    bool silent = false; // reads everything, never answers
    unsigned wrongAckBlock = 0; // data block (1-based, header not counted) answered with a wrong byte
    unsigned doubleAckBlock = 0; // data block answered with two bytes in one write
    bool noFlashAck = false; // flashes but never acknowledges the flash command
    StepFaults steps{}; // one fault each, at the step and occurrence named
};

// storePath gets the inflated image after a good flash.
struct SimOptions : SimCommonOptions {
    SimFaults faults;
};

// Parses argv; on error returns nullopt and puts a message for the user into error.
std::optional<SimOptions> ParseSimOptions(int argc, const char* const* argv, std::string& error);
const char* SimUsage();
