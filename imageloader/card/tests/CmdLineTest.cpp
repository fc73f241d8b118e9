/*
 * Checks how the startup arguments become a jump address, a language, a thread locale and a card
 * path, through ReadImageLoaderStartup and the command-line info class beneath it. The table shows
 * that each argument, after one leading switch character is removed, is tried as hexadecimal and
 * the first non-zero value sticks; that the second argument selects German only when it is exactly
 * GERMAN; and that the third is kept as the card path. The other tests cover switch stripping,
 * language words and the dialog title.
 */
#include "CmdLine.h"

#include <platform/base.h>

#include <gtest/gtest.h>

namespace {

struct StartupCase {
    const char* name;
    std::vector<std::string> arguments;
    DWORD jumpAddress;
    WORD language;
    const char* cardPath;
};

class StartupArguments : public testing::TestWithParam<StartupCase> { };

TEST_P(StartupArguments, GiveJumpAddressLanguageAndCardPath)
{
    const StartupCase& c = GetParam();
    const ImageLoaderStartup startup = ReadImageLoaderStartup(c.arguments);
    EXPECT_EQ(startup.jumpAddress, c.jumpAddress);
    EXPECT_EQ(startup.language, c.language);
    // The thread locale carries the same primary language with a neutral sublanguage, not a
    // regional one.
    EXPECT_EQ(PRIMARYLANGID(LANGIDFROMLCID(startup.threadLocale)), c.language);
    EXPECT_EQ(SUBLANGID(LANGIDFROMLCID(startup.threadLocale)), SUBLANG_NEUTRAL);
    EXPECT_EQ(startup.cardPath, c.cardPath);
}

// A third argument is copied to the card path unchanged, even when it also feeds the jump address.
// A value too wide for 32 bits saturates to all ones rather than wrapping.
INSTANTIATE_TEST_SUITE_P(Table, StartupArguments,
    testing::Values(StartupCase{ "ZeroEnglish", { "0", "ENGLISH" }, 0, LANG_ENGLISH, "" },
        // ParseParam skips "german" in any case, but the language comparison is exact.
        StartupCase{ "LowerCaseGermanIsEnglish", { "0", "german" }, 0, LANG_ENGLISH, "" },
        StartupCase{ "HexJumpAddressGerman", { "1F0", "GERMAN" }, 0x1F0, LANG_GERMAN, "" },
        // One "/" is stripped; the rest starts with "/" and reads as 0.
        StartupCase{ "CardPathKeepsBothSlashes", { "0", "ENGLISH", "//disk_mmc//VARNHOLT//VDP38//" }, 0,
            LANG_ENGLISH, "//disk_mmc//VARNHOLT//VDP38//" },
        StartupCase{ "CardPathGerman", { "0", "GERMAN", "//disk_mmc//VARNHOLT//VDP38//" }, 0, LANG_GERMAN,
            "//disk_mmc//VARNHOLT//VDP38//" },
        // A card path that starts with a hex digit becomes the jump address 0xD.
        StartupCase{ "CardPathStartingWithHexDigit", { "0", "ENGLISH", "disk_mmc/X/" }, 0xD, LANG_ENGLISH,
            "disk_mmc/X/" },
        StartupCase{ "FirstNonZeroWins", { "0x10", "GERMAN", "20" }, 0x10, LANG_GERMAN, "20" },
        StartupCase{ "JumpAddressInAnyPosition", { "ENGLISH", "abc" }, 0xABC, LANG_ENGLISH, "" },
        StartupCase{ "DashStrippedBeforeReading", { "-1F", "GERMAN" }, 0x1F, LANG_GERMAN, "" },
        StartupCase{ "SlashStrippedBeforeReading", { "/FF", "ENGLISH" }, 0xFF, LANG_ENGLISH, "" },
        // Only one switch character goes; "--5" leaves "-5", which negates modulo 2^32.
        StartupCase{ "DoubleDashLeavesMinus", { "--5" }, 0xFFFFFFFBu, LANG_ENGLISH, "" },
        StartupCase{ "OverflowSaturates", { "123456789AB", "ENGLISH" }, 0xFFFFFFFFu, LANG_ENGLISH, "" },
        StartupCase{ "NoArguments", {}, 0, LANG_ENGLISH, "" },
        StartupCase{ "OnlyJumpAddress", { "200" }, 0x200, LANG_ENGLISH, "" },
        StartupCase{ "LanguageWordFirstIsNotLanguage", { "GERMAN", "ENGLISH" }, 0, LANG_ENGLISH, "" },
        StartupCase{ "NonHexWordsGiveNoAddress", { "xyz", "GERMAN", "/mnt" }, 0, LANG_GERMAN, "/mnt" },
        // Stripping the slash leaves "disk", whose "d" is a hexadecimal digit.
        StartupCase{ "SingleSlashPathReadsAsHex", { "0", "GERMAN", "/disk" }, 0xD, LANG_GERMAN, "/disk" }),
    [](const testing::TestParamInfo<StartupCase>& row) { return std::string(row.param.name); });

TEST(CmdLineInfo, ParseParamSkipsLanguageWordsInAnyCase)
{
    for (const char* word : { "german", "GERMAN", "GeRmAn", "english", "ENGLISH" }) {
        CMyCmdLineInfo info;
        // The flags follow ParseParam's order: not a switch, and last argument. Skipping happens
        // whatever the letter case of the word.
        info.ParseParam(word, FALSE, TRUE);
        // "english" would read as 0xE if it were not skipped.
        EXPECT_EQ(info.m_dwJumpAddress, 0u) << word;
    }
}

TEST(CmdLineInfo, KeepsTheFirstNonZeroAddress)
{
    // 0 leaves the address unset, A then sets it, and B cannot replace it even as the last
    // argument.
    CMyCmdLineInfo info;
    info.ParseParam("0", FALSE, FALSE);
    info.ParseParam("A", FALSE, FALSE);
    info.ParseParam("B", FALSE, TRUE);
    EXPECT_EQ(info.m_dwJumpAddress, 0xAu);
}

TEST(CmdLineInfo, FrameworkStripsOneSwitchCharacter)
{
    struct Row {
        const char* argument;
        const char* text;
        bool flag;
    };
    // A leading '-' or '/' marks a switch and is removed only once. A lone '-' leaves empty text
    // but still counts as a switch, while a trailing dash does not.
    for (const Row& row : { Row{ "-x", "x", true }, Row{ "/x", "x", true }, Row{ "//a//", "/a//", true },
             Row{ "x-", "x-", false }, Row{ "", "", false }, Row{ "-", "", true } }) {
        const FrameworkArgument argument = StripFrameworkSwitch(row.argument);
        EXPECT_EQ(argument.text, row.text) << row.argument;
        EXPECT_EQ(argument.isFlag, row.flag) << row.argument;
    }
}

TEST(CmdLineInfo, TitleCarriesDeveloperSuffixOnlyWithJumpAddress)
{
    // Only a non-zero jump address adds the developer suffix. Zero gives the plain title.
    EXPECT_EQ(DownloadDialogTitle(0), "RQ700-Series Operating System Download Tool");
    EXPECT_EQ(DownloadDialogTitle(0x1F0),
        "RQ700-Series Operating System Download Tool [for developers only with jump address support, you "
        "know "
        "what you're doing, right?]");
}

} // namespace
