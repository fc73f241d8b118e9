/*
 * Tests HiveData, the in-memory tree of keys and values, together with its text form.
 * SerializeHive and ParseHive must round-trip every kind of value. Lookups ignore case but keep
 * the first spelling. Malformed text is refused with an error that names its line. Each test
 * builds data or text directly, without touching files.
 */
#include "../src/hive_data.h"

#include <platform/registry.h>

#include <gtest/gtest.h>

using namespace std::string_view_literals;

namespace {

// Copies the characters without a terminator, the way RegSetValueExA stores REG_SZ text.
std::vector<BYTE> Bytes(std::string_view text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

} // namespace

TEST(HiveText, EveryKindOfValueSurvivesTheRoundTrip)
{
    HiveData hive;
    hive.SetValue("Software\\Quadrel\\ImageLoader\\Settings", "Port", REG_SZ, Bytes("COM1"));
    hive.SetValue(
        "Software\\Quadrel\\ImageLoader\\Settings", "LastUsedFTP", REG_BINARY, { 0xC0, 0xA8, 0x77, 0xC8 });
    // The little-endian bytes 00 10 00 00 make 0x1000, which the text form writes as decimal 4096,
    // as checked below.
    hive.SetValue("Gateway", "Buffersize", REG_DWORD, { 0x00, 0x10, 0x00, 0x00 });
    hive.SetValue("Gateway", "Max", REG_DWORD, { 0xFF, 0xFF, 0xFF, 0xFF });
    // Quotes, backslashes, brackets, control characters and UTF-8 bytes in the key, the value name
    // and the data exercise every escape of the serializer. The literal is split before "e"
    // because "\x9Fe" would otherwise be read as one hex escape.
    hive.SetValue("Odd \"key\"]\\sub", "quote\" back\\slash\nline\ttab\x01\x7f", REG_SZ,
        Bytes("C:\\path \"x\"\r\n\x02 Gr\xC3\xBC\xC3\x9F"
              "e"));
    hive.SetValue("Empty", "", REG_BINARY, {});
    // Type 7 has no keyword of its own, so it goes through the generic typed form.
    hive.SetValue("Empty", "typed", 7, { 0x41, 0x00, 0x00 });
    // A value on the root key "" with empty text.
    hive.SetValue("", "at root", REG_SZ, Bytes(""));
    // A key with no values must still survive the round trip.
    hive.CreateKey("Lonely\\Key\\Without\\Values");

    const std::string text = SerializeHive(hive);
    const HiveParseResult parsed = ParseHive(text);
    // On failure this prints the parser's error and the whole text.
    ASSERT_TRUE(parsed.data) << parsed.error << "\n" << text;
    EXPECT_EQ(*parsed.data, hive);
    // A person can read it: UTF-8 stays as it is, the layout is one value a line.
    EXPECT_NE(text.find("value \"Port\" sz \"COM1\""), std::string::npos) << text;
    EXPECT_NE(text.find("value \"LastUsedFTP\" binary c0a877c8"), std::string::npos) << text;
    EXPECT_NE(text.find("value \"Buffersize\" dword 4096"), std::string::npos) << text;
    EXPECT_NE(text.find("Gr\xC3\xBC\xC3\x9F"), std::string::npos) << text;
}

TEST(HiveText, KeysAndValuesIgnoreCaseAndKeepTheirFirstSpelling)
{
    HiveData hive;
    hive.SetValue("Software\\Quadrel", "Port", REG_SZ, Bytes("COM1"));
    // The second write reaches the same key and value: the data is replaced, but the stored names
    // keep their first spelling.
    hive.SetValue("SOFTWARE\\quadrel", "PORT", REG_SZ, Bytes("COM2"));
    ASSERT_NE(hive.FindValue("software\\QUADREL", "port"), nullptr);
    EXPECT_EQ(hive.FindValue("software\\QUADREL", "port")->data, Bytes("COM2"));
    EXPECT_EQ(hive.FindKey("SOFTWARE\\QUADREL")->path, "Software\\Quadrel");
    EXPECT_EQ(hive.FindValue("software\\QUADREL", "port")->name, "Port");
    // Creating a key makes its parents exist too, up to the root "".
    EXPECT_TRUE(hive.HasKey("software")); // parents exist with their children
    EXPECT_TRUE(hive.HasKey(""));
}

TEST(HiveText, JoinKeyPathDropsEmptyComponents)
{
    // Leading, trailing and doubled separators vanish, and an empty subpath leaves the base
    // unchanged.
    EXPECT_EQ(JoinKeyPath("", "\\Software\\\\Quadrel\\"), "Software\\Quadrel");
    EXPECT_EQ(JoinKeyPath("Software", "Quadrel\\ImageLoader"), "Software\\Quadrel\\ImageLoader");
    EXPECT_EQ(JoinKeyPath("Software", ""), "Software");
}

TEST(HiveText, EmptyTextIsAnEmptyHive)
{
    // Empty text is accepted without a header, unlike the "no header" case below.
    const HiveParseResult parsed = ParseHive("");
    ASSERT_TRUE(parsed.data);
    EXPECT_EQ(*parsed.data, HiveData{});
}

TEST(HiveText, MalformedTextIsRejectedWithItsLine)
{
    struct Case {
        const char* what;
        std::string_view text;
        const char* error;
    };
    const Case cases[] = {
        { "no header", "key \"a\"\n", "line 1: not a Corvane hive" },
        { "other version", "CorvaneHive 2\n", "line 1: not a Corvane hive" },
        { "binary garbage", "\x89PNG\r\n\x1a\n", "line 1: not a Corvane hive" },
        { "unknown line", "CorvaneHive 1\nkey \"a\"\nvalu \"x\" sz \"y\"\n", "line 3: unknown line" },
        { "unknown type", "CorvaneHive 1\nvalue \"x\" text \"y\"\n", "line 2: unknown value type \"text\"" },
        { "unterminated", "CorvaneHive 1\nvalue \"x\" sz \"abc\n", "line 2: unterminated" },
        { "bad escape", "CorvaneHive 1\nvalue \"x\" sz \"a\\qb\"\n", "line 2: unknown escape" },
        { "short \\x escape", "CorvaneHive 1\nvalue \"x\" sz \"a\\x4\"\n", "line 2: bad \\x escape" },
        { "odd hex", "CorvaneHive 1\nvalue \"x\" binary abc\n", "line 2: bad hexadecimal" },
        { "non-hex", "CorvaneHive 1\nvalue \"x\" binary zz\n", "line 2: bad hexadecimal" },
        { "dword overflow", "CorvaneHive 1\nvalue \"x\" dword 4294967296\n", "line 2: bad dword" },
        { "negative dword", "CorvaneHive 1\nvalue \"x\" dword -1\n", "line 2: bad dword" },
        { "trailing text", "CorvaneHive 1\nvalue \"x\" dword 1 2\n", "line 2: unexpected text" },
        { "value twice", "CorvaneHive 1\nvalue \"x\" dword 1\nvalue \"X\" dword 2\n",
            "line 3: value \"X\" given twice" },
        { "typed without hex", "CorvaneHive 1\nvalue \"x\" type 7 00\n", "line 2: bad typed value" },
        { "NUL byte", "CorvaneHive 1\nkey \"a\0\"\n"sv, "line 2: NUL byte" },
    };
    for (const Case& c : cases) {
        const HiveParseResult parsed = ParseHive(c.text);
        EXPECT_FALSE(parsed.data) << c.what;
        // Matched as a substring, so the error may carry more text around it.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.what << ": " << parsed.error;
    }
}
