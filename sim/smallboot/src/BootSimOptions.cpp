#include <smallboot/BootSimOptions.h>

#include <charconv>
#include <string_view>

namespace smallboot {

namespace {

bool ParseNumber(std::string_view text, std::uint32_t& value)
{
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseFault(std::string_view text, BootFaults& faults)
{
    std::uint32_t record = 0;
    if (text == "silent")
        faults.silent = true;
    else if (text == "wrong-id")
        faults.wrongId = true;
    else if (text == "no-flash-reply")
        faults.noFlashReply = true;
    else if (text == "flash-error")
        faults.flashError = true;
    else if (text.starts_with("nak:") && ParseNumber(text.substr(4), record) && record > 0)
        faults.nakRecord = record;
    else
        return false;
    return true;
}

std::string FamilyNames()
{
    std::string names;
    for (const TargetFamily& family : TargetFamilies())
        names += std::string(names.empty() ? "" : ", ") + family.name;
    return names + " (RQ-CPU601 is None)";
}

}  // namespace

const char* BootSimUsage()
{
    return "usage: smallboot-sim [--target-type None|ZT-PLC|CPU383|LM5R-341|LM5R-342] [--link PATH]\n"
           "                     [--store FILE.hex] [--image FILE] [--report FILE] [--baud-rate-limit[=BAUD]]\n"
           "                     [--fault silent|wrong-id|nak:N|no-flash-reply|flash-error]...\n"
           "                     [--delay MS] [--flash-ms MS] [--busy-ms MS] [--announce-ms MS]\n"
           "Prints the slave device of its pseudo-terminal on the first line, then plays the boot loader\n"
           "of the smaller controllers. After each good flash --store gets the records as Intel HEX text\n"
           "and --image the memory they program (from the lowest address, gaps 0xFF). Times are platform\n"
           "milliseconds; CORVANE_TIME_SCALE shortens them.\n";
}

std::optional<BootSimOptions> ParseBootSimOptions(int argc, const char* const* argv, std::string& error)
{
    BootSimOptions options;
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
        if (arg == "--target-type") {
            std::string name;
            ok = value(name);
            if (ok) {
                options.family = FindTargetFamily(name);
                if (options.family == nullptr) {
                    error = "unknown target type: " + name + "; known: " + FamilyNames();
                    ok = false;
                }
            }
        } else if (arg == "--link") {
            ok = value(options.linkPath);
        } else if (arg == "--store") {
            ok = value(options.storePath);
        } else if (arg == "--image") {
            ok = value(options.imagePath);
        } else if (arg == "--report") {
            ok = value(options.reportPath);
        } else if (arg == "--baud-rate-limit") {
            options.lineBytesPerSecond = 57600 / 10;  // 8N1: ten bits on the line per byte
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
        } else if (arg == "--busy-ms") {
            ok = number(options.busyMs);
        } else if (arg == "--announce-ms") {
            ok = number(options.announceMs);
            if (ok && options.announceMs == 0) {
                error = "--announce-ms must be at least 1";
                ok = false;
            }
        } else {
            error = "unknown option: " + std::string(arg);
            ok = false;
        }
        if (!ok)
            return std::nullopt;
    }
    return options;
}

}  // namespace smallboot
