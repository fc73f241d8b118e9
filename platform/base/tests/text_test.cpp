#include <platform/base.h>

#include <gtest/gtest.h>

#include <cstring>

TEST(Utf8Text, CountsCharactersNotBytes)
{
    EXPECT_EQ(Utf8Length("abc"), 3u);
    EXPECT_EQ(Utf8Length("Schließen"), 9u);
    EXPECT_EQ(Utf8Length("€"), 1u);
    EXPECT_EQ(Utf8Length("\xF0\x9F\x98\x80x"), 2u);
    // A stray continuation byte and a cut-off sequence each count as one character.
    EXPECT_EQ(Utf8Length("\x80"
                         "a"),
        2u);
    EXPECT_EQ(Utf8Length("a\xE2\x82"), 2u);
}

TEST(Utf8Text, PrefixNeverSplitsASequence)
{
    EXPECT_EQ(Utf8Prefix("Übertragen", 2), "Üb");
    EXPECT_EQ(Utf8Prefix("abc", 10), "abc");
    EXPECT_EQ(Utf8PrefixBytes("aÜb", 2), "a"); // Ü needs two bytes, only one left
    EXPECT_EQ(Utf8PrefixBytes("aÜb", 3), "aÜ");
    EXPECT_EQ(Utf8PrefixBytes("€", 2), "");
}

TEST(Utf8Text, BoundedCopyCountsCharactersAndTerminates)
{
    char buffer[8];
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(CopyTextBounded(buffer, sizeof buffer, 4, "Schließen"), 3u);
    EXPECT_STREQ(buffer, "Sch");

    // Five characters fit by count, but "ß" would exceed the five bytes left before the terminator.
    EXPECT_EQ(CopyTextBounded(buffer, 6, 6, "aaaaß"), 4u);
    EXPECT_STREQ(buffer, "aaaa");
    EXPECT_EQ(CopyTextBounded(buffer, 6, 6, "aaaaaß"), 5u);
    EXPECT_STREQ(buffer, "aaaaa");

    buffer[0] = 'Z';
    EXPECT_EQ(CopyTextBounded(buffer, 0, 0, "abc"), 0u);
    EXPECT_EQ(buffer[0], 'Z'); // a zero-size buffer is not touched
    EXPECT_EQ(CopyTextBounded(buffer, 1, 1, "abc"), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST(Utf8Text, CaseInsensitiveComparisonOfAsciiLetters)
{
    EXPECT_TRUE(EqualsNoCase("com3", "COM3"));
    EXPECT_FALSE(EqualsNoCase("COM3", "COM31"));
    EXPECT_TRUE(EqualsNoCase("Gateway.exe", "GATEWAY.EXE"));
    EXPECT_TRUE(StartsWithNoCase("Gateway.exe", "gate"));
    EXPECT_FALSE(StartsWithNoCase("ga", "gate"));
}
