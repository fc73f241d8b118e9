/*
 * Table-driven checks for CardDirectoryChain, each row named by its name field. Further checks
 * confirm that the target directory defaults when the card path is empty and that the remote name
 * keeps only the local file name.
 */
#include "CardDirectory.h"

#include <gtest/gtest.h>

namespace {

struct ChainCase {
    const char* name;
    const char* directory;
    std::vector<std::string> chain;
};

class DirectoryChain : public testing::TestWithParam<ChainCase> { };

TEST_P(DirectoryChain, ListsPrefixesAfterTheMountPoint)
{
    EXPECT_EQ(CardDirectoryChain(GetParam().directory), GetParam().chain);
}

// Doubled slashes give one prefix per slash. One leading slash is stripped and the first segment
// is then empty, so every later slash ends a prefix, starting with "//disk_mmc/". A path with no
// slash after its first segment, such as "/disk_mmc/", "/" or "", yields nothing.
INSTANTIATE_TEST_SUITE_P(Table, DirectoryChain,
    testing::Values(ChainCase{ "Default", "/disk_mmc/VARNHOLT/RQ-CPU702/",
                        { "/disk_mmc/VARNHOLT/", "/disk_mmc/VARNHOLT/RQ-CPU702/" } },
        ChainCase{ "DoubledSlashesFromPlugIn", "//disk_mmc//VARNHOLT//VDP38//",
            { "//disk_mmc/", "//disk_mmc//", "//disk_mmc//VARNHOLT/", "//disk_mmc//VARNHOLT//",
                "//disk_mmc//VARNHOLT//VDP38/", "//disk_mmc//VARNHOLT//VDP38//" } },
        ChainCase{ "RelativeGetsLeadingSlash", "disk_mmc/X/", { "/disk_mmc/X/" } },
        ChainCase{ "NoTrailingSlash", "/disk_mmc/VARNHOLT/RQ", { "/disk_mmc/VARNHOLT/" } },
        ChainCase{ "MountPointOnly", "/disk_mmc/", {} }, ChainCase{ "Root", "/", {} },
        ChainCase{ "Empty", "", {} }),
    [](const testing::TestParamInfo<ChainCase>& row) { return std::string(row.param.name); });

TEST(CardDirectory, TargetIsCardPathOrDefault)
{
    EXPECT_EQ(CardTargetDirectory(""), "/disk_mmc/VARNHOLT/RQ-CPU702/");
    EXPECT_EQ(CardTargetDirectory("//disk_mmc//VARNHOLT//VDP38//"), "//disk_mmc//VARNHOLT//VDP38//");
}

TEST(CardDirectory, RemoteNameIsDirectoryAndFileNamePart)
{
    struct Row {
        const char* local;
        const char* remote;
    };
    // The rows cover forward slashes, backslashes, a bare file name and a mix, where the last
    // separator of either kind wins.
    for (const Row& row :
        { Row{ "/home/u/images/NK.nbk", "/d/NK.nbk" }, Row{ "C:\\images\\NK.nb0", "/d/NK.nb0" },
            Row{ "NK.bin", "/d/NK.bin" }, Row{ "/mixed\\dir/x\\NK.nb0", "/d/NK.nb0" } }) {
        EXPECT_EQ(CardRemoteName("/d/", row.local), row.remote) << row.local;
    }
}

} // namespace
