/*
 * Checks SplitCommandLine against a table of lines and their expected words. Blanks and tabs
 * separate words, quotes group text and may be empty, backslashes count only before a quote, and
 * an unterminated quote runs to the end of the line. With the second argument true, the first word
 * takes quotes but keeps its backslashes, while later words follow the normal rules.
 */
#include <platform/process.h>

#include <gtest/gtest.h>

using Words = std::vector<std::string>;

TEST(CommandLine, ArgumentsSplitLikeTheRunTimeLibrary)
{
    struct Case {
        const char* line;
        Words words;
    };
    const Case cases[] = {
        { "0 GERMAN", { "0", "GERMAN" } },
        { "0 ENGLISH //disk_mmc//VARNHOLT//VDP38//", { "0", "ENGLISH", "//disk_mmc//VARNHOLT//VDP38//" } },
        { "  a \t b  ", { "a", "b" } },
        { "", {} },
        { "   ", {} },
        { "\"a b\" c", { "a b", "c" } },
        { "ab\"c d\"e f", { "abc de", "f" } },
        { "\"\"", { "" } },
        { "a \"\" b", { "a", "", "b" } },
        { "a\\\\b", { "a\\\\b" } }, // backslashes not before a quote stay
        { "C:\\dir\\ x", { "C:\\dir\\", "x" } },
        { "a\\\"b", { "a\"b" } }, // odd count: literal quote
        { "a\\\\\"b c\"", { "a\\b c" } }, // even count: half, the quote groups
        { "a\\\\\\\"b", { "a\\\"b" } }, // three backslashes and a quote
        { "\"a\"\"b\" c", { "a\"b", "c" } }, // two quotes inside quotes give one
        { "\"unterminated arg", { "unterminated arg" } },
        { "tail\\", { "tail\\" } },
    };
    // Each failure prints its line in brackets, so leading and trailing blanks show.
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.words) << "[" << c.line << "]";
}

TEST(CommandLine, ProgramNameTakesQuotesButNoEscapes)
{
    EXPECT_EQ(SplitCommandLine("FlashNotice.exe GERMAN", true), (Words{ "FlashNotice.exe", "GERMAN" }));
    EXPECT_EQ(SplitCommandLine("\"C:\\Program Files\\x\\\" \"a b\"", true),
        (Words{ "C:\\Program Files\\x\\", "a b" }));
    EXPECT_EQ(SplitCommandLine("C:\\dir\\\"prog\".exe a\\\"b", true), (Words{ "C:\\dir\\prog.exe", "a\"b" }));
}
