// Reading a simulator's command line: option values, whole decimal numbers and the options that
// every serial simulator takes the same way. Each simulator keeps its own further options and its
// own lasting faults.
#pragma once

#include <simcommon/StepFaults.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// A whole unsigned decimal number and nothing else.
bool ParseSimNumber(std::string_view text, std::uint32_t& value);

// What every serial simulator is told on its command line the same way.
struct SimCommonOptions {
    std::string linkPath; // symlink to the slave device, if given
    std::string storePath; // what a good flash programmed is written here
    std::string reportPath; // the summary line, also printed on stdout
    std::uint32_t lineBytesPerSecond = 0; // 0: as fast as the pseudo-terminal goes
    std::uint32_t delayMs = 0; // before each answer, platform time
    std::uint32_t flashMs = 1000; // erase and programming time
};

// A simulator's own steps and lasting faults, for "--fault".
struct SimFaultSyntax {
    std::span<const std::string_view> steps; // what "STEP[:N]:KIND[:MS]" may name
    // Takes one of the simulator's lasting faults ("silent", "wrong-ack:N", ...); false when the
    // text is none of them.
    std::function<bool(std::string_view text)> lasting;
};

class SimArgumentReader {
public:
    SimArgumentReader(int argc, const char* const* argv, std::string& error)
        : m_argc(argc)
        , m_argv(argv)
        , m_error(error)
    {
    }

    // Moves to the next option; false when none is left.
    bool Next();
    std::string_view Option() const { return m_option; }

    // The option's value (the next argument); false with an error text when it is missing.
    bool Value(std::string& out);
    // The option's value as a number; false with an error text when it is missing or not one.
    bool Number(std::uint32_t& out);
    // "--baud-rate-limit" (the simulator's own rate) or "--baud-rate-limit=BAUD": paces the line
    // at ten bits a byte. Returns whether the option was this one; `ok` tells whether it was valid.
    bool LineRate(std::uint32_t defaultBaud, std::uint32_t& bytesPerSecond, bool& ok);
    // --link, --store, --report, --delay, --flash-ms, the line rate at defaultBaud and --fault
    // (a lasting fault of the simulator's, else a step fault into stepFaults). Returns whether the
    // option was one of these; `ok` tells whether it was valid.
    bool CommonOption(SimCommonOptions& options, std::uint32_t defaultBaud, const SimFaultSyntax& faults,
        StepFaults& stepFaults, bool& ok);
    // Ends parsing with an error text.
    bool Fail(std::string text);

private:
    int m_argc;
    const char* const* m_argv;
    std::string& m_error;
    int m_index = 0;
    std::string_view m_option;
};
