// corvane-flash list-ports on a fixture of /dev and /sys: what a user reads and the JSON lines a
// production-line script reads.
#include "CliProcess.h"
#include "JsonText.h"
#include "device_tree.h"
#include "scoped_environment.h"

#include <platform/serial.h>

#include <sstream>

namespace {

// The adapter's by-id name: the fixture links it to ttyUSB0, and the ports file maps COM3 to that
// link.
constexpr char kAdapterById[] = "usb-FTDI_FT232R_USB_UART_A10KZ3XB-if00-port0";

// One USB serial adapter, one real on-board port and a placeholder for an absent one; COM3 is
// set to the adapter's by-id name, COM4 to an adapter that is not plugged in.
class ListPorts : public CliProcess {
protected:
    // The config home points at the test directory, so the ports file is read from
    // dir/corvane/ports. The device root points at the fixture tree. CORVANE_COM1 to CORVANE_COM4
    // are unset, so no variable overrides the file or the defaults.
    void SetUp() override
    {
        CliProcess::SetUp();
        m_environment.Set("XDG_CONFIG_HOME", dir.string());
        m_environment.Set("CORVANE_DEVICE_ROOT", m_tree.Root().string());
        for (int i = 1; i <= 4; ++i)
            m_environment.Unset("CORVANE_COM" + std::to_string(i));
    }

    // Gives ttyS0, ttyS1 and ttyUSB0 device nodes. ttyS0 and ttyS1 get different drivers and sysfs
    // paths, and ttyUSB0 sits under a USB device with vendor 0403 and product 6001. Without this
    // call the tree stays empty.
    void BuildMachine() const
    {
        for (const char* node : { "ttyS0", "ttyS1", "ttyUSB0" })
            m_tree.AddNode(node);
        m_tree.AddTty("ttyS0", "pnp0/00:04", "serial", "4");
        m_tree.AddTty("ttyS1", "platform/serial8250", "serial8250", "0");
        m_tree.AddUsbDevice("pci0000:00/usb1/1-2", "0403", "6001", "FTDI", "FT232R USB UART");
        m_tree.AddTty("ttyUSB0", "pci0000:00/usb1/1-2/1-2:1.0/ttyUSB0", "ftdi_sio");
        m_tree.AddById(kAdapterById, "ttyUSB0");
        fs::create_directories(dir / "corvane");
        // COM3 goes through the by-id link, and COM4 goes to a node the tree does not have.
        std::ofstream(dir / "corvane" / "ports")
            << "COM3=/dev/serial/by-id/" << kAdapterById << "\nCOM4=/dev/ttyUSB7\n";
    }

    DeviceTree m_tree{ dir / "root" };
    ScopedEnvironment m_environment;
};

TEST_F(ListPorts, ShowsEachDeviceAndWhereEachPortNameLeads)
{
    BuildMachine();
    const RunResult result = Run({ "list-ports" });
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string byId = std::string("/dev/serial/by-id/") + kAdapterById;
    // Each device block names the port names that open it. COM1 and COM2 fall back to ttyS0 and
    // ttyS1. COM2's hint suggests ttyUSB1, as does COM4's, while the empty tree below suggests
    // ttyUSB0 for COM1. COM4 leads to no node.
    const std::string expected[] = {
        "/dev/ttyS0  opened by COM1\n    driver: serial\n",
        "/dev/ttyUSB0  FTDI FT232R USB UART  opened by COM3\n    by-id:  " + byId
            + "\n    USB:    0403:6001\n    driver: ftdi_sio\n",
        "  COM1  /dev/ttyS0  (default)\n",
        "  COM2  /dev/ttyS1  (default): no UART behind this port; "
        "map it with the line COM2=/dev/ttyUSB1 in "
            + SerialPortsFile() + " or the environment variable CORVANE_COM2\n",
        "  COM3  " + byId + " -> /dev/ttyUSB0  (ports file)\n",
        "  COM4  /dev/ttyUSB7  (ports file): no such device; map it with the line COM4=/dev/ttyUSB1 in ",
    };
    for (const std::string& text : expected)
        EXPECT_NE(result.out.find(text), std::string::npos) << "missing:\n"
                                                            << text << "\nin:\n"
                                                            << result.out;
    // ttyS1 appears only as COM2's target, never as a device block of its own.
    EXPECT_EQ(result.out.find("\n/dev/ttyS1"), std::string::npos) << "a placeholder port is no device\n"
                                                                  << result.out;
}

TEST_F(ListPorts, QuietStillLists)
{
    BuildMachine();
    const RunResult quiet = Run({ "-q", "list-ports" });
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_NE(quiet.out.find("Port names:"), std::string::npos) << quiet.out;
    // -q changes nothing for a report command.
    EXPECT_EQ(quiet.out, Run({ "list-ports" }).out);
}

TEST_F(ListPorts, NoDevicesIsAnAnswerToo)
{
    const RunResult result = Run({ "list-ports" });
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // rfind with position 0 checks that the output starts with the text. With an empty tree the
    // device list is a sentence, and COM1's hint suggests ttyUSB0.
    EXPECT_EQ(result.out.rfind("No serial devices found.\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("  COM1  /dev/ttyS0  (default): no such device; map it with the line "
                              "COM1=/dev/ttyUSB0 in "),
        std::string::npos)
        << result.out;
}

TEST_F(ListPorts, TakesNoOperands)
{
    // An operand here is a usage error, exit 2.
    EXPECT_EQ(Run({ "list-ports", "extra" }).exitCode, 2);
}

TEST_F(ListPorts, JsonGivesOneObjectPerDeviceAndPortName)
{
    BuildMachine();
    const RunResult result = Run({ "list-ports", "--json" });
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    std::vector<std::string> lines;
    std::istringstream stream(result.out);
    // The newline is kept on each line so the expected strings compare whole.
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line + "\n");

    const std::string expected[] = {
        "{\"event\":\"device\",\"path\":\"/dev/"
        "ttyS0\",\"vendor_id\":\"\",\"product_id\":\"\",\"manufacturer\":\"\","
        "\"product\":\"\",\"driver\":\"serial\",\"by_id\":[],\"port_names\":[\"COM1\"]}\n",
        "{\"event\":\"device\",\"path\":\"/dev/ttyUSB0\",\"vendor_id\":\"0403\",\"product_id\":\"6001\","
        "\"manufacturer\":\"FTDI\",\"product\":\"FT232R USB UART\",\"driver\":\"ftdi_sio\",\"by_id\":[\"/dev/"
        "serial/by-id/"
            + std::string(kAdapterById) + "\"],\"port_names\":[\"COM3\"]}\n",
        "{\"event\":\"port-name\",\"name\":\"COM1\",\"device\":\"/dev/"
        "ttyS0\",\"set_by\":\"default\",\"state\":"
        "\"present\",\"node\":\"/dev/ttyS0\"}\n",
        "{\"event\":\"port-name\",\"name\":\"COM2\",\"device\":\"/dev/"
        "ttyS1\",\"set_by\":\"default\",\"state\":"
        "\"no-hardware\",\"node\":\"\",\"map_with\":\"COM2=/dev/ttyUSB1\",\"ports_file\":"
            + JsonString(SerialPortsFile()) + "}\n",
    };
    ASSERT_GE(lines.size(), 6u) << result.out;
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(lines[i], expected[i]);
    EXPECT_NE(lines[5].find("\"state\":\"missing\""), std::string::npos) << lines[5];
    EXPECT_EQ(lines.back().rfind("{\"event\":\"result\",\"command\":\"list-ports\"", 0), 0u) << lines.back();
}

} // namespace
