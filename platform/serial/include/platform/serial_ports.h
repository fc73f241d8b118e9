// Which serial devices this machine has and which port name ("COM1" ...) opens which of them:
// what "list-ports" prints and what the port lists of the windows show. Read from the device
// folder (/dev) and the kernel's device tree (/sys); nothing here opens a port.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// One serial device: an on-board UART (/dev/ttyS*) that the kernel found hardware for, a USB
// serial adapter (/dev/ttyUSB*) or a USB modem-class device (/dev/ttyACM*).
struct SerialDeviceInfo {
    std::string path; // "/dev/ttyUSB0"
    std::vector<std::string> byIdNames; // "/dev/serial/by-id/usb-...": names that stay when replugged
    std::string vendorId; // USB ids as the kernel shows them ("0403"); empty when not a USB device
    std::string productId;
    std::string manufacturer; // as the USB device names itself; empty when it does not
    std::string product;
    std::string driver; // "ftdi_sio", "cdc_acm", "serial8250", ...; empty when unknown
    std::vector<std::string> portNames; // the port names that open this device ("COM3")
};

// Where a port name leads.
enum class SerialPortState {
    Present, // the device exists
    Missing, // there is no such device
    NoHardware, // an on-board port node without a UART behind it
};

struct SerialPortMapping {
    std::string portName; // "COM1"
    std::string device; // what the name opens: "/dev/ttyS0", "/dev/serial/by-id/..."
    std::string setBy; // "default", "ports file" or the environment variable ("CORVANE_COM1")
    SerialPortState state = SerialPortState::Missing;
    std::string node; // the device node that `device` leads to; empty unless Present
};

// The folder that stands for "/" when looking for devices: $CORVANE_DEVICE_ROOT (tests build a
// fixture tree with dev/ and sys/ there), else "/".
std::filesystem::path SerialDeviceRoot();

// The serial devices below root, in name order (ttyS2 before ttyS10). An on-board port counts
// when the kernel knows a UART type for it (its "type" is not 0), or, where the kernel shows no
// type, when it has a device behind it: the kernel makes ttyS nodes for ports that may not exist.
// portNames holds the port names of `mappings` that lead to each device.
std::vector<SerialDeviceInfo> ListSerialDevices(
    const std::filesystem::path& root, const std::vector<SerialPortMapping>& mappings = {});

// COM1 to COM4 and any other port name that the ports file or a CORVANE_COMn variable maps, in
// number order: what each opens, who said so, and whether that device is there.
std::vector<SerialPortMapping> ListPortMappings(const std::filesystem::path& root);

// For a port name whose device is not there: how to map it ("COM2=/dev/ttyUSB0 in
// ~/.config/corvane/ports, or CORVANE_COM2"). The example device is the first listed device that
// no port name opens yet, by its by-id name where it has one, else the name the next USB adapter
// would get. Empty for a present port.
std::string PortMappingHint(const SerialPortMapping& mapping, const std::vector<SerialDeviceInfo>& devices);
// The ports-file line that maps the port to the example device: "COM2=/dev/ttyUSB0".
std::string PortMappingLine(const SerialPortMapping& mapping, const std::vector<SerialDeviceInfo>& devices);

// "COM1  /dev/ttyS0", "COM3  /dev/ttyUSB0 (FT232R USB UART)", "COM2  no device (/dev/ttyS1)":
// one line for a port list.
std::string PortMappingLabel(const SerialPortMapping& mapping, const std::vector<SerialDeviceInfo>& devices);
