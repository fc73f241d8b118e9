// Whether an OS file fits the controller that the gateway reached.
#include "ControllerMatch.h"

#include <gtest/gtest.h>

TEST(ControllerMatch, FamilyIsTheFirstNameFoundInOrder)
{
    const struct {
        const char* text;
        OsTargetType family;
    } rows[] = {
        { "", OsTargetType::None }, { "RQ-CPU601", OsTargetType::None }, { "ZT-PLC", OsTargetType::ZtPlc },
        { "CPU383", OsTargetType::Cpu383 }, { "LM5R-341", OsTargetType::Lm5r341 },
        { "xLM5R-342y", OsTargetType::Lm5r342 },
        { "LM5R-342 ZT-PLC", OsTargetType::ZtPlc }, // ZT-PLC is looked for first
        { "lm5r-341", OsTargetType::None }, // the search is case-sensitive
    };
    for (const auto& row : rows)
        EXPECT_EQ(TargetTypeFromText(row.text), row.family) << row.text;
}

TEST(ControllerMatch, DeviceNameAgainstFileText)
{
    const struct {
        const char* device;
        const char* file;
        bool fits;
    } rows[] = {
        { "RQ-CPU601", "RQ-CPU601", true },
        { "rq-cpu601", "RQ-CPU601", true }, // letter case does not count
        { "RQ-CPU601X", "RQ-CPU601Y", true }, // only 9 characters count
        { "RQ-CPU60", "RQ-CPU601", false }, // a shorter name does not match
        { "RQ-CPU601", "RQ-CPU602", false },
        { "LM5R-341A", "LM5R-341B", true }, // LM5R: 8 characters
        { "LM5R-342-V2", "LM5R-342", true },
        { "LM5R-34", "LM5R-341", false },
        { "LM5R-342", "LM5R-341", false },
        { "ZT-PLC", "ZT-PLC", true },
        { "ZT-PLC2", "ZT-PLC", false }, // 9 characters include the text's end
        { "", "RQ-CPU601", false }, // device information without a name
        { "anything", "", true }, // a file without type fits every device
        { "", "", true },
    };
    for (const auto& row : rows)
        EXPECT_EQ(DeviceFitsFile(row.device, row.file), row.fits) << row.device << " / " << row.file;
}
