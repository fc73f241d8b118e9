// Reading a simulator's command line: option values, whole decimal numbers and the line-rate
// option that every serial simulator takes. Each simulator keeps its own options and faults.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A whole unsigned decimal number and nothing else.
bool ParseSimNumber(std::string_view text, std::uint32_t& value);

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
    // Ends parsing with an error text.
    bool Fail(std::string text);

private:
    int m_argc;
    const char* const* m_argv;
    std::string& m_error;
    int m_index = 0;
    std::string_view m_option;
};
