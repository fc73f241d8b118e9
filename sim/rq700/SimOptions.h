// Command line of rq700-sim: where to publish the port, what to keep, how fast and how faulty.
#pragma once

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

struct SimOptions {
    std::string linkPath; // symlink to the slave device, if given
    std::string storePath; // the inflated image is written here after a good flash
    std::string reportPath; // the summary line is written here as well as to stdout
    std::uint32_t lineBytesPerSecond = 0; // 0: as fast as the pseudo-terminal goes
    std::uint32_t delayMs = 0; // before each answer, platform time
    std::uint32_t flashMs = 1000; // simulated erase and programming time
    SimFaults faults;
};

// Parses argv; on error returns nullopt and puts a message for the user into error.
std::optional<SimOptions> ParseSimOptions(int argc, const char* const* argv, std::string& error);
const char* SimUsage();
