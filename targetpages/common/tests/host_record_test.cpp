// The host record as a page sees it: entries by index, never past parameterCount, texts cut to
// their buffers, numbers in plain decimal.
#include <targetpages/host_record.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A host table of `count` entries; one guard entry more than the host admits, so that a write
// past parameterCount would show.
struct HostTable {
    // Builds one buffer and one entry per value plus one guard entry that holds guardText, and
    // sets parameterCount to values.size() so the guard sits just past the count. Each entry
    // points into buffers, so a copied HostTable would still point at the source object's buffers.
    explicit HostTable(std::vector<std::string> values, const char* description = "")
        : buffers(values.size() + 1)
        , entries(values.size() + 1)
    {
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            // memcpy copies no terminator, so zeroing first keeps every text terminated.
            buffers[i].fill('\0');
            const std::string& text = i < values.size() ? values[i] : guardText;
            std::memcpy(buffers[i].data(), text.data(), text.size());
            entries[i].value = buffers[i].data();
        }
        host.parameterCount = static_cast<DWORD>(values.size());
        host.parameters = entries.data();
        host.targetDescription = description;
    }
    std::string Value(std::size_t i) const { return buffers[i].data(); }

    std::string guardText = "guard";
    // One byte longer than TargetValueBufferBytes, so a write that runs past the host's buffer
    // size lands in a byte the tests can inspect.
    std::vector<std::array<char, TargetValueBufferBytes + 1>> buffers;
    std::vector<TargetParameter> entries;
    TargetPageHostData host;
};

TEST(HostRecord, ReadsEntriesAndNothingPastTheCount)
{
    HostTable table({ "HALT", "65536", "" });
    // Entry 2 holds an empty text but still counts as present; only the count decides.
    EXPECT_TRUE(HasParameter(&table.host, 2));
    EXPECT_FALSE(HasParameter(&table.host, 3));
    EXPECT_EQ(ParameterText(&table.host, 0), "HALT");
    EXPECT_EQ(ParameterText(&table.host, 3), "") << "the guard entry lies past parameterCount";
    EXPECT_FALSE(HasParameter(nullptr, 0));
    EXPECT_EQ(ParameterText(nullptr, 0), "");

    // Only parameterCount is set here, so HasParameter must also look at the table pointer.
    TargetPageHostData noTable;
    noTable.parameterCount = 5;
    EXPECT_FALSE(HasParameter(&noTable, 0)) << "a count without a table is no table";
}

TEST(HostRecord, NumbersReadAsThePagesReadThem)
{
    struct Case {
        const char* text;
        LONG number;
        std::int64_t number64;
    };
    // The cases show that leading blanks and a sign are accepted, leading zeros stay decimal, and
    // reading stops at the first non-digit. In the 32-bit reading 4294967296 (2^32) keeps none of
    // its low 32 bits and gives 0, while INT64_MAX keeps 32 one-bits and gives -1.
    const Case cases[] = {
        { "", 0, 0 },
        { "HALT", 0, 0 },
        { "65536", 65536, 65536 },
        { "  -12", -12, -12 },
        { "+7", 7, 7 },
        { "0042", 42, 42 },
        { "1001x", 1001, 1001 },
        { "4294967296", 0, 4294967296LL }, // 32-bit reading wraps, 64-bit keeps it
        { "-2147483648", INT32_MIN, -2147483648LL },
        { "9223372036854775807", -1, INT64_MAX },
    };
    for (const Case& c : cases) {
        HostTable table({ c.text });
        EXPECT_EQ(ParameterNumber(&table.host, 0), c.number) << c.text;
        EXPECT_EQ(ParameterNumber64(&table.host, 0), c.number64) << c.text;
    }
    HostTable table({ "5" });
    // Index 1 is the guard entry, so the count, not the text "guard", makes this read as 0.
    EXPECT_EQ(ParameterNumber(&table.host, 1), 0) << "a missing entry reads as 0";
}

TEST(HostRecord, WritesTextsAndNumbersOnlyIntoExistingEntries)
{
    HostTable table({ "old", "old" });
    EXPECT_TRUE(WriteParameterText(&table.host, 0, "WARMSTART"));
    EXPECT_TRUE(WriteParameterNumber(&table.host, 1, -131072));
    // Writes past the count fail and leave the guard text untouched (checked at 92).
    EXPECT_FALSE(WriteParameterText(&table.host, 2, "past the end"));
    EXPECT_FALSE(WriteParameterNumber(&table.host, 2, 1));
    EXPECT_EQ(table.Value(0), "WARMSTART");
    EXPECT_EQ(table.Value(1), "-131072");
    EXPECT_EQ(table.Value(2), "guard");

    ASSERT_TRUE(WriteParameterNumber(&table.host, 0, 9223372036854775807LL));
    EXPECT_EQ(table.Value(0), "9223372036854775807");
}

TEST(HostRecord, LongTextsAreCutToTheBufferWithoutSplittingACharacter)
{
    HostTable table({ "", "" });
    // 400 characters are cut to 254 plus a terminator at index 254, and the extra byte at index
    // 255 stays zero.
    const std::string ascii(400, 'x');
    ASSERT_TRUE(WriteParameterText(&table.host, 0, ascii));
    EXPECT_EQ(table.Value(0), std::string(254, 'x'));
    EXPECT_EQ(table.buffers[0][254], '\0');
    EXPECT_EQ(table.buffers[0][255], '\0') << "nothing written past the buffer";

    // In UTF-8 "ü" takes two bytes, which would leave no room for the terminator, so the whole
    // character is dropped and the text ends after the 253 'y's.
    const std::string umlauts = std::string(253, 'y') + "ü"; // the ü would need bytes 253 and 254
    ASSERT_TRUE(WriteParameterText(&table.host, 1, umlauts));
    EXPECT_EQ(table.Value(1), std::string(253, 'y'));
}

TEST(HostRecord, AnUnterminatedBufferIsReadOnlyToItsEnd)
{
    HostTable table({ "" });
    // This also fills the extra byte, so only the reader's own limit of TargetValueBufferBytes - 1
    // characters stops it.
    table.buffers[0].fill('z');
    EXPECT_EQ(ParameterText(&table.host, 0).size(), TargetValueBufferBytes - 1);
}

TEST(HostRecord, ModelNameComesFromTheNameTags)
{
    struct Case {
        const char* description;
        const char* name;
    };
    // The text between the first "<name>" and the next "</name>" after it is taken: a closing tag
    // before any opening tag is skipped, and an opening tag with no closing tag gives "".
    const Case cases[] = {
        { "<target><name>LM5R-341</name><version>2</version></target>", "LM5R-341" },
        { "<name></name>", "" },
        { "<name>open only", "" },
        { "no tags", "" },
        { "</name><name>second</name>", "second" },
    };
    for (const Case& c : cases) {
        HostTable table({}, c.description);
        EXPECT_EQ(TargetModelName(&table.host), c.name) << c.description;
    }
    TargetPageHostData noDescription;
    EXPECT_EQ(TargetModelName(&noDescription), "");
}

} // namespace
