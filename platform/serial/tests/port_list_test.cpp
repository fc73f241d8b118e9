// The serial devices and port names read from a fixture of /dev and /sys.
#include "device_tree.h"
#include "scoped_environment.h"

#include <platform/serial.h>
#include <platform/serial_ports.h>

#include <gtest/gtest.h>
#include <testsupport/TempFolder.h>

#include <fstream>

namespace {

constexpr char kAdapterById[] = "usb-FTDI_FT232R_USB_UART_A10KZ3XB-if00-port0";

// A machine with one real on-board port (ttyS1, below the serial core's layers), placeholders for absent ones
// (ttyS0 the kernel knows to have no UART, ttyS2 with no kernel entry at all), a real ttyS10 that must sort
// after ttyS1, a USB serial adapter and a USB modem-class device.
class PortList : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_environment.Set("XDG_CONFIG_HOME", m_folder.Path().string());
        for (int i = 1; i <= 4; ++i)
            m_environment.Unset("CORVANE_COM" + std::to_string(i));

        for (const char* node :
            { "ttyS0", "ttyS1", "ttyS2", "ttyS10", "ttyUSB0", "ttyACM0", "tty0", "ttyUSBx" })
            m_tree.AddNode(node);
        m_tree.AddTty("ttyS0", "platform/serial8250", "serial8250", "0");
        // The serial core's own layers (controller, port) lie between the tty and the hardware.
        m_tree.AddTty("ttyS1", "pnp0/00:05/00:05:0/00:05:0.0", "", "4");
        m_tree.BindDriver("pnp0/00:05/00:05:0/00:05:0.0", "serial-base", "port");
        m_tree.BindDriver("pnp0/00:05/00:05:0", "serial-base", "ctrl");
        m_tree.BindDriver("pnp0/00:05", "pnp", "serial");
        m_tree.AddTty("ttyS10", "pci0000:00/0000:00:16.3", "", "");
        m_tree.AddUsbDevice("pci0000:00/usb1/1-2", "0403", "6001", "FTDI", "FT232R USB UART");
        m_tree.AddTty("ttyUSB0", "pci0000:00/usb1/1-2/1-2:1.0/ttyUSB0", "ftdi_sio");
        m_tree.AddById(kAdapterById, "ttyUSB0");
        // A device's own names are untrusted: no terminal control bytes come through.
        m_tree.AddUsbDevice("pci0000:00/usb1/1-3", "2341", "0043", "Ard\x1b[2Juino", "Uno\r\nR3\n");
        m_tree.AddTty("ttyACM0", "pci0000:00/usb1/1-3/1-3:1.0", "cdc_acm");
    }

    void WritePortsFile(const std::string& text) const
    {
        std::filesystem::create_directories(m_folder.Path() / "corvane");
        std::ofstream(m_folder.Path() / "corvane" / "ports") << text;
    }

    testsupport::TempFolder m_folder{ "corvane-port-list" };
    DeviceTree m_tree{ m_folder.Path() / "root" };
    ScopedEnvironment m_environment;
};

TEST_F(PortList, ListsRealPortsAndUsbDevicesWithWhatTheKernelKnows)
{
    struct Expected {
        const char* path;
        std::vector<std::string> byId;
        const char* vendorId;
        const char* productId;
        const char* manufacturer;
        const char* product;
        const char* driver;
    };
    const Expected expected[] = {
        { "/dev/ttyS1", {}, "", "", "", "", "serial" },
        { "/dev/ttyS10", {}, "", "", "", "", "" },
        { "/dev/ttyUSB0", { std::string("/dev/serial/by-id/") + kAdapterById }, "0403", "6001", "FTDI",
            "FT232R USB UART", "ftdi_sio" },
        { "/dev/ttyACM0", {}, "2341", "0043", "Ard?[2Juino", "Uno", "cdc_acm" },
    };
    const auto devices = ListSerialDevices(m_tree.Root());
    ASSERT_EQ(devices.size(), std::size(expected));
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const SerialDeviceInfo& device = devices[i];
        const Expected& want = expected[i];
        EXPECT_EQ(device.path, want.path);
        EXPECT_EQ(device.byIdNames, want.byId) << want.path;
        EXPECT_EQ(device.vendorId, want.vendorId) << want.path;
        EXPECT_EQ(device.productId, want.productId) << want.path;
        EXPECT_EQ(device.manufacturer, want.manufacturer) << want.path;
        EXPECT_EQ(device.product, want.product) << want.path;
        EXPECT_EQ(device.driver, want.driver) << want.path;
        EXPECT_TRUE(device.portNames.empty()) << want.path;
    }
}

TEST_F(PortList, NoDeviceFolderMeansNoDevices)
{
    EXPECT_TRUE(ListSerialDevices(m_folder.Path() / "nowhere").empty());
}

TEST_F(PortList, PortNamesLeadToTheirDevicesOrSayTheyLeadNowhere)
{
    WritePortsFile(std::string("COM3=/dev/serial/by-id/") + kAdapterById + "\nCOM4=/dev/ttyUSB7\n");
    m_environment.Set("CORVANE_COM2", "/dev/ttyACM0");

    struct Expected {
        const char* portName;
        std::string device;
        const char* setBy;
        SerialPortState state;
        const char* node;
    };
    const Expected expected[] = {
        { "COM1", "/dev/ttyS0", "default", SerialPortState::NoHardware, "" },
        { "COM2", "/dev/ttyACM0", "CORVANE_COM2", SerialPortState::Present, "/dev/ttyACM0" },
        { "COM3", std::string("/dev/serial/by-id/") + kAdapterById, "ports file", SerialPortState::Present,
            "/dev/ttyUSB0" },
        { "COM4", "/dev/ttyUSB7", "ports file", SerialPortState::Missing, "" },
    };
    const auto mappings = ListPortMappings(m_tree.Root());
    ASSERT_EQ(mappings.size(), std::size(expected));
    for (std::size_t i = 0; i < mappings.size(); ++i) {
        const Expected& want = expected[i];
        EXPECT_EQ(mappings[i].portName, want.portName);
        EXPECT_EQ(mappings[i].device, want.device) << want.portName;
        EXPECT_EQ(mappings[i].setBy, want.setBy) << want.portName;
        EXPECT_EQ(mappings[i].state, want.state) << want.portName;
        EXPECT_EQ(mappings[i].node, want.node) << want.portName;
    }

    // Each device knows the names that open it; the real ttyS1 has none since COM2 went elsewhere.
    const auto devices = ListSerialDevices(m_tree.Root(), mappings);
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[0].portNames, std::vector<std::string>{});
    EXPECT_EQ(devices[2].portNames, std::vector<std::string>{ "COM3" });
    EXPECT_EQ(devices[3].portNames, std::vector<std::string>{ "COM2" });

    // An unmapped name is told how to map it, to a device that no name opens yet.
    const std::string hint = PortMappingHint(mappings[3], devices);
    EXPECT_NE(hint.find("COM4=/dev/ttyS1"), std::string::npos) << hint;
    EXPECT_NE(hint.find(SerialPortsFile()), std::string::npos) << hint;
    EXPECT_NE(hint.find("CORVANE_COM4"), std::string::npos) << hint;
    EXPECT_EQ(PortMappingHint(mappings[1], devices), "");

    const char* labels[] = {
        "COM1  no port at /dev/ttyS0: add COM1=/dev/ttyS1 to ",
        "COM2  /dev/ttyACM0",
        "COM3  /dev/ttyUSB0 (FT232R USB UART)",
        "COM4  no /dev/ttyUSB7: add COM4=/dev/ttyS1 to ",
    };
    for (std::size_t i = 0; i < mappings.size(); ++i)
        EXPECT_EQ(PortMappingLabel(mappings[i], devices).rfind(labels[i], 0), 0u)
            << PortMappingLabel(mappings[i], devices);
}

TEST_F(PortList, ExampleDeviceIsTheStableNameOfAnUnusedAdapter)
{
    // Only the adapter is free: the hint names it by the name that survives replugging.
    m_environment.Set("CORVANE_COM1", "/dev/ttyS1");
    m_environment.Set("CORVANE_COM2", "/dev/ttyS10");
    m_environment.Set("CORVANE_COM3", "/dev/ttyACM0");
    m_environment.Set("CORVANE_COM4", "/dev/ttyUSB3");
    const auto mappings = ListPortMappings(m_tree.Root());
    const auto devices = ListSerialDevices(m_tree.Root(), mappings);
    EXPECT_EQ(PortMappingLine(mappings[3], devices), std::string("COM4=/dev/serial/by-id/") + kAdapterById);

    // With every device taken, the example is the name the next adapter would get.
    m_environment.Set("CORVANE_COM4", std::string("/dev/serial/by-id/") + kAdapterById);
    const auto allTaken = ListPortMappings(m_tree.Root());
    EXPECT_EQ(PortMappingLine(allTaken[3], ListSerialDevices(m_tree.Root(), allTaken)), "COM4=/dev/ttyUSB1");
}

TEST_F(PortList, NamesBeyondCom4AreListedWhenASettingMapsThem)
{
    m_environment.Set("CORVANE_COM12", "/dev/ttyS10");
    WritePortsFile("com7=/dev/ttyUSB0\n");
    std::vector<std::string> names;
    for (const SerialPortMapping& mapping : ListPortMappings(m_tree.Root()))
        names.push_back(mapping.portName + "=" + mapping.node);
    const std::vector<std::string> expected{ "COM1=", "COM2=/dev/ttyS1",
        "COM3=", "COM4=", "COM7=/dev/ttyUSB0", "COM12=/dev/ttyS10" };
    EXPECT_EQ(names, expected);
}

} // namespace
