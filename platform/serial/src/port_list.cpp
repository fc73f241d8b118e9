// The serial devices in /dev with what /sys says about them, and where the port names lead.
// Paths in the results are as the user sees them ("/dev/ttyUSB0"); only the look-ups go below
// the root, so a fixture tree behaves like the real one.
#include <platform/serial.h>
#include <platform/serial_ports.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kAlwaysListedPorts = 4;
constexpr const char* kFamilies[] = { "ttyS", "ttyUSB", "ttyACM" };

// "/dev/ttyS0" -> root/dev/ttyS0.
fs::path Below(const fs::path& root, const fs::path& userPath)
{
    return root / userPath.relative_path();
}

// root/dev/ttyS0 -> "/dev/ttyS0"; a path outside root (a link that leaves it) stays as it is.
std::string AsSeenByUser(const fs::path& root, const fs::path& path)
{
    const fs::path relative = path.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
        return path.string();
    return (fs::path("/") / relative).string();
}

// The file's first line, without surrounding blanks; empty when it cannot be read. A USB
// device names itself: control bytes in its names become '?' so that they cannot steer a
// terminal, and a name ends at kMaxTextLength.
std::string FirstLine(const fs::path& path)
{
    constexpr std::size_t kMaxTextLength = 256;
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    line.resize(std::min(line.size(), kMaxTextLength));
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return line;
}

std::optional<fs::path> Resolved(const fs::path& path)
{
    std::error_code error;
    fs::path target = fs::canonical(path, error);
    if (error)
        return std::nullopt;
    return target;
}

// "ttyUSB12" -> family index and number; none for other names.
std::optional<std::pair<std::size_t, long>> FamilyAndNumber(const std::string& name)
{
    for (std::size_t family = 0; family < std::size(kFamilies); ++family) {
        const std::string prefix = kFamilies[family];
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0
            || name.size() > prefix.size() + 6)
            continue;
        const std::string digits = name.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        return std::make_pair(family, std::stol(digits));
    }
    return std::nullopt;
}

// The kernel makes ttyS nodes for ports that may not exist; "type" 0 is a port without a UART.
// Where the kernel shows no type, a device behind the port is what counts.
bool HasUart(const fs::path& root, const std::string& name)
{
    const fs::path tty = root / "sys/class/tty" / name;
    const std::string type = FirstLine(tty / "type");
    if (!type.empty())
        return type != "0";
    std::error_code error;
    return fs::exists(tty / "device", error);
}

bool IsListed(const fs::path& root, const std::string& name)
{
    const auto family = FamilyAndNumber(name);
    if (!family)
        return false;
    return family->first != 0 || HasUart(root, name);
}

// The USB device (the folder with idVendor) that the tty's device belongs to, walking up the
// device tree; none for a device that is not on USB.
std::optional<fs::path> UsbDeviceOf(const fs::path& root, const fs::path& device)
{
    const fs::path top = root / "sys";
    for (fs::path folder = device; folder != top && folder != folder.parent_path();
         folder = folder.parent_path()) {
        std::error_code error;
        if (fs::exists(folder / "idVendor", error) && fs::exists(folder / "idProduct", error))
            return folder;
    }
    return std::nullopt;
}

// The driver of the device or, where the serial core puts its own controller and port layers
// (bus "serial-base") in between, of the hardware device above them.
std::string DriverOf(const fs::path& root, const fs::path& device)
{
    const fs::path top = root / "sys";
    for (fs::path folder = device; folder != top && folder != folder.parent_path();
         folder = folder.parent_path()) {
        const auto driver = Resolved(folder / "driver");
        if (!driver)
            continue;
        if (driver->parent_path().parent_path().filename() != "serial-base")
            return driver->filename().string();
    }
    return {};
}

void ReadSysfs(const fs::path& root, const std::string& name, SerialDeviceInfo& info)
{
    const auto device = Resolved(root / "sys/class/tty" / name / "device");
    if (!device)
        return;
    info.driver = DriverOf(root, *device);
    if (const auto usb = UsbDeviceOf(root, *device)) {
        info.vendorId = FirstLine(*usb / "idVendor");
        info.productId = FirstLine(*usb / "idProduct");
        info.manufacturer = FirstLine(*usb / "manufacturer");
        info.product = FirstLine(*usb / "product");
    }
}

// The names in /dev/serial/by-id that lead to node (a real path below root).
std::vector<std::string> ByIdNames(const fs::path& root, const fs::path& node)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root / "dev/serial/by-id", error)) {
        const auto target = Resolved(entry.path());
        if (target && *target == node)
            names.push_back(AsSeenByUser(root, entry.path()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string PortsFileForUser()
{
    std::string file = SerialPortsFile();
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        const std::string prefix = std::string(home) + "/";
        if (file.compare(0, prefix.size(), prefix) == 0)
            file = "~/" + file.substr(prefix.size());
    }
    return file.empty() ? "the ports file" : file;
}

// A device that no port name opens yet, by the name that survives replugging; when every
// device is taken, the name the next USB adapter would get.
std::string ExampleDevice(const std::vector<SerialDeviceInfo>& devices)
{
    for (const SerialDeviceInfo& device : devices) {
        if (device.portNames.empty())
            return device.byIdNames.empty() ? device.path : device.byIdNames.front();
    }
    for (int number = 0;; ++number) {
        std::string path = "/dev/ttyUSB" + std::to_string(number);
        if (std::none_of(
                devices.begin(), devices.end(), [&](const SerialDeviceInfo& d) { return d.path == path; }))
            return path;
    }
}

// COM1 to COM4, which the windows offer, and any other that the ports file or an environment
// variable maps.
std::set<int> ListedPortNumbers()
{
    std::set<int> numbers;
    for (int number = 1; number <= kAlwaysListedPorts; ++number)
        numbers.insert(number);
    for (const std::string& name : SerialPortsFileNames())
        numbers.insert(std::stoi(name.substr(3)));
    // CORVANE_COM7=... -> "COM7"; SerialDevicePath knows which names are port names.
    constexpr std::string_view kVariablePrefix = "CORVANE_";
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text = *variable;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos || text.substr(0, kVariablePrefix.size()) != kVariablePrefix)
            continue;
        const std::string name(text.substr(kVariablePrefix.size(), equals - kVariablePrefix.size()));
        if (name.compare(0, 3, "COM") == 0 && !SerialDevicePath(name).empty())
            numbers.insert(std::stoi(name.substr(3)));
    }
    return numbers;
}

} // namespace

fs::path SerialDeviceRoot()
{
    const char* root = std::getenv("CORVANE_DEVICE_ROOT");
    return root != nullptr && root[0] == '/' ? fs::path(root) : fs::path("/");
}

std::vector<SerialDeviceInfo> ListSerialDevices(
    const fs::path& givenRoot, const std::vector<SerialPortMapping>& mappings)
{
    const fs::path root = Resolved(givenRoot).value_or(givenRoot);
    std::vector<std::pair<std::pair<std::size_t, long>, std::string>> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root / "dev", error)) {
        const std::string name = entry.path().filename().string();
        if (IsListed(root, name))
            found.emplace_back(*FamilyAndNumber(name), name);
    }
    std::sort(found.begin(), found.end());

    std::vector<SerialDeviceInfo> devices;
    for (const auto& [order, name] : found) {
        SerialDeviceInfo info;
        info.path = "/dev/" + name;
        const fs::path node = root / "dev" / name;
        info.byIdNames = ByIdNames(root, Resolved(node).value_or(node));
        ReadSysfs(root, name, info);
        for (const SerialPortMapping& mapping : mappings) {
            if (mapping.state == SerialPortState::Present && mapping.node == info.path)
                info.portNames.push_back(mapping.portName);
        }
        devices.push_back(std::move(info));
    }
    return devices;
}

std::vector<SerialPortMapping> ListPortMappings(const fs::path& givenRoot)
{
    const fs::path root = Resolved(givenRoot).value_or(givenRoot);
    std::vector<SerialPortMapping> mappings;
    for (const int number : ListedPortNumbers()) {
        SerialPortMapping mapping;
        mapping.portName = "COM" + std::to_string(number);
        mapping.device = SerialDevicePath(mapping.portName);
        const std::string variable = "CORVANE_" + mapping.portName;
        if (const char* value = std::getenv(variable.c_str()); value != nullptr && value[0] == '/')
            mapping.setBy = variable;
        else if (mapping.device != "/dev/ttyS" + std::to_string(number - 1))
            mapping.setBy = "ports file";
        else
            mapping.setBy = "default";

        if (const auto node = Resolved(Below(root, mapping.device))) {
            mapping.node = AsSeenByUser(root, *node);
            const std::string name = node->filename().string();
            const auto family = FamilyAndNumber(name);
            const bool onBoard = family && family->first == 0 && node->parent_path() == root / "dev";
            mapping.state
                = onBoard && !HasUart(root, name) ? SerialPortState::NoHardware : SerialPortState::Present;
            if (mapping.state != SerialPortState::Present)
                mapping.node.clear();
        }
        mappings.push_back(std::move(mapping));
    }
    return mappings;
}

std::string PortMappingLine(const SerialPortMapping& mapping, const std::vector<SerialDeviceInfo>& devices)
{
    return mapping.portName + "=" + ExampleDevice(devices);
}

std::string PortMappingHint(const SerialPortMapping& mapping, const std::vector<SerialDeviceInfo>& devices)
{
    if (mapping.state == SerialPortState::Present)
        return {};
    return "map it with the line " + PortMappingLine(mapping, devices) + " in " + PortsFileForUser()
        + " or the environment variable CORVANE_" + mapping.portName;
}

std::string PortMappingLabel(const SerialPortMapping& mapping, const std::vector<SerialDeviceInfo>& devices)
{
    std::string label = mapping.portName + "  ";
    if (mapping.state == SerialPortState::Present) {
        label += mapping.node;
        for (const SerialDeviceInfo& device : devices) {
            if (device.path == mapping.node && !device.product.empty())
                label += " (" + device.product + ")";
        }
        return label;
    }
    label += mapping.state == SerialPortState::NoHardware ? "no port at " : "no ";
    return label + mapping.device + ": add " + PortMappingLine(mapping, devices) + " to "
        + PortsFileForUser();
}
