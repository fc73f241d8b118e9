// The headless script: each action and its arguments, and bad lines named with their line.
#include <host/headless_script.h>

#include <gtest/gtest.h>

namespace {

using K = ScriptCommand::Kind;

// The script has twenty lines, but the comment line and the blank line make no command, so
// eighteen commands are expected. Each command keeps its 1-based line in the input, which is why
// the expected lines start at 3.
TEST(HeadlessScript, ReadsEveryAction)
{
    // The text after the control keeps its inner and trailing spaces: "type 1001 12 ms " gives "12
    // ms ", and the file line keeps the space in "My Font.xft".
    const std::vector<std::string> lines = { "# a comment", "", "tab 1", "type 1001 12 ms ", "click 1002",
        "choose 1003 Cycle overrun", "choose 1003 2", "leave", "apply", "ok", "cancel", "answer yes",
        "dialog 1", "dialog cancel", "show 1001", "render out.png", "type 1001", "file /fonts/My Font.xft",
        "file cancel", "row 1040 2" };
    std::string error;
    const auto script = ParseScript(lines, "s", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->size(), 18u);
    // The expected command for each parsed entry, in order. "answer yes" is expected with control
    // 6, and "dialog cancel" with control 2, beside their words as text.
    const struct {
        K kind;
        int control;
        const char* text;
        int line;
    } expected[] = { { K::Tab, 1, "", 3 }, { K::Type, 1001, "12 ms ", 4 }, { K::Click, 1002, "", 5 },
        { K::Choose, 1003, "Cycle overrun", 6 }, { K::Choose, 1003, "2", 7 }, { K::Leave, 0, "", 8 },
        { K::Apply, 0, "", 9 }, { K::Ok, 0, "", 10 }, { K::Cancel, 0, "", 11 }, { K::Answer, 6, "yes", 12 },
        { K::Dialog, 1, "1", 13 }, { K::Dialog, 2, "cancel", 14 }, { K::Show, 1001, "", 15 },
        { K::Render, 0, "out.png", 16 }, { K::Type, 1001, "", 17 }, { K::File, 0, "/fonts/My Font.xft", 18 },
        { K::File, 0, "cancel", 19 }, { K::Row, 1040, "2", 20 } };
    for (std::size_t i = 0; i < script->size(); ++i) {
        // Subtracting one from the expected 1-based line indexes the source line, so a failure
        // names the script line it came from.
        SCOPED_TRACE(lines[static_cast<std::size_t>(expected[i].line - 1)]);
        EXPECT_EQ((*script)[i].kind, expected[i].kind);
        EXPECT_EQ((*script)[i].control, expected[i].control);
        EXPECT_EQ((*script)[i].text, expected[i].text);
        EXPECT_EQ((*script)[i].line, expected[i].line);
    }
}

// Each case is a one-line script named "s", so full messages begin "s:1:". Only a substring is
// searched, so some cases check just the end of the message.
TEST(HeadlessScript, BadLinesAreNamed)
{
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        { "press 1", "s:1: unknown action \"press\"" },
        { "click", "s:1: click needs a number, not \"\"" },
        { "click OK", "s:1: click needs a number, not \"OK\"" },
        { "tab 1 2", "s:1: too many words for tab" },
        { "answer maybe", "s:1: answer needs ok, cancel" },
        { "dialog later", "a number, open or end" },
        { "choose 1003", "s:1: choose needs an entry" },
        { "render", "s:1: render needs a file name" },
        { "file", "s:1: file needs a file name" },
        { "row 1040", "s:1: row needs an entry" },
        { "ok now", "too many words for ok" },
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseScript({ c.line }, "s", error)) << c.line;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << ": " << error;
    }
}

// A balanced block parses, and "dialog open" and "dialog end" each become a command of their own
// at indexes 0 and 3. The cases then cover an unclosed block, an unopened end, and a second open,
// whose message names the line of the first.
TEST(HeadlessScript, DialogBlocksMustBeBalanced)
{
    std::string error;
    const auto script
        = ParseScript({ "dialog open", "type 1101 5", "click 1", "dialog end", "click 1005" }, "s", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ((*script)[0].kind, K::DialogOpen);
    EXPECT_EQ((*script)[3].kind, K::DialogEnd);
    const struct {
        std::vector<std::string> lines;
        const char* message;
    } cases[] = {
        { { "dialog open", "click 1" }, "s:1: \"dialog open\" without \"dialog end\"" },
        { { "click 1", "dialog end" }, "s:2: \"dialog end\" without \"dialog open\"" },
        { { "dialog open", "dialog open" },
            "s:2: a dialog box is already open for the actions since line 1" },
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ParseScript(c.lines, "s", error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
