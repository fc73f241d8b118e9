// Port names to device paths: "COMn" through the per-user setting, device paths as they are.
#include <platform/base.h>
#include <platform/serial.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

namespace {

// "COM3" -> 3; anything else (also "COM0", "COM03", "COMx") -> none.
std::optional<int> PortNumber(std::string_view name)
{
    constexpr std::string_view kDevicePrefix = "\\\\.\\"; // the Windows device namespace
    if (name.substr(0, kDevicePrefix.size()) == kDevicePrefix)
        name.remove_prefix(kDevicePrefix.size());
    if (name.size() < 4 || name.size() > 6 || !StartsWithNoCase(name, "COM") || name[3] == '0')
        return std::nullopt;
    int number = 0;
    for (char c : name.substr(3)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number > 255)
        return std::nullopt;
    return number;
}

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string PortsFilePath()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return std::string(config) + "/corvane/ports";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::string(home) + "/.config/corvane/ports";
    return {};
}

// Calls use(name, device) for each "COMn=/dev/..." line of the ports file, in file order, with
// the name as written and the device path.
template <typename Use> void ForEachPortsFileLine(Use use)
{
    const std::string path = PortsFilePath();
    if (path.empty())
        return;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const std::string_view text = Trimmed(line);
        if (text.empty() || text[0] == '#')
            continue;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view value = Trimmed(text.substr(equals + 1));
        if (!value.empty() && value[0] == '/')
            use(Trimmed(text.substr(0, equals)), value);
    }
}

// The device of a "COMn=/dev/..." line of the ports file; the last matching line wins.
std::optional<std::string> ConfiguredDevice(std::string_view portKey)
{
    std::optional<std::string> device;
    ForEachPortsFileLine([&](std::string_view name, std::string_view value) {
        if (EqualsNoCase(name, portKey))
            device = std::string(value);
    });
    return device;
}

} // namespace

std::string SerialDevicePath(const std::string& portName)
{
    if (!portName.empty() && portName[0] == '/')
        return portName;
    const auto number = PortNumber(portName);
    if (!number)
        return {};
    const std::string key = "COM" + std::to_string(*number);
    if (const char* env = std::getenv(("CORVANE_" + key).c_str()); env != nullptr && env[0] == '/')
        return env;
    if (auto configured = ConfiguredDevice(key))
        return *configured;
    return "/dev/ttyS" + std::to_string(*number - 1);
}

std::string SerialPortsFile()
{
    return PortsFilePath();
}

std::vector<std::string> SerialPortsFileNames()
{
    std::vector<std::string> names;
    ForEachPortsFileLine([&](std::string_view name, std::string_view) {
        if (const auto number = PortNumber(name))
            names.push_back("COM" + std::to_string(*number));
    });
    return names;
}
