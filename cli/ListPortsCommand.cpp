// list-ports: the serial devices of this machine and where the port names (COM1 ...) lead,
// so that a user can tell which adapter to name before a download.
#include "Commands.h"
#include "JsonText.h"

#include <platform/serial.h>
#include <platform/serial_ports.h>

#include <initializer_list>

namespace {

// Gives the lowercase word used for the JSON "state" member; a value outside the three listed
// states gives an empty string.
const char* StateName(SerialPortState state)
{
    switch (state) {
    case SerialPortState::Present:
        return "present";
    case SerialPortState::Missing:
        return "missing";
    case SerialPortState::NoHardware:
        return "no-hardware";
    }
    return "";
}

// The items that are not empty, with separator between them.
std::string Joined(const std::vector<std::string>& items, const char* separator)
{
    // Skipping empty items keeps a missing value from leaving a stray separator: {"", "FT232R"}
    // with " " gives "FT232R", and {"A", "", "B"} with ", " gives "A, B".
    std::string text;
    for (const std::string& item : items) {
        if (!item.empty())
            text += (text.empty() ? "" : separator) + item;
    }
    return text;
}

// Holds a reference to the caller's vector, so a JsonList is only usable while that vector lives;
// WithLists consumes it within the same call.
struct JsonList {
    std::string_view key;
    const std::vector<std::string>& items;
};

// object followed by members that are lists of strings, which the flat builder does not make.
std::string WithLists(const JsonObject& object, std::initializer_list<JsonList> lists)
{
    std::string text = object.Text();
    // Drops the closing brace that Text() appends, so the lists can go inside the same object
    // before it is closed again.
    text.pop_back();
    for (const JsonList& list : lists) {
        std::string members;
        for (const std::string& item : list.items)
            members += (members.empty() ? "" : ",") + JsonString(item);
        // A comma goes in only when something precedes it, since a size of 1 means just "{". Each
        // earlier list adds to the size, so a second list always gets its comma, and an empty list
        // still appears as "key":[].
        text += (text.size() > 1 ? "," : "") + JsonString(list.key) + ":[" + members + "]";
    }
    return text + "}";
}

// A head line with the path, the joined manufacturer and product, and the port names that open it.
// Indented lines follow for each by-id name, the USB ids and the driver, each only when present,
// e.g. "/dev/ttyUSB0  FTDI FT232R  opened by COM1, COM3".
std::string DeviceBlock(const SerialDeviceInfo& device)
{
    std::string text = device.path;
    if (const std::string name = Joined({ device.manufacturer, device.product }, " "); !name.empty())
        text += "  " + name;
    if (!device.portNames.empty())
        text += "  opened by " + Joined(device.portNames, ", ");
    for (const std::string& byId : device.byIdNames)
        text += "\n    by-id:  " + byId;
    if (!device.vendorId.empty())
        text += "\n    USB:    " + device.vendorId + ":" + device.productId;
    if (!device.driver.empty())
        text += "\n    driver: " + device.driver;
    return text;
}

std::string MappingLine(const SerialPortMapping& mapping, const std::vector<SerialDeviceInfo>& devices)
{
    std::string text = mapping.portName + "  " + mapping.device;
    // The resolved node is shown only for a present port whose node differs from the configured
    // device, e.g. a link that resolves elsewhere.
    if (mapping.state == SerialPortState::Present && mapping.node != mapping.device)
        text += " -> " + mapping.node;
    text += "  (" + mapping.setBy + ")";
    // Missing and no-hardware ports get a reason and a hint built from the device list; a present
    // port ends after the setter in parentheses.
    if (mapping.state == SerialPortState::Missing)
        text += ": no such device; " + PortMappingHint(mapping, devices);
    else if (mapping.state == SerialPortState::NoHardware)
        text += ": no UART behind this port; " + PortMappingHint(mapping, devices);
    return text;
}

// Every string member is written even when empty, as "", followed by the by_id and port_names
// arrays.
std::string DeviceObject(const SerialDeviceInfo& device)
{
    JsonObject object;
    object.Add("event", "device")
        .Add("path", device.path)
        .Add("vendor_id", device.vendorId)
        .Add("product_id", device.productId)
        .Add("manufacturer", device.manufacturer)
        .Add("product", device.product)
        .Add("driver", device.driver);
    return WithLists(object, { { "by_id", device.byIdNames }, { "port_names", device.portNames } });
}

std::string MappingObject(const SerialPortMapping& mapping, const std::vector<SerialDeviceInfo>& devices)
{
    JsonObject object;
    object.Add("event", "port-name")
        .Add("name", mapping.portName)
        .Add("device", mapping.device)
        .Add("set_by", mapping.setBy)
        .Add("state", StateName(mapping.state))
        .Add("node", mapping.node);
    // The mapping line to use and the ports file appear only for ports that are not present.
    if (mapping.state != SerialPortState::Present)
        object.Add("map_with", PortMappingLine(mapping, devices)).Add("ports_file", SerialPortsFile());
    return object.Text();
}

} // namespace

// Reads the device root once and passes it to both lookups; the mappings are read before the
// devices and handed to them. Both output forms return 0, including when nothing is found.
int RunListPorts(const CliOptions& options, ProgressDisplay& display)
{
    const auto root = SerialDeviceRoot();
    const auto mappings = ListPortMappings(root);
    const auto devices = ListSerialDevices(root, mappings);
    // In JSON mode every device line comes first, then every port-name line, with no summary line.
    if (options.json) {
        for (const SerialDeviceInfo& device : devices)
            display.JsonLine(DeviceObject(device));
        for (const SerialPortMapping& mapping : mappings)
            display.JsonLine(MappingObject(mapping, devices));
        return 0;
    }
    if (devices.empty())
        display.Report("No serial devices found.");
    for (const SerialDeviceInfo& device : devices)
        display.Report(DeviceBlock(device));
    // The "Port names:" heading is printed even when there are no mappings.
    std::string table = "\nPort names:";
    for (const SerialPortMapping& mapping : mappings)
        table += "\n  " + MappingLine(mapping, devices);
    display.Report(table);
    return 0;
}
