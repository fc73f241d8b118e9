// The parameter record's address and the parameter dialog's logic, without a window.
#include <gateway/parameter_dialog.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace gateway;

namespace {

DeviceTable SampleTable()
{
    // Three entries: one not connected and two with DEVICE_FLAG_CONNECTED, the last with no
    // parameters, covering the row and selection cases below.
    return DeviceTable({ { "RQ-CPU601", 0, { { 1001, 10, "10.0.0.2" } } },
        { "RQ-CPU702", DEVICE_FLAG_CONNECTED, { { 1000, 15, "COM2" }, { 1001, 10, "10.0.0.3" } } },
        { "LM5R-342", DEVICE_FLAG_CONNECTED, {} } });
}

} // namespace

TEST(GatewayParameters, InitTakesTheServiceAddressFromTheEnvironment)
{
    const struct {
        const char* env;
        const char* expected;
    } cases[] = {
        { nullptr, "127.0.0.1:31410" },
        { "", "127.0.0.1:31410" },
        { "40001", "127.0.0.1:40001" },
        { "10.1.2.3:502", "10.1.2.3:502" },
        { "10.1.2.3", "10.1.2.3:31410" },
        { "127.0.0.1:99999", "127.0.0.1:31410" },
        { "127.0.0.1:", "127.0.0.1:31410" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env ? c.env : "(unset)");
        if (c.env)
            setenv("CORVANE_GATEWAY", c.env, 1);
        else
            unsetenv("CORVANE_GATEWAY");
        GatewayParameters params{};
        InitGP(&params);
        EXPECT_EQ(FormatGatewayAddress(params), c.expected);
    }
    // Unset again so that later tests see the default service address.
    unsetenv("CORVANE_GATEWAY");
}

TEST(GatewayParameters, CopyKeepsTheCallersFirstField)
{
    GatewayParameters a{};
    InitGP(&a);
    a.dwConnectionType = 4;
    GatewayParameters b{};
    InitGP(&b);
    // CopyGP keeps the connection type 4 set on the source as well as the address, while ClearGP
    // sets the type back to 0.
    CopyGP(&b, &a);
    EXPECT_EQ(b.dwConnectionType, 4u);
    EXPECT_EQ(FormatGatewayAddress(b), FormatGatewayAddress(a));
    ClearGP(&b);
    EXPECT_EQ(b.dwConnectionType, 0u);
    // A cleared record names the default service rather than port 0.
    EXPECT_EQ(FormatGatewayAddress(b), "127.0.0.1:31410");
}

TEST(ParameterDialog, AddressTextThatDoesNotParseLeavesTheRecord)
{
    GatewayParameters params{};
    InitGP(&params);
    std::string error;
    // Each bad text (empty, port 0, a port above 65535, a non-numeric port, a host that does not
    // resolve) returns false and leaves the record at InitGP's default address.
    for (const char* bad :
        { "", "127.0.0.1:0", "127.0.0.1:65536", "127.0.0.1:12x", "no.such.host.invalid:1" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseGatewayAddress(bad, params, error));
        EXPECT_EQ(FormatGatewayAddress(params), "127.0.0.1:31410");
    }
    ASSERT_TRUE(ParseGatewayAddress("192.168.1.20:1200", params, error));
    EXPECT_EQ(FormatGatewayAddress(params), "192.168.1.20:1200");
}

TEST(ParameterDialog, RowsShowConnectionAndParameters)
{
    // There is one row per device; the state is "connected" only for flagged entries, and the
    // parameters read "id/type=value" joined by ", ", or are empty when a device has none.
    const auto rows = FormatDeviceRows(SampleTable());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].state, "");
    EXPECT_EQ(rows[1].name, "RQ-CPU702");
    EXPECT_EQ(rows[1].state, "connected");
    EXPECT_EQ(rows[1].parameters, "1000/15=COM2, 1001/10=10.0.0.3");
    EXPECT_EQ(rows[2].parameters, "");
}

TEST(ParameterDialog, InitialSelection)
{
    const DeviceTable table = SampleTable();
    // The selection prefers the caller's device by name, then the first connected entry, then
    // index 0, and gives -1 for an empty table.
    EXPECT_EQ(InitialSelection(table, DeviceDescription("LM5R-342")), 2) << "the caller's device first";
    EXPECT_EQ(InitialSelection(table, DeviceDescription()), 1) << "else the first connected entry";
    EXPECT_EQ(InitialSelection(table, DeviceDescription("gone")), 1);
    EXPECT_EQ(InitialSelection(DeviceTable({ { "A", 0, {} } }), DeviceDescription()), 0);
    EXPECT_EQ(InitialSelection(DeviceTable(), DeviceDescription("A")), -1);
}

TEST(ParameterDialog, OkFillsTheOutputRecordAndCopies)
{
    DeviceTable tableCopy;
    DeviceDescription deviceCopy;
    GParameterDialogRecord record{};
    InitGP(&record.in);
    InitGP(&record.out);
    record.pTable = &tableCopy;
    record.pDevice = &deviceCopy;
    record.pszTitle = "Please login!";
    GatewayParameters chosen = record.in;
    std::string error;
    ASSERT_TRUE(ParseGatewayAddress("10.0.0.9:4000", chosen, error));

    // Index 3 is past the three-entry table, so Accept refuses and neither record.out nor the
    // device copy changes.
    EXPECT_FALSE(AcceptParameterDialog(record, chosen, SampleTable(), 3));
    EXPECT_EQ(FormatGatewayAddress(record.out), "127.0.0.1:31410");
    EXPECT_TRUE(deviceCopy.IsEmpty());

    // A valid index writes the chosen address into record.out and copies the device and the whole
    // table through the record's pointers.
    ASSERT_TRUE(AcceptParameterDialog(record, chosen, SampleTable(), 1));
    EXPECT_EQ(FormatGatewayAddress(record.out), "10.0.0.9:4000");
    EXPECT_STREQ(deviceCopy.GetName(), "RQ-CPU702");
    EXPECT_EQ(tableCopy.GetCount(), 3);
}
