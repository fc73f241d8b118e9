#include "CliOptions.h"

#include <platform/base.h>

#include <gtest/gtest.h>

namespace {

std::optional<CliOptions> Parse(std::vector<std::string> arguments, std::string* errorOut = nullptr)
{
    std::string error;
    auto options = ParseCliOptions(arguments, error);
    if (errorOut != nullptr)
        *errorOut = error;
    return options;
}

TEST(CliOptions, ImageToCardWithHostPortAndDirectory)
{
    const auto options = Parse({"--language", "German", "image-to-card", "NK.nbk", "--host", "10.0.0.2:2121",
                                "--card-dir", "//disk_mmc//VARNHOLT//VDP38//"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->command, CliCommand::ImageToCard);
    EXPECT_EQ(options->language, LANG_GERMAN);
    EXPECT_EQ(options->operands, std::vector<std::string>{"NK.nbk"});
    EXPECT_EQ(options->host, "10.0.0.2:2121");
    EXPECT_EQ(options->cardDirectory, "//disk_mmc//VARNHOLT//VDP38//");
}

TEST(CliOptions, CompressDefaultsOutputAndReadsJumpAddress)
{
    const auto options = Parse({"compress", "/img/NK.nb0", "--jump-address", "0x1F0"});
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
    for (const Row& row : {
             Row{{}, "no command"},
             Row{{"flash"}, "unknown command"},
             Row{{"inspect"}, "takes 1 file"},
             Row{{"inspect", "a.nbk", "b.nbk"}, "takes 1 file"},
             Row{{"image-to-card", "NK.nbk"}, "--host"},
             Row{{"image-to-card", "NK.nbk", "--host"}, "needs a value"},
             Row{{"--language", "french", "inspect", "a.nbk"}, "unknown language"},
             Row{{"compress", "a.nb0", "--jump-address", "xyz"}, "not a hexadecimal"},
             Row{{"compress", "a.nb0", "--jump-address", "123456789"}, "not a hexadecimal"},
             Row{{"inspect", "a.nbk", "--verbose"}, "unknown option"},
         }) {
        std::string error;
        EXPECT_FALSE(Parse(row.arguments, &error));
        EXPECT_NE(error.find(row.reasonPart), std::string::npos) << error;
    }
}

}  // namespace
