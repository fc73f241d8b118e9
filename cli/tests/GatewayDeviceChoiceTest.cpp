/*
 * Table tests of how a device is picked from the gateway's device table: the automatic choice of a
 * session that does not ask, the answer a device dialog gives, and the conflict between a named
 * device and that automatic choice. The helpers build records with one serial-port address entry,
 * one IP address entry or none. In the rows a flags value of 4 marks an entry as connected and 0
 * as not. An index of -1 means no entry is chosen.
 */
#include "GatewayDeviceChoice.h"

#include <gtest/gtest.h>

namespace {

using gateway::wire::DeviceRecord;

DeviceRecord Serial(const char* name, std::uint32_t flags, const char* port)
{
    return DeviceRecord{ name, flags, { { 1000, 15, port } } };
}
DeviceRecord Tcp(const char* name, std::uint32_t flags)
{
    return DeviceRecord{ name, flags, { { 1001, 10, "192.168.0.5" } } };
}
DeviceRecord Bare(const char* name, std::uint32_t flags)
{
    return DeviceRecord{ name, flags, {} };
}

TEST(GatewayDeviceChoice, AutomaticEntryIsTheFirstConnectedOneWhenItFits)
{
    struct Row {
        const char* what;
        std::vector<DeviceRecord> devices;
        bool tcpAllowed;
        int index;
    };
    // Only the first connected entry counts: in the second row PANEL is connected but has no port,
    // and the later fitting B is not taken.
    const Row rows[] = {
        { "first connected fits", { Serial("A", 0, "COM1"), Serial("B", 4, "COM2") }, false, 1 },
        { "first connected lacks a port, a later one has it", { Bare("PANEL", 4), Serial("B", 4, "COM2") },
            false, -1 },
        { "nothing connected", { Serial("A", 0, "COM1") }, false, -1 },
        { "address only, serial needed", { Tcp("LM", 4) }, false, -1 },
        { "address only, address allowed", { Tcp("LM", 4) }, true, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(AutomaticDeviceIndex(DeviceTable(row.devices), row.tcpAllowed), row.index);
    }
}

TEST(GatewayDeviceChoice, DialogAnswerIsTheNamedOrTheFirstFittingEntry)
{
    const DeviceTable table({ Bare("PANEL", 4), Tcp("LM5R-342", 0), Serial("RQ-CPU601", 0, "COM2") });
    struct Row {
        const char* wanted;
        bool tcpAllowed;
        int index;
        const char* problemPart;
    };
    // An empty wanted name takes the first fitting entry, so allowing addresses moves the answer
    // from index 2 to 1.
    const Row rows[] = {
        { "", false, 2, nullptr },
        { "", true, 1, nullptr },
        { "RQ-CPU601", false, 2, nullptr },
        // Named but unfit: the session itself says "Update only via RS232!".
        { "PANEL", false, 0, nullptr },
        { "rq-cpu601", false, -1, "no device \"rq-cpu601\"" },
        { "GHOST", false, -1, "PANEL (connected), LM5R-342, RQ-CPU601" },
    };
    // Names match case-sensitively; an unknown name gets a problem listing every entry, with
    // connected ones marked.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.wanted);
        const DeviceChoice choice = ChooseGatewayDevice(table, row.wanted, row.tcpAllowed);
        EXPECT_EQ(choice.index, row.index);
        if (row.problemPart != nullptr) {
            EXPECT_NE(choice.problem.find(row.problemPart), std::string::npos) << choice.problem;
        } else {
            EXPECT_TRUE(choice.problem.empty()) << choice.problem;
        }
    }
    const DeviceChoice none = ChooseGatewayDevice(DeviceTable({ Bare("PANEL", 4) }), "", false);
    EXPECT_EQ(none.index, -1);
    // With only an unfit entry, the problem says that a serial port is required.
    EXPECT_NE(none.problem.find("names a serial port"), std::string::npos) << none.problem;
    EXPECT_EQ(ChooseGatewayDevice(DeviceTable(), "", false).index, -1);
}

TEST(GatewayDeviceChoice, NamedDeviceMustBeTheOneTheSessionTakesWithoutAsking)
{
    const DeviceTable connected({ Serial("A", 0, "COM1"), Serial("B", 4, "COM2") });
    // An empty string means no conflict: either no name was given, or the name is the entry taken
    // automatically.
    EXPECT_EQ(NamedDeviceConflict(connected, "", false), "");
    EXPECT_EQ(NamedDeviceConflict(connected, "B", false), "");
    EXPECT_NE(NamedDeviceConflict(connected, "A", false).find("connected to \"B\""), std::string::npos);
    EXPECT_NE(NamedDeviceConflict(connected, "C", false).find("no device \"C\""), std::string::npos);
    // Without a fitting connected entry the session asks, and the answer is the named one.
    const DeviceTable asking({ Bare("PANEL", 4), Serial("A", 0, "COM1") });
    EXPECT_EQ(NamedDeviceConflict(asking, "A", false), "");
}

} // namespace
