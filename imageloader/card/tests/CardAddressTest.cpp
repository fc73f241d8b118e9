/*
 * Checks the card address helpers: text formatting, text round trips, rejection of malformed text,
 * reading dialog fields and the four-byte profile form.
 */
#include "CardAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(CardAddress, TextIsFourDecimalsWithPoints)
{
    EXPECT_EQ(CardAddressText(kDefaultCardAddress), "192.168.119.200");
    EXPECT_EQ(CardAddressText({ 0, 0, 0, 0 }), "0.0.0.0");
    EXPECT_EQ(CardAddressText({ 255, 1, 10, 100 }), "255.1.10.100");
}

TEST(CardAddress, TextRoundTrips)
{
    for (const CardAddress address : { kDefaultCardAddress, CardAddress{ 0, 0, 0, 0 },
             CardAddress{ 255, 255, 255, 255 }, CardAddress{ 10, 0, 7, 9 } }) {
        EXPECT_EQ(ParseCardAddressText(CardAddressText(address)), address);
    }
}

TEST(CardAddress, RejectsMalformedText)
{
    // Covers too few and too many fields, a value over 255, empty fields at the start, middle and
    // end, letters, surrounding spaces, a sign, four digits and a port suffix.
    for (const char* text : { "", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1..2.3", "1.2.3.", ".1.2.3", "a.b.c.d",
             "1.2.3.4 ", " 1.2.3.4", "1.2.3.-4", "1234.1.1.1", "1.2.3.4:21" }) {
        EXPECT_FALSE(ParseCardAddressText(text).has_value()) << '"' << text << '"';
    }
}

TEST(CardAddress, DialogFieldEmptyReadsAsZero)
{
    EXPECT_EQ(ReadAddressField(""), BYTE{ 0 });
    EXPECT_EQ(ReadAddressField("7"), BYTE{ 7 });
    EXPECT_EQ(ReadAddressField("255"), BYTE{ 255 });
    // Leading zeros are accepted as long as the field has at most three digits.
    EXPECT_EQ(ReadAddressField("007"), BYTE{ 7 });
    for (const char* bad : { "256", "1000", "-1", "1a", " 1" })
        EXPECT_FALSE(ReadAddressField(bad).has_value()) << bad;
}

TEST(CardAddress, ProfileFormIsMostSignificantFirstAndExactlyFourBytes)
{
    EXPECT_EQ(CardAddressToProfile(kDefaultCardAddress), (std::vector<BYTE>{ 0xC0, 0xA8, 0x77, 0xC8 }));
    const std::vector<BYTE> stored{ 10, 1, 2, 3 };
    EXPECT_EQ(CardAddressFromProfile(stored), (CardAddress{ 10, 1, 2, 3 }));
    for (const std::vector<BYTE>& wrong :
        { std::vector<BYTE>{}, std::vector<BYTE>{ 1, 2, 3 }, std::vector<BYTE>{ 1, 2, 3, 4, 5 } })
        EXPECT_FALSE(CardAddressFromProfile(wrong).has_value()) << wrong.size();
}

} // namespace
