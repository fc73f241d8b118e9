#include "SimOptions.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

bool ParseNumber(std::string_view text, std::uint32_t& value)
{
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseFault(std::string_view text, SimFaults& faults)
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
    if (text.starts_with("wrong-ack:") && ParseNumber(text.substr(10), block) && block > 0) {
        faults.wrongAckBlock = block;
        return true;
    }
    if (text.starts_with("double-ack:") && ParseNumber(text.substr(11), block) && block > 0) {
        faults.doubleAckBlock = block;
        return true;
    }
    return false;
}

}  // namespace

const char* SimUsage()
{
    return "usage: rq700-sim [--link PATH] [--store FILE] [--report FILE] [--baud-rate-limit[=BAUD]]\n"
           "                 [--fault silent|wrong-ack:N|double-ack:N|no-flash-ack]... [--delay MS] [--flash-ms MS]\n"
           "Prints the slave device of its pseudo-terminal on the first line, then answers as the\n"
           "RQ700 boot loader. CORVANE_TIME_SCALE shortens its waits.\n";
}

std::optional<SimOptions> ParseSimOptions(int argc, const char* const* argv, std::string& error)
{
    SimOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](std::uint32_t& out) {
            std::string text;
            if (!value(text))
                return false;
            if (!ParseNumber(text, out)) {
                error = std::string(arg) + ": not a number: " + text;
                return false;
            }
            return true;
        };
        bool ok = true;
        if (arg == "--link") {
            ok = value(options.linkPath);
        } else if (arg == "--store") {
            ok = value(options.storePath);
        } else if (arg == "--report") {
            ok = value(options.reportPath);
        } else if (arg == "--baud-rate-limit") {
            options.lineBytesPerSecond = 115200 / 10;  // 8N1: ten bits on the line per byte
        } else if (arg.starts_with("--baud-rate-limit=")) {
            std::uint32_t baud = 0;
            ok = ParseNumber(arg.substr(18), baud) && baud >= 10;
            if (!ok)
                error = "bad baud rate: " + std::string(arg.substr(18));
            options.lineBytesPerSecond = baud / 10;
        } else if (arg == "--fault") {
            std::string fault;
            ok = value(fault);
            if (ok && !ParseFault(fault, options.faults)) {
                error = "unknown fault: " + fault;
                ok = false;
            }
        } else if (arg == "--delay") {
            ok = number(options.delayMs);
        } else if (arg == "--flash-ms") {
            ok = number(options.flashMs);
        } else {
            error = "unknown option: " + std::string(arg);
            ok = false;
        }
        if (!ok)
            return std::nullopt;
    }
    return options;
}
