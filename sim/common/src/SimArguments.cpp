/*
 * Reads a simulator's arguments one at a time. Next makes the next argument the current option,
 * and Value and Number consume the argument after it. LineRate and CommonOption recognise the
 * shared options and leave any other option to the simulator. Every failure goes through Fail,
 * which stores the text in the caller's error string and returns false.
 */
#include <simcommon/SimArguments.h>

#include <charconv>

// Accepts digits only: from_chars takes no sign or spaces, a value above 4294967295 is out of
// range, and anything after the digits, as in "12ms", fails the end check.
bool ParseSimNumber(std::string_view text, std::uint32_t& value)
{
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool SimArgumentReader::Next()
{
    // m_index starts at 0 and is raised first, so argv[0], the program name, is never read as an
    // option.
    if (++m_index >= m_argc)
        return false;
    m_option = m_argv[m_index];
    return true;
}

bool SimArgumentReader::Value(std::string& out)
{
    if (m_index + 1 >= m_argc)
        return Fail(std::string(m_option) + " needs a value");
    // The value argument is consumed here, so the following Next moves past it.
    out = m_argv[++m_index];
    return true;
}

bool SimArgumentReader::Number(std::uint32_t& out)
{
    const std::string option(m_option);
    std::string text;
    if (!Value(text))
        return false;
    if (!ParseSimNumber(text, out))
        return Fail(option + ": not a number: " + text);
    return true;
}

bool SimArgumentReader::LineRate(std::uint32_t defaultBaud, std::uint32_t& bytesPerSecond, bool& ok)
{
    constexpr std::string_view kOption = "--baud-rate-limit";
    if (m_option == kOption) {
        // For example, a default of 115200 baud gives 11520 bytes per second.
        bytesPerSecond = defaultBaud / 10; // 8N1: ten bits on the line per byte
        ok = true;
        return true;
    }
    if (!m_option.starts_with(std::string(kOption) + "="))
        return false;
    const std::string_view text = m_option.substr(kOption.size() + 1);
    std::uint32_t baud = 0;
    // The rate must be at least 10 baud so that at least one byte per second results, since 0
    // would mean unpaced. For example, "--baud-rate-limit=9600" gives 960 bytes per second.
    ok = ParseSimNumber(text, baud) && baud >= 10;
    if (!ok)
        Fail("bad baud rate: " + std::string(text));
    bytesPerSecond = baud / 10;
    // Returns true even when the value was bad, because the option was this one; ok carries the
    // failure.
    return true;
}

bool SimArgumentReader::CommonOption(SimCommonOptions& options, std::uint32_t defaultBaud,
    const SimFaultSyntax& faults, StepFaults& stepFaults, bool& ok)
{
    if (LineRate(defaultBaud, options.lineBytesPerSecond, ok))
        return true;
    if (m_option == "--link") {
        ok = Value(options.linkPath);
    } else if (m_option == "--store") {
        ok = Value(options.storePath);
    } else if (m_option == "--report") {
        ok = Value(options.reportPath);
    } else if (m_option == "--delay") {
        ok = Number(options.delayMs);
    } else if (m_option == "--flash-ms") {
        ok = Number(options.flashMs);
    } else if (m_option == "--fault") {
        std::string text;
        ok = Value(text);
        // The simulator's lasting faults are tried first. Only text they refuse is read as
        // STEP[:N]:KIND[:MS], and the parser's reason goes into the error text.
        if (ok && !faults.lasting(text)) {
            std::string why;
            auto step = ParseStepFault(text, faults.steps, why);
            if (step)
                stepFaults.Add(std::move(*step));
            else
                ok = Fail("unknown fault: " + text + " (" + why + ")");
        }
    } else {
        // An option none of these knows returns false with ok untouched, leaving it to the
        // simulator's own options.
        return false;
    }
    return true;
}

bool SimArgumentReader::Fail(std::string text)
{
    m_error = std::move(text);
    return false;
}
