/*
 * Tests QuoteText and ReadQuotedText as a pair. Each table row is quoted, placed in a line after a
 * two-character lead, and read back from offset 2. It must give back the original text with no
 * error and an end offset just past the closing quote. Separate cases check upper-case hex escapes
 * and the error text for each kind of malformed input.
 */
#include <platform/quoted_text.h>

#include <gtest/gtest.h>

namespace {

// Each text, as it is written in quotes, and back.
struct RoundTrip {
    const char* name;
    std::string text;
    const char* quoted;
};

// The row built with an explicit length of 4 keeps its trailing NUL, which a plain C string would
// drop, so the \x00 escape is covered too.
const RoundTrip kRoundTrips[] = {
    { "Plain", "Schließen", "\"Schließen\"" },
    { "Empty", "", "\"\"" },
    { "LineBreaks", "a\r\nb\n\r", "\"a\\r\\nb\\n\\r\"" },
    { "QuoteAndBackslash", "say \"\\\"", "\"say \\\"\\\\\\\"\"" },
    { "Tab", "a\tb", "\"a\\tb\"" },
    { "OtherControlBytes",
        std::string("\x01\x1f\x7f"
                    "\0",
            4),
        "\"\\x01\\x1f\\x7f\\x00\"" },
};

class QuotedTextRoundTrip : public ::testing::TestWithParam<RoundTrip> { };

TEST_P(QuotedTextRoundTrip, WritesOneLineAndReadsItBack)
{
    const RoundTrip& c = GetParam();
    EXPECT_EQ(QuoteText(c.text), c.quoted);
    // Text on both sides shows that reading starts at the given offset and stops right after the
    // closing quote.
    const std::string line = std::string("x ") + c.quoted + " rest";
    const QuotedText read = ReadQuotedText(line, 2);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.text, c.text);
    EXPECT_EQ(line.substr(read.end), " rest");
}

// Each row's name becomes the test name, so names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Texts, QuotedTextRoundTrip, ::testing::ValuesIn(kRoundTrips),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuotedText, ReadsUpperCaseHexToo)
{
    EXPECT_EQ(ReadQuotedText("\"\\x1F\"", 0).text, "\x1f");
}

TEST(QuotedText, NamesWhatIsWrong)
{
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        { "\"abc", "unterminated quoted text" },
        { "\"abc\\", "unterminated quoted text" },
        { "\"a\\qb\"", "unknown escape \\q" },
        { "\"\\x4\"", "bad \\x escape" },
        { "\"\\xg0\"", "bad \\x escape" },
        { "\"\\x0", "bad \\x escape" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadQuotedText(c.line, 0).error, c.error) << c.line;
}

} // namespace
