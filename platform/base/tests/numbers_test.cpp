#include <platform/base.h>

#include <gtest/gtest.h>

struct HexRow {
    const char* text;
    DWORD expected;
};

TEST(ReadHexUnsigned, ReadsLikeTheRuntimeLibrary)
{
    const HexRow rows[] = {
        { "0", 0 }, { "1F0", 0x1F0 }, { "0x1f0", 0x1F0 }, { "0X80000000", 0x80000000u },
        { "  \t1a", 0x1A }, // leading white space
        { "+10", 0x10 }, // plus sign
        { "-1", 0xFFFFFFFFu }, // minus negates modulo 2^32
        { "12zz", 0x12 }, // stops at the first non-hex character
        { "disk_mmc/X/", 0xD }, // a card path that starts with a hex digit
        { "/disk_mmc//VARNHOLT//", 0 }, // starts with a slash: no digits
        { "ENGLISH", 0xE }, // 'E' is a hex digit
        { "", 0 }, { "0x", 0 }, // prefix without digits reads the zero
        { "0xg", 0 }, { "FFFFFFFF", 0xFFFFFFFFu }, { "100000000", 0xFFFFFFFFu }, // overflow saturates
        { "-100000000", 0xFFFFFFFFu }, // overflow wins over the sign
        { "000000000000000012", 0x12 }, // leading zeros are not overflow
    };
    for (const auto& row : rows)
        EXPECT_EQ(ReadHexUnsigned(row.text), row.expected) << "text: \"" << row.text << "\"";
    EXPECT_EQ(ReadHexUnsigned(nullptr), 0u);
}

struct SignedRow {
    const char* text;
    bool ok;
    LONG value;
};

TEST(ReadSignedDecimal, AcceptsOnlyWholeNumbers)
{
    const SignedRow rows[] = {
        { "0", true, 0 },
        { "42", true, 42 },
        { "-42", true, -42 },
        { "+7", true, 7 },
        { " 15 ", true, 15 },
        { "2147483647", true, 2147483647 },
        { "-2147483648", true, -2147483647 - 1 },
        { "2147483648", false, 0 },
        { "99999999999999999999", false, 0 },
        { "", false, 0 },
        { "-", false, 0 },
        { "abc", false, 0 },
        { "12a", false, 0 },
        { "1 2", false, 0 },
        { "0x10", false, 0 },
    };
    for (const auto& row : rows) {
        LONG value = 12345;
        EXPECT_EQ(ReadSignedDecimal(row.text, value), row.ok) << "text: \"" << row.text << "\"";
        EXPECT_EQ(value, row.value) << "text: \"" << row.text << "\"";
    }
}

TEST(ReadDecimalWrapped, WrapsAtThirtyTwoBits)
{
    EXPECT_EQ(ReadDecimalWrapped("2147483649"), 0x80000001u);
    EXPECT_LT(static_cast<LONG>(ReadDecimalWrapped("2147483649")), 0);
    EXPECT_EQ(ReadDecimalWrapped("4294967296"), 0u);
    EXPECT_EQ(ReadDecimalWrapped("4294967297"), 1u);
    EXPECT_EQ(ReadDecimalWrapped("-1"), 0xFFFFFFFFu);
    EXPECT_EQ(ReadDecimalWrapped("17abc"), 17u);
    EXPECT_EQ(ReadDecimalWrapped(""), 0u);
    EXPECT_EQ(ReadDecimalWrapped("x1"), 0u);
}
