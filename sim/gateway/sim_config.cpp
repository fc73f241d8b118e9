// Option parsing of the gateway service simulator.
#include "sim_config.h"

#include <fstream>
#include <sstream>

namespace gatewaysim {

namespace {

// Parameter ids and types of a device entry that the download tools look up.
constexpr std::uint32_t kPortParameterId = 1000;
// Each device attribute becomes a parameter record with one of these id/type pairs: port= gives
// 1000/15 and tcp= gives 1001/10.
constexpr std::uint32_t kPortParameterType = 15;
constexpr std::uint32_t kTcpParameterId = 1001;
constexpr std::uint32_t kTcpParameterType = 10;
// Size of the all-zero HWIdent.bin used when no file was given, and the size a file of 20 bytes or
// fewer is grown to before byte 20 is set.
constexpr std::size_t kHwIdentSize = 128;

// Base 0 accepts decimal, 0x-prefixed hex and 0-prefixed octal, and the whole text must be
// consumed. "0x10" gives 16, while "10k" stops after two characters and fails; so does "08", which
// is read as octal "0". Empty or overlong text throws, and the throw is caught here as a failure.
bool ParseNumber(const std::string& text, unsigned long limit, unsigned long& value)
{
    try {
        std::size_t used = 0;
        value = std::stoul(text, &used, 0);
        // The value is written even when false is returned; callers use it only after true.
        return used == text.size() && value <= limit;
    } catch (...) {
        return false;
    }
}

// The file is read whole in binary. An empty file still returns true with no bytes, and
// ParseOptions later replaces an empty identification with the default zeros.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Each line holds one option name without the dashes, optionally followed by its value. Blank
// lines and lines starting with # are skipped. The collected list goes through ParseOptions into
// the same config, so it adds to or overrides what came before.
bool ParseConfigFile(const std::string& path, SimConfig& config, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read config file " + path;
        return false;
    }
    std::vector<std::string> args;
    std::string line;
    while (std::getline(in, line)) {
        // Trimming \r as well lets CRLF files parse the same as LF files.
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const std::size_t end = line.find_last_not_of(" \t\r");
        // For example, "  port 8080\r" trims to "port 8080" and becomes the arguments "--port" and
        // "8080".
        line = line.substr(start, end - start + 1);
        const std::size_t space = line.find_first_of(" \t");
        args.push_back("--" + line.substr(0, space));
        // A line with only a name becomes a flag. Otherwise the value is everything after the
        // first run of blanks, inner spaces kept: "info-line Build 12 ok" gives the value "Build
        // 12 ok".
        if (space != std::string::npos)
            args.push_back(line.substr(line.find_first_not_of(" \t", space)));
    }
    // byte20 is local to each ParseOptions call, so a hwident-byte20 in the file is applied when
    // the file's options end. A later --hwident-file on the command line then replaces those
    // bytes.
    return ParseOptions(args, config, error);
}

} // namespace

std::string Usage()
{
    return "usage: gateway-sim [options]\n"
           "  --port N                listen on port N (default: a free port)\n"
           "  --device DEVICE         add a device: NAME[,flags=N][,port=COM1][,tcp=ADDRESS] (repeatable)\n"
           "  --hwident-byte20 N      identification byte 20 of HWIdent.bin (default 0)\n"
           "  --hwident-file PATH     contents of HWIdent.bin\n"
           "  --no-hwident            the controller has no HWIdent.bin\n"
           "  --refuse-login          login result 0\n"
           "  --fail-logout           logout result 0\n"
           "  --boot-loader           every channel fails right after it opened\n"
           "  --drop-at STEP          drop the connection on request STEP (login, logout, stop, start,\n"
           "                          reset-origin, or a service code such as 0x31)\n"
           "  --mute-at STEP          never answer request STEP (named as for --drop-at); the\n"
           "                          connection stays open\n"
           "  --step-fault FAULT      STEP:KIND[=MS][@N]: at the first (or Nth) request of STEP (named as\n"
           "                          for --drop-at; the update command is \"sysupdate\") mute (no answer), "
           "wrong (operation refused or status\n"
           "                          byte inverted), double (the answer twice at once), drop, or\n"
           "                          slow=MS (the answer waits MS ms); once per run (repeatable)\n"
           "  --slow-ms N             wait N ms before every reply\n"
           "  --record PATH           append every request to PATH\n"
           "  --sessions PATH         append \"session opened\" and \"session closed\" to PATH for every\n"
           "                          gateway connection (channels are not sessions)\n"
           "  --target-type TEXT      processor type in the device information (default: the device name)\n"
           "  --os-version TEXT       operating-system version in the device information\n"
           "  --serial-number TEXT    serial number in the device information\n"
           "  --hardware-version TEXT hardware version in the device information\n"
           "  --info-line TEXT        a further device-information line (repeatable)\n"
           "  --halted                the controller starts in HALT (fonts and texts need HALT)\n"
           "  --no-card               no memory card is plugged in\n"
           "  --card-free N           free memory-card bytes (default 16 MiB)\n"
           "  --card-dir DIR          store arrived card files under DIR/DEVICE/\n"
           "  --text-limit N          largest text database accepted (default 65535)\n"
           "  --fault FAULT           SERVICE:KIND[=VALUE][@BLOCK]; SERVICE info, update, card, font\n"
           "                          or text; KIND error=STATUS (font, text: error code), drop, or\n"
           "                          slow=MS; @BLOCK limits it to one block (repeatable)\n"
           "  --serial-boot-loader COMMAND\n"
           "                          after \"sysupdate\" start COMMAND (for example \"smallboot-sim\n"
           "                          --target-type None\") as the boot loader; it gets \"--link PORT\"\n"
           "                          when the device's port is an absolute path\n"
           "  --config PATH           read options from PATH, one per line without the dashes\n"
           "  --version               print the version\n";
}

// The first comma-separated part is the name; the rest are key=value attributes. For example,
// "PLC1,flags=0x3,port=COM1" gives name PLC1, flags 3 and the parameter {1000, 15, "COM1"}. A
// repeated port= adds another parameter rather than replacing the first.
bool ParseDevice(const std::string& text, gateway::wire::DeviceRecord& device, std::string& error)
{
    std::stringstream in(text);
    std::string part;
    // The record is reset first, so nothing from an earlier device carries over.
    device = {};
    bool first = true;
    while (std::getline(in, part, ',')) {
        if (first) {
            device.name = part;
            first = false;
            continue;
        }
        const std::size_t eq = part.find('=');
        const std::string key = part.substr(0, eq);
        // A part without '=' gets an empty value, which fails every branch below and ends as a bad
        // attribute.
        const std::string value = eq == std::string::npos ? "" : part.substr(eq + 1);
        unsigned long number = 0;
        if (key == "flags" && ParseNumber(value, 0xFFFFFFFF, number))
            device.flags = static_cast<std::uint32_t>(number);
        else if (key == "port" && !value.empty())
            device.parameters.push_back({ kPortParameterId, kPortParameterType, value });
        else if (key == "tcp" && !value.empty())
            device.parameters.push_back({ kTcpParameterId, kTcpParameterType, value });
        else {
            error = "bad device attribute \"" + part + "\" in \"" + text + "\"";
            return false;
        }
    }
    // Both an empty text (getline yields no parts) and a leading comma, as in ",port=COM1", leave
    // the name empty.
    if (device.name.empty()) {
        error = "device without a name: \"" + text + "\"";
        return false;
    }
    return true;
}

// For example, "card:error=5@3" gives service Card, block 3, kind Error and value 5.
// "font:error=0x1234" is accepted, while "card:error=300" is not.
bool ParseFault(const std::string& text, ServiceFault& fault, std::string& error)
{
    static const std::pair<const char*, FaultService> services[] = { { "info", FaultService::Info },
        { "update", FaultService::Update }, { "card", FaultService::Card }, { "font", FaultService::Font },
        { "text", FaultService::Text } };
    fault = {};
    // The message is set up front, so every early false return carries it; it is cleared only on
    // success.
    error = "bad fault \"" + text + "\" (SERVICE:KIND[=VALUE][@BLOCK])";
    // The service is the text before the first colon, matched exactly against the table above.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string service = text.substr(0, colon);
    bool known = false;
    for (const auto& [name, value] : services) {
        if (service == name) {
            fault.service = value;
            known = true;
        }
    }
    if (!known)
        return false;
    std::string rest = text.substr(colon + 1);
    unsigned long number = 0;
    if (const std::size_t at = rest.find('@'); at != std::string::npos) {
        // Block 0 is rejected; without an '@' the block keeps its reset value.
        if (!ParseNumber(rest.substr(at + 1), 65535, number) || number == 0)
            return false;
        fault.block = static_cast<unsigned>(number);
        rest.resize(at);
    }
    const std::size_t eq = rest.find('=');
    const std::string kind = rest.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : rest.substr(eq + 1);
    // Drop takes no value, so "drop=1" fails.
    if (kind == "drop" && eq == std::string::npos) {
        fault.kind = FaultKind::Drop;
    } else if (kind == "error" && ParseNumber(value, 0xFFFF, number) && number != 0) {
        fault.kind = FaultKind::Error;
        fault.value = static_cast<std::uint32_t>(number);
        // The card and device-information replies carry an 8-bit status.
        const bool codeService = fault.service == FaultService::Font || fault.service == FaultService::Text;
        if (!codeService && number > 255)
            return false;
    } else if (kind == "slow" && ParseNumber(value, 600000, number)) {
        fault.kind = FaultKind::Slow;
        fault.value = static_cast<std::uint32_t>(number);
    } else {
        return false;
    }
    error.clear();
    return true;
}

// The split happens at the last colon, so a step name may itself contain colons; the step text is
// not checked against known steps here. For example, "0x31:slow=200@2" gives step "0x31",
// occurrence 2, kind Slow and a delay of 200 ms.
bool ParseStepFault(const std::string& text, StepFault& fault, std::string& error)
{
    static const std::pair<const char*, StepFaultKind> kinds[] = { { "mute", StepFaultKind::Mute },
        { "wrong", StepFaultKind::Wrong }, { "double", StepFaultKind::Double },
        { "drop", StepFaultKind::Drop }, { "slow", StepFaultKind::Slow } };
    fault = {};
    error = "bad step fault \"" + text + "\" (STEP:KIND[=MS][@N])";
    const std::size_t colon = text.rfind(':');
    // A colon in the first position would leave the step empty.
    if (colon == std::string::npos || colon == 0)
        return false;
    fault.step = text.substr(0, colon);
    std::string rest = text.substr(colon + 1);
    unsigned long number = 0;
    if (const std::size_t at = rest.find('@'); at != std::string::npos) {
        if (!ParseNumber(rest.substr(at + 1), 65535, number) || number == 0)
            return false;
        // Without an '@' the occurrence keeps its reset value of zero from fault = {}.
        fault.occurrence = static_cast<unsigned>(number);
        rest.resize(at);
    }
    const std::size_t eq = rest.find('=');
    const std::string kind = rest.substr(0, eq);
    bool known = false;
    for (const auto& [name, value] : kinds) {
        if (kind == name) {
            fault.kind = value;
            known = true;
        }
    }
    // Only a slow answer takes a delay, and it needs one.
    const bool slow = fault.kind == StepFaultKind::Slow;
    // Mute, wrong, double and drop must have no '=', and slow must have one. So "drop=5" and a
    // bare "slow" are both rejected, as is any unknown kind.
    if (!known || slow != (eq != std::string::npos))
        return false;
    if (slow) {
        if (!ParseNumber(rest.substr(eq + 1), 600000, number))
            return false;
        fault.delayMs = static_cast<unsigned>(number);
    }
    error.clear();
    return true;
}

// Arguments are consumed in order: scalar options overwrite earlier values, and repeatable ones
// append. Parsing stops at the first failure, with error describing it.
bool ParseOptions(const std::vector<std::string>& args, SimConfig& config, std::string& error)
{
    int byte20 = -1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // The next argument is taken as the value even if it looks like an option: "--record
        // --halted" records to a file named "--halted".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = option + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        unsigned long number = 0;
        if (option == "--port") {
            if (!value(v) || !ParseNumber(v, 65535, number)) {
                // A message already set by the value lambda ("needs a value") is kept; otherwise
                // the number is reported as bad.
                error = error.empty() ? "bad port \"" + v + "\"" : error;
                return false;
            }
            config.port = static_cast<std::uint16_t>(number);
        } else if (option == "--device") {
            gateway::wire::DeviceRecord device;
            if (!value(v) || !ParseDevice(v, device, error))
                return false;
            config.devices.push_back(device);
        } else if (option == "--hwident-byte20") {
            if (!value(v) || !ParseNumber(v, 255, number)) {
                error = error.empty() ? "bad identification byte \"" + v + "\"" : error;
                return false;
            }
            byte20 = static_cast<int>(number);
        } else if (option == "--hwident-file") {
            if (!value(v))
                return false;
            if (!ReadFileBytes(v, config.hwIdent)) {
                error = "cannot read " + v;
                return false;
            }
        } else if (option == "--no-hwident") {
            config.hwIdentPresent = false;
        } else if (option == "--refuse-login") {
            config.refuseLogin = true;
        } else if (option == "--fail-logout") {
            config.failLogout = true;
        } else if (option == "--boot-loader") {
            config.bootLoader = true;
        } else if (option == "--drop-at" || option == "--mute-at") {
            if (!value(v))
                return false;
            const StepFaultKind kind = option == "--drop-at" ? StepFaultKind::Drop : StepFaultKind::Mute;
            // Unlike --step-fault, the step text is taken as written, without splitting at colons.
            config.stepFaults.push_back({ v, kind, 0, 0 });
        } else if (option == "--step-fault") {
            StepFault fault;
            if (!value(v) || !ParseStepFault(v, fault, error))
                return false;
            config.stepFaults.push_back(fault);
        } else if (option == "--slow-ms") {
            if (!value(v) || !ParseNumber(v, 600000, number)) {
                error = error.empty() ? "bad delay \"" + v + "\"" : error;
                return false;
            }
            config.slowMs = static_cast<unsigned>(number);
        } else if (option == "--record") {
            // The value goes straight into the config field; when it is missing, the field is left
            // untouched.
            if (!value(config.recordPath))
                return false;
        } else if (option == "--sessions") {
            if (!value(config.sessionsPath))
                return false;
        } else if (option == "--target-type") {
            if (!value(config.info.targetType))
                return false;
        } else if (option == "--os-version") {
            if (!value(config.info.osVersion))
                return false;
        } else if (option == "--serial-number") {
            if (!value(config.info.serialNumber))
                return false;
        } else if (option == "--hardware-version") {
            if (!value(config.info.hardwareVersion))
                return false;
        } else if (option == "--info-line") {
            if (!value(v))
                return false;
            config.info.extraLines.push_back(v);
        } else if (option == "--halted") {
            config.halted = true;
        } else if (option == "--no-card") {
            config.cardPresent = false;
        } else if (option == "--card-free") {
            if (!value(v) || !ParseNumber(v, 0xFFFFFFFFul, number)) {
                error = error.empty() ? "bad card space \"" + v + "\"" : error;
                return false;
            }
            config.cardFree = number;
        } else if (option == "--card-dir") {
            if (!value(config.cardDir))
                return false;
        } else if (option == "--text-limit") {
            if (!value(v) || !ParseNumber(v, 0xFFFFFFFFul, number)) {
                error = error.empty() ? "bad text limit \"" + v + "\"" : error;
                return false;
            }
            config.textLimit = static_cast<std::uint32_t>(number);
        } else if (option == "--fault") {
            ServiceFault fault;
            if (!value(v) || !ParseFault(v, fault, error))
                return false;
            config.faults.push_back(fault);
        } else if (option == "--serial-boot-loader") {
            if (!value(config.serialBootLoader))
                return false;
        } else if (option == "--config") {
            // The file's options apply at this point, so options after --config on the command
            // line override them.
            if (!value(v) || !ParseConfigFile(v, config, error))
                return false;
        } else {
            // Any argument that is not a known option, including a stray value, ends parsing.
            error = "unknown option \"" + option + "\"";
            return false;
        }
    }
    // With no identification file, or an empty one, the identification becomes 128 zero bytes.
    if (config.hwIdent.empty())
        config.hwIdent.assign(kHwIdentSize, 0);
    // The byte is set after all options are read, so its order relative to --hwident-file does not
    // matter. A 10-byte file is first grown to 128 bytes, while a 21-byte file keeps its size and
    // has its last byte replaced.
    if (byte20 >= 0) {
        if (config.hwIdent.size() <= 20)
            config.hwIdent.resize(kHwIdentSize, 0);
        config.hwIdent[20] = static_cast<std::uint8_t>(byte20);
    }
    return true;
}

} // namespace gatewaysim
