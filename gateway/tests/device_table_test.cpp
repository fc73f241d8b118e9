// Device entries and tables as the download tools look them up.
#include <gateway/GUtil.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two devices: index 0 has only parameter 1001/10, and index 1 has the flags DEVICE_FLAG_CONNECTED
// | 1 and two parameters, so lookups by id alone and by id with type can be told apart.
DeviceTable SampleTable()
{
    return DeviceTable({ { "RQ-CPU601", 0, { { 1001, 10, "10.0.0.2" } } },
        { "RQ-CPU702", DEVICE_FLAG_CONNECTED | 1, { { 1000, 15, "COM2" }, { 1001, 10, "10.0.0.3" } } } });
}

} // namespace

TEST(DeviceTable, LooksUpParametersByIdAndType)
{
    const DeviceTable table = SampleTable();
    ASSERT_EQ(table.GetCount(), 2);
    const DeviceDescription* device = table.GetDevice(1);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetFlags() & 4, 4u);
    // GetParameterById needs both the id and the type to match: 1000/15 finds "COM2", while
    // 1000/10 finds nothing.
    const DeviceParameter* port = device->GetParameterById(1000, 15);
    ASSERT_NE(port, nullptr);
    EXPECT_STREQ(port->GetParameter(), "COM2");
    EXPECT_EQ(device->GetParameterById(1000, 10), nullptr) << "the type must match too";
    // Device 0 has no parameter 1000 at all, and the lookup gives null rather than reaching into
    // another device's entries.
    EXPECT_EQ(table.GetDevice(0)->GetParameterById(1000, 15), nullptr);
    // Valid indices run from 0 to GetCount()-1, so both 2 and -1 give null.
    EXPECT_EQ(table.GetDevice(2), nullptr);
    EXPECT_EQ(table.GetDevice(-1), nullptr);
}

TEST(DeviceTable, DuplicatesAreDeepAndAssignmentRestores)
{
    DeviceTable table = SampleTable();
    DeviceDescription device = *table.GetDevice(1);
    std::unique_ptr<DeviceTable> tableCopy(table.Duplicate());
    std::unique_ptr<DeviceDescription> deviceCopy(device.Duplicate());

    // Clearing the originals after duplicating shows that the copies keep their own storage.
    table.Clear();
    device.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_TRUE(device.IsEmpty());
    EXPECT_EQ(device.GetParameterById(1000, 15), nullptr);

    ASSERT_EQ(tableCopy->GetCount(), 2);
    EXPECT_STREQ(deviceCopy->GetParameterById(1000, 15)->GetParameter(), "COM2");
    // Assigning from the copies and then destroying them shows that the assigned objects own their
    // data.
    table = *tableCopy;
    device = *deviceCopy;
    tableCopy.reset();
    deviceCopy.reset();
    EXPECT_STREQ(table.GetDevice(1)->GetName(), "RQ-CPU702");
    EXPECT_STREQ(device.GetParameterById(1001, 10)->GetParameter(), "10.0.0.3");
}

TEST(DeviceDescription, BuiltFromNullTextsIsEmpty)
{
    // Null texts must give an empty name string rather than a null pointer, with zero flags.
    DeviceDescription device(nullptr, nullptr, nullptr);
    EXPECT_TRUE(device.IsEmpty());
    EXPECT_STREQ(device.GetName(), "");
    EXPECT_EQ(device.GetFlags(), 0u);
}
