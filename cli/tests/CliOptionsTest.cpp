/*
 * Tests of command-line handling that run inside the test process, without starting the tool.
 * ParseCliOptions gives either options or an error text. ParseCommandLine adds help, version and
 * usage answers with their output and exit code, taking the language already chosen from the
 * locale as its default. LanguageFromLocale picks that language from LC_ALL, LC_MESSAGES and LANG.
 * CombinedExitCode merges the exit codes of a run on several ports into one.
 */
#include "CliOptions.h"
#include "CommandRun.h"

#include <platform/base.h>

#include <gtest/gtest.h>

namespace {

// Hands the error text out only when asked, so success tests can ignore it.
std::optional<CliOptions> Parse(const std::vector<std::string>& arguments, std::string* errorOut = nullptr)
{
    std::string error;
    auto options = ParseCliOptions(arguments, error);
    if (errorOut != nullptr)
        *errorOut = error;
    return options;
}

TEST(CliOptions, ImageToCardWithHostPortAndDirectory)
{
    // Language names are matched regardless of case: "German" works as well as "german".
    const auto options = Parse({ "--language", "German", "image-to-card", "NK.nbk", "--host", "10.0.0.2:2121",
        "--card-dir", "//disk_mmc//VARNHOLT//VDP38//" });
    ASSERT_TRUE(options);
    EXPECT_EQ(options->command, CliCommand::ImageToCard);
    EXPECT_EQ(options->language, LANG_GERMAN);
    EXPECT_EQ(options->operands, std::vector<std::string>{ "NK.nbk" });
    EXPECT_EQ(options->host, "10.0.0.2:2121");
    EXPECT_EQ(options->cardDirectory, "//disk_mmc//VARNHOLT//VDP38//");
}

TEST(CliOptions, CompressDefaultsOutputAndReadsJumpAddress)
{
    // The output name swaps .nb0 for .nbk, and the jump address accepts the 0x prefix.
    // CompressedImageName appends .nbk to a name without an extension.
    const auto options = Parse({ "compress", "/img/NK.nb0", "--jump-address", "0x1F0" });
    ASSERT_TRUE(options);
    EXPECT_EQ(options->output, "/img/NK.nbk");
    EXPECT_EQ(options->jumpAddress, 0x1F0u);
    // Without --language, ParseCliOptions itself settles on English.
    EXPECT_EQ(options->language, LANG_ENGLISH);
    EXPECT_EQ(CompressedImageName("raw"), "raw.nbk");
}

TEST(CliOptions, MistakesAreRefusedWithAReason)
{
    struct Row {
        std::vector<std::string> arguments;
        const char* reasonPart;
    };
    for (const Row& row :
        {
            Row{ {}, "no command" },
            Row{ { "flash" }, "unknown command \"flash\" (image-to-plc," },
            Row{ { "--language", "german", "-q", "flash", "x" }, "unknown command \"flash\"" },
            Row{ { "inspect" }, "FILE is required" },
            Row{ { "inspect", "a.nbk", "b.nbk" }, "not expected: b.nbk" },
            Row{ { "image-to-card", "NK.nbk" }, "--host is required" },
            Row{ { "image-to-card", "NK.nbk", "--host" }, "--host: 1 required" },
            Row{ { "--language", "italian", "inspect", "a.nbk" }, "unknown language" },
            Row{ { "compress", "a.nb0", "--jump-address", "xyz" }, "not a hexadecimal" },
            Row{ { "compress", "a.nb0", "--jump-address=123456789" }, "not a hexadecimal" },
            Row{ { "inspect", "a.nbk", "--bogus" }, "not expected: --bogus" },
            Row{ { "inspect", "a.nbk", "-q", "-v" }, "excludes" },
            Row{ { "image-to-plc", "NK.nbk" }, "--port is required" },
            Row{ { "image-to-plc", "NK.nbk", "--port", "COM1", "--connect-timeout", "0" },
                "--connect-timeout" },
            Row{ { "image-to-plc", "NK.nbk", "--port", "COM1", "--port=COM1" }, "COM1 is given twice" },
            Row{ { "image-to-plc", "NK.nbk", "--port", "COM1", "--port", "COM2", "--gateway", "gw" },
                "several --port cannot go with --gateway" },
            Row{ { "os-to-device", "os.hex" }, "either --port" },
            Row{ { "os-to-device", "os.hex", "--port", "COM1", "--gateway", "gw" },
                "--port excludes --gateway" },
            Row{ { "os-to-card", "os.hex" }, "--gateway is required" },
            Row{ { "os-to-card", "os.hex", "--gateway", "gw", "--port", "COM1" }, "were not expected" },
            Row{ { "os-to-device", "os.hex", "--port", "COM1", "--device", "RQ-CPU601" }, "needs --gateway" },
            Row{ { "image-to-plc", "NK.nbk", "--port", "COM1", "--gateway", "gw", "--device", "X" },
                "not expected" },
        }) {
        std::string error;
        EXPECT_FALSE(Parse(row.arguments, &error));
        EXPECT_NE(error.find(row.reasonPart), std::string::npos) << error;
    }
}

TEST(CliOptions, OsCommandsTakeGatewayDeviceLanguageAndForce)
{
    // --lang is accepted as a short form of --language.
    const auto card = Parse({ "--lang", "French", "os-to-card", "rq601.h86", "--gateway", "gw:31410",
        "--device", "RQ-CPU601", "--force" });
    ASSERT_TRUE(card);
    EXPECT_EQ(card->command, CliCommand::OsToCard);
    EXPECT_EQ(card->language, LANG_FRENCH);
    EXPECT_EQ(card->gateway, "gw:31410");
    EXPECT_EQ(card->device, "RQ-CPU601");
    EXPECT_TRUE(card->force);

    // --port also takes a device path, and --force defaults to off.
    const auto device = Parse({ "os-to-device", "os.hex", "--port", "/dev/ttyUSB0" });
    ASSERT_TRUE(device);
    EXPECT_EQ(device->command, CliCommand::OsToDevice);
    EXPECT_EQ(device->port, "/dev/ttyUSB0");
    EXPECT_TRUE(device->gateway.empty());
    EXPECT_FALSE(device->force);
}

TEST(CliOptions, OsFilesAreKnownByTheirExtension)
{
    // Only the last extension counts, and it is compared regardless of case: os.hex.nbk and a .hex
    // directory are not OS files. The empty path isn't one either.
    for (const char* path : { "os.hex", "/a/b/OS.HEX", "rq601.h86", "x.H86" })
        EXPECT_TRUE(IsOsFilePath(path)) << path;
    for (const char* path : { "NK.nbk", "hex", "os.hex.nbk", "/dir.hex/NK.nbk", "" })
        EXPECT_FALSE(IsOsFilePath(path)) << path;
}

TEST(CliOptions, SeveralPortsAndValuesWrittenWithAnEqualsSign)
{
    // Both --port forms collect into ports in the given order, and port holds the first. Options
    // may stand before the operand, and --quiet gives verbosity 0.
    const auto options = Parse({ "image-to-plc", "--port=COM1", "NK.nbk", "--port", "/dev/ttyUSB0",
        "--connect-timeout=5", "--jump-address=0x200", "--json", "--quiet", "--force" });
    ASSERT_TRUE(options);
    EXPECT_EQ(options->commandName, "image-to-plc");
    EXPECT_EQ(options->operands, std::vector<std::string>{ "NK.nbk" });
    EXPECT_EQ(options->ports, (std::vector<std::string>{ "COM1", "/dev/ttyUSB0" }));
    EXPECT_EQ(options->port, "COM1");
    EXPECT_EQ(options->connectTimeoutSeconds, 5u);
    EXPECT_EQ(options->jumpAddress, 0x200u);
    EXPECT_TRUE(options->json);
    EXPECT_TRUE(options->force);
    EXPECT_EQ(options->verbosity, 0);
}

TEST(CliOptions, HelpVersionAndUsageErrorsAnswerWithoutRunning)
{
    // -h after a command gives only that command's help, exit 0. The help includes the exit code
    // 130 for an interrupt.
    const CliParse help = ParseCommandLine({ "os-to-card", "-h" }, LANG_ENGLISH);
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: corvane-flash os-to-card [OPTIONS] OSFILE"), std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("130 interrupted"), std::string::npos);
    EXPECT_EQ(help.out.find("image-to-plc"), std::string::npos) << "only the one command's help";

    // --version prints a line starting with the program name.
    const CliParse version = ParseCommandLine({ "--version" }, LANG_ENGLISH);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("corvane-flash ", 0), 0u);

    // A usage error exits 2. The error text starts with the prefixed reason and goes on with the
    // usage of that one command.
    const CliParse wrong = ParseCommandLine({ "compress" }, LANG_ENGLISH);
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_EQ(wrong.err.rfind("corvane-flash: RAW is required\n", 0), 0u) << wrong.err;
    EXPECT_NE(wrong.err.find("usage: corvane-flash compress"), std::string::npos) << wrong.err;
    EXPECT_EQ(wrong.err.find("os-to-card"), std::string::npos) << "only the one command's usage";
}

TEST(CliOptions, LanguageFromTheOptionElseFromTheLocale)
{
    struct Row {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        WORD language;
    };
    // The first variable that is set and not empty decides. For example, "C" gives English even
    // though later variables say French or German. The region is ignored, so de_AT gives German.
    for (const Row& row : {
             Row{ nullptr, nullptr, nullptr, LANG_ENGLISH },
             Row{ nullptr, nullptr, "de_DE.UTF-8", LANG_GERMAN },
             Row{ nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", LANG_FRENCH },
             Row{ "C", "fr_FR.UTF-8", "de_DE.UTF-8", LANG_ENGLISH },
             Row{ "", "", "de_AT", LANG_GERMAN },
             Row{ "en_GB.UTF-8", nullptr, "de_DE", LANG_ENGLISH },
         })
        EXPECT_EQ(LanguageFromLocale(row.lcAll, row.lcMessages, row.lang), row.language)
            << (row.lcAll ? row.lcAll : "-") << " " << (row.lcMessages ? row.lcMessages : "-") << " "
            << (row.lang ? row.lang : "-");

    // The locale's language is only the default; --language=english overrides German.
    const CliParse fromLocale = ParseCommandLine({ "inspect", "a.nbk" }, LANG_GERMAN);
    ASSERT_TRUE(fromLocale.options);
    EXPECT_EQ(fromLocale.options->language, LANG_GERMAN);
    const CliParse given = ParseCommandLine({ "inspect", "a.nbk", "--language=english" }, LANG_GERMAN);
    ASSERT_TRUE(given.options);
    EXPECT_EQ(given.options->language, LANG_ENGLISH);
}

TEST(CommandRun, ExitCodeOfSeveralPortsSaysWhetherAllSucceeded)
{
    // All zeros give 0. Among failures, 130 wins over everything and 1 wins over 3. 3 comes
    // through only as the sole failure.
    EXPECT_EQ(CombinedExitCode({ 0, 0, 0 }), 0);
    EXPECT_EQ(CombinedExitCode({ 0, 1, 0 }), 1);
    EXPECT_EQ(CombinedExitCode({ 3, 1 }), 1);
    EXPECT_EQ(CombinedExitCode({ 0, 3 }), 3);
    EXPECT_EQ(CombinedExitCode({ 1, 130, 0 }), 130);
}

} // namespace
