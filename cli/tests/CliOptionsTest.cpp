#include "CliOptions.h"

#include <platform/base.h>

#include <gtest/gtest.h>

namespace {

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
    const auto options = Parse({ "compress", "/img/NK.nb0", "--jump-address", "0x1F0" });
    ASSERT_TRUE(options);
    EXPECT_EQ(options->output, "/img/NK.nbk");
    EXPECT_EQ(options->jumpAddress, 0x1F0u);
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
            Row{ { "flash" }, "unknown command" },
            Row{ { "inspect" }, "takes 1 file" },
            Row{ { "inspect", "a.nbk", "b.nbk" }, "takes 1 file" },
            Row{ { "image-to-card", "NK.nbk" }, "--host" },
            Row{ { "image-to-card", "NK.nbk", "--host" }, "needs a value" },
            Row{ { "--language", "italian", "inspect", "a.nbk" }, "unknown language" },
            Row{ { "compress", "a.nb0", "--jump-address", "xyz" }, "not a hexadecimal" },
            Row{ { "compress", "a.nb0", "--jump-address", "123456789" }, "not a hexadecimal" },
            Row{ { "inspect", "a.nbk", "--verbose" }, "unknown option" },
            Row{ { "os-to-device", "os.hex" }, "either --port" },
            Row{ { "os-to-device", "os.hex", "--port", "COM1", "--gateway", "gw" }, "not both" },
            Row{ { "os-to-card", "os.hex" }, "needs --gateway" },
            Row{ { "os-to-card", "os.hex", "--port", "COM1" }, "needs --gateway" },
            Row{ { "os-to-device", "os.hex", "--port", "COM1", "--device", "RQ-CPU601" }, "needs --gateway" },
            Row{ { "image-to-plc", "NK.nbk", "--port", "COM1", "--gateway", "gw", "--device", "X" },
                "of os-to-device" },
        }) {
        std::string error;
        EXPECT_FALSE(Parse(row.arguments, &error));
        EXPECT_NE(error.find(row.reasonPart), std::string::npos) << error;
    }
}

TEST(CliOptions, OsCommandsTakeGatewayDeviceLanguageAndForce)
{
    const auto card = Parse({ "--lang", "French", "os-to-card", "rq601.h86", "--gateway", "gw:31410",
        "--device", "RQ-CPU601", "--force" });
    ASSERT_TRUE(card);
    EXPECT_EQ(card->command, CliCommand::OsToCard);
    EXPECT_EQ(card->language, LANG_FRENCH);
    EXPECT_EQ(card->gateway, "gw:31410");
    EXPECT_EQ(card->device, "RQ-CPU601");
    EXPECT_TRUE(card->force);

    const auto device = Parse({ "os-to-device", "os.hex", "--port", "/dev/ttyUSB0" });
    ASSERT_TRUE(device);
    EXPECT_EQ(device->command, CliCommand::OsToDevice);
    EXPECT_EQ(device->port, "/dev/ttyUSB0");
    EXPECT_TRUE(device->gateway.empty());
    EXPECT_FALSE(device->force);
}

TEST(CliOptions, OsFilesAreKnownByTheirExtension)
{
    for (const char* path : { "os.hex", "/a/b/OS.HEX", "rq601.h86", "x.H86" })
        EXPECT_TRUE(IsOsFilePath(path)) << path;
    for (const char* path : { "NK.nbk", "hex", "os.hex.nbk", "/dir.hex/NK.nbk", "" })
        EXPECT_FALSE(IsOsFilePath(path)) << path;
}

} // namespace
