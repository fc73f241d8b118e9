// Resource scripts: a fixture read into templates and strings, written back and read again, and
// a table of malformed scripts, each refused with its file, line and fault.
#include <platform/ui/resource_script.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every parse resolves names against this table; a name that is missing from it gives "unknown
// id", while IDOK in the fixture resolves without being listed.
const ResourceSymbol kSymbols[]
    = { { "IDD_SAMPLE", 102 }, { "IDC_TEXT", 1000 }, { "IDC_CLIP", 1001 }, { "IDS_GREETING", 7 } };

// The fixture mixes a fully specified German dialog, an English one using defaults, a dialog named
// by a string, escaped strings, a numeric LANGUAGE, and a block under two languages; it also keeps
// a lowercase class name, a double space in text and a trailing // comment.
const char kFixture[] = R"(// two languages, a named dialog, defaults left out
LANGUAGE German
DIALOG IDD_SAMPLE 0 0 247 102
  STYLE WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT
  EXSTYLE WS_EX_APPWINDOW
  CAPTION "Hinweis"
  FONT 9 "Tahoma"
BEGIN
  CONTROL SysAnimate32 "" IDC_CLIP 7 21 64 60 WS_VISIBLE | WS_TABSTOP | ACS_AUTOPLAY
  CONTROL static "Spannung bitte nicht  abschalten!" IDC_TEXT 90 -13 150 32 WS_VISIBLE | 0x100 EXSTYLE WS_EX_STATICEDGE
  CONTROL BUTTON "OK" IDOK 1 2 3 4 WS_VISIBLE | BS_DEFPUSHBUTTON  // a standard id
END
LANGUAGE English
DIALOG IDD_SAMPLE 0 0 10 20
BEGIN
END
DIALOG "COUNTER" 1 2 3 4
BEGIN
END
STRINGTABLE
BEGIN
  IDS_GREETING "Device:\r\n    \"quoted\"\t\\über"
  8 ""
END
LANGUAGE 1031
STRINGTABLE
BEGIN
  IDS_GREETING "Gerät:"
END
LANGUAGE English French
DIALOG 200 0 0 5 5
BEGIN
END
)";

ResourceScriptResult Parse(std::string_view text)
{
    // Errors carry the file name "fixture.rc", which every expected message in the malformed table
    // starts with.
    return ParseResourceScript(text, "fixture.rc", kSymbols);
}

TEST(ResourceScript, ReadsDialogsControlsAndStringsOfEachLanguage)
{
    const ResourceScriptResult result = Parse(kFixture);
    ASSERT_NE(result.script, nullptr) << result.error;
    const ResourceScript& script = *result.script;

    // Lookups use numeric language ids: German here is 1031, the same id the numeric LANGUAGE 1031
    // block uses.
    const DialogTemplate* german = script.Dialog(102, 1031);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->style, WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT);
    EXPECT_EQ(german->exStyle, WS_EX_APPWINDOW);
    EXPECT_EQ(german->cx, 247);
    EXPECT_EQ(german->cy, 102);
    EXPECT_STREQ(german->caption, "Hinweis");
    EXPECT_STREQ(german->fontName, "Tahoma");
    EXPECT_EQ(german->fontPoints, 9);
    ASSERT_EQ(german->items.size(), 3u);
    // Items keep the order in which the script lists them.
    const DialogItemTemplate& clip = german->items[0];
    EXPECT_STREQ(clip.className, ANIMATE_CLASSA);
    EXPECT_EQ(clip.id, 1001);
    EXPECT_EQ(clip.style, WS_VISIBLE | WS_TABSTOP | ACS_AUTOPLAY);
    EXPECT_EQ(clip.exStyle, 0u);
    const DialogItemTemplate& text = german->items[1];
    EXPECT_STREQ(text.className, WC_STATICA) << "class names keep their canonical spelling";
    EXPECT_STREQ(text.text, "Spannung bitte nicht  abschalten!");
    EXPECT_EQ(text.y, -13);
    EXPECT_EQ(text.style, WS_VISIBLE | SS_NOTIFY);
    EXPECT_EQ(text.exStyle, WS_EX_STATICEDGE);
    EXPECT_EQ(german->items[2].id, IDOK);

    const DialogTemplate* english = script.Dialog(102, 1033);
    ASSERT_NE(english, nullptr);
    // A default-constructed template supplies the values for attributes the English dialog leaves
    // out.
    const DialogTemplate defaults;
    EXPECT_EQ(english->style, defaults.style);
    EXPECT_STREQ(english->fontName, defaults.fontName);
    EXPECT_TRUE(english->items.empty());
    // The script names the dialog "COUNTER", so this lookup passes only if name matching ignores
    // case.
    EXPECT_NE(script.Dialog("counter", 1033), nullptr);
    // No dialog 102 exists in French, and the lookup returns null instead of falling back to
    // another language.
    EXPECT_EQ(script.Dialog(102, 1036), nullptr);
    ASSERT_NE(script.Dialog(200, 1036), nullptr) << "one block serves every language of its LANGUAGE line";
    // Both lookups return the same pointer, so a block with two languages is stored once.
    EXPECT_EQ(script.Dialog(200, 1036), script.Dialog(200, 1033));

    EXPECT_STREQ(script.String(7, 1033), "Device:\r\n    \"quoted\"\t\\über");
    EXPECT_STREQ(script.String(8, 1033), "");
    EXPECT_STREQ(script.String(7, 1031), "Gerät:");
    // String 8 exists only in the English table, so no other language inherits it.
    EXPECT_EQ(script.String(8, 1031), nullptr);
}

TEST(ResourceScript, WrittenScriptReadsBackToTheSameResources)
{
    const ResourceScriptResult first = Parse(kFixture);
    ASSERT_NE(first.script, nullptr) << first.error;
    // The comparison below is between two written forms, not with the fixture's own text, so
    // writing the parsed form again must give identical output.
    const std::string written = WriteResourceScript(first.script->Dialogs(), first.script->StringTables());
    const ResourceScriptResult second = Parse(written);
    ASSERT_NE(second.script, nullptr) << second.error << "\n" << written;
    EXPECT_EQ(WriteResourceScript(second.script->Dialogs(), second.script->StringTables()), written);
    // The double space in the control text survives the write and read.
    EXPECT_STREQ(second.script->Dialog(102, 1031)->items[1].text, "Spannung bitte nicht  abschalten!");
    EXPECT_STREQ(second.script->String(7, 1033), first.script->String(7, 1033));
}

struct MalformedCase {
    // This becomes the test's name suffix, so it may hold only letters, digits and underscores.
    const char* name;
    const char* script;
    const char* error;
};

const MalformedCase kMalformed[] = {
    { "UnknownFlag", "DIALOG IDD_SAMPLE 0 0 1 1\n  STYLE WS_POPUP | WS_BOGUS\nBEGIN\nEND\n",
        "fixture.rc:2: unknown flag 'WS_BOGUS'" },
    { "UnknownId", "\nDIALOG IDD_MISSING 0 0 1 1\nBEGIN\nEND\n", "fixture.rc:2: unknown id 'IDD_MISSING'" },
    { "UnknownControlId", "DIALOG 5 0 0 1 1\nBEGIN\n  CONTROL STATIC \"\" IDC_NONE 0 0 1 1 WS_VISIBLE\nEND\n",
        "fixture.rc:3: unknown id 'IDC_NONE'" },
    { "UnterminatedString", "DIALOG 5 0 0 1 1\n  CAPTION \"Open\nBEGIN\nEND\n",
        "fixture.rc:2: unterminated quoted text" },
    { "StringEndsInEscape", "STRINGTABLE\nBEGIN\n  7 \"a\\", "fixture.rc:3: unterminated quoted text" },
    { "UnterminatedDialog", "DIALOG 5 0 0 1 1\nBEGIN\n  CONTROL STATIC \"\" 1 0 0 1 1 WS_VISIBLE\n",
        "fixture.rc:1: block has no END" },
    { "UnterminatedStringTable", "LANGUAGE English\nSTRINGTABLE\nBEGIN\n  7 \"a\"\n",
        "fixture.rc:2: block has no END" },
    { "BadNumber", "DIALOG IDD_SAMPLE 0 0 1x0 1\nBEGIN\nEND\n", "fixture.rc:1: bad number '1x0'" },
    { "BadHexNumber", "DIALOG 5 0 0 1 1\n  STYLE 0xZZ\nBEGIN\nEND\n", "fixture.rc:2: bad number '0xZZ'" },
    { "CoordinateOutOfRange", "DIALOG 5 0 0 40000 1\nBEGIN\nEND\n",
        "fixture.rc:1: width 40000 out of range -32768 to 32767" },
    { "DialogIdOutOfRange", "DIALOG 70000 0 0 1 1\nBEGIN\nEND\n",
        "fixture.rc:1: id 70000 out of range 0 to 65535" },
    { "DuplicateDialog",
        "LANGUAGE German\nDIALOG IDD_SAMPLE 0 0 1 1\nBEGIN\nEND\nLANGUAGE English\nDIALOG 102 0 0 1 "
        "1\nBEGIN\nEND\n"
        "LANGUAGE German\nDIALOG 102 0 0 1 1\nBEGIN\nEND\n",
        "fixture.rc:10: duplicate dialog 102 in language 1031" },
    { "DuplicateString",
        "STRINGTABLE\nBEGIN\n  IDS_GREETING \"a\"\nEND\nSTRINGTABLE\nBEGIN\n  7 \"b\"\nEND\n",
        "fixture.rc:7: duplicate string 7 in language 0" },
    { "UnknownClass", "DIALOG 5 0 0 1 1\nBEGIN\n  CONTROL SLIDER \"\" 1 0 0 1 1 WS_VISIBLE\nEND\n",
        "fixture.rc:3: unknown control class 'SLIDER'" },
    { "UnknownEscape", "STRINGTABLE\nBEGIN\n  7 \"a\\qb\"\nEND\n", "fixture.rc:3: unknown escape \\q" },
    { "BadHexEscape", "STRINGTABLE\nBEGIN\n  7 \"a\\x4\"\nEND\n", "fixture.rc:3: bad \\x escape" },
    { "NulInString", "STRINGTABLE\nBEGIN\n  7 \"a\\x00b\"\nEND\n", "fixture.rc:3: string holds \\x00" },
    { "NotUtf8", "STRINGTABLE\nBEGIN\n  7 \"\xFF\"\nEND\n", "fixture.rc:3: string is not UTF-8" },
    { "MissingField", "DIALOG 5 0 0 1 1\nBEGIN\n  CONTROL STATIC \"\" 1 0 0 1\nEND\n",
        "fixture.rc:3: missing height" },
    { "MissingFlags", "DIALOG 5 0 0 1 1\nBEGIN\n  CONTROL STATIC \"\" 1 0 0 1 1\nEND\n",
        "fixture.rc:3: missing flag" },
    { "FlagsWithoutBar", "DIALOG 5 0 0 1 1\nBEGIN\n  CONTROL STATIC \"\" 1 0 0 1 1 WS_VISIBLE SS_LEFT\nEND\n",
        "fixture.rc:3: expected '|' between flags, found 'SS_LEFT'" },
    { "TextWithoutQuotes", "DIALOG 5 0 0 1 1\nBEGIN\n  CONTROL STATIC Hello 1 0 0 1 1 WS_VISIBLE\nEND\n",
        "fixture.rc:3: expected control text in quotes, found 'Hello'" },
    { "ControlOutsideDialog", "CONTROL STATIC \"\" 1 0 0 1 1 WS_VISIBLE\n",
        "fixture.rc:1: expected LANGUAGE, DIALOG or STRINGTABLE, found 'CONTROL'" },
    { "AttributeAfterBegin", "DIALOG 5 0 0 1 1\nBEGIN\n  CAPTION \"x\"\nEND\n",
        "fixture.rc:3: expected CONTROL or END, found 'CAPTION'" },
    { "AttributeTwice", "DIALOG 5 0 0 1 1\n  STYLE WS_POPUP\n  STYLE WS_CHILD\nBEGIN\nEND\n",
        "fixture.rc:3: STYLE given twice" },
    { "DuplicateInOneOfSeveralLanguages",
        "LANGUAGE French\nDIALOG 5 0 0 1 1\nBEGIN\nEND\nLANGUAGE English French\nDIALOG 5 0 0 1 "
        "1\nBEGIN\nEND\n",
        "fixture.rc:6: duplicate dialog 5 in language 1036" },
    { "UnknownLanguage", "LANGUAGE Klingon\n", "fixture.rc:1: unknown language 'Klingon'" },
    { "TrailingWords", "STRINGTABLE\nBEGIN\nEND extra\n", "fixture.rc:3: unexpected 'extra' at end of line" },
};

class MalformedResourceScript : public testing::TestWithParam<MalformedCase> { };

TEST_P(MalformedResourceScript, IsRefusedWithFileLineAndFault)
{
    const ResourceScriptResult result = Parse(GetParam().script);
    EXPECT_EQ(result.script, nullptr);
    // The whole message is compared, so file, line and wording must all match exactly.
    EXPECT_EQ(result.error, GetParam().error);
}

// The name generator labels each case by its name, for example
// Cases/MalformedResourceScript.IsRefusedWithFileLineAndFault/UnknownFlag.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedResourceScript, testing::ValuesIn(kMalformed),
    [](const testing::TestParamInfo<MalformedCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
