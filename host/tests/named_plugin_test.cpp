// Which plug-in a parameter file names for itself, and which names the host refuses to take.
#include <host/named_plugin.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// Each row is one parameter text and the name expected from it. Only a line that starts with '#'
// is read, and blanks around "plug-in:" and the name are dropped along with a trailing CR. The
// first such line wins, and a last line with no break still counts. A "plug-in:" line that is not
// a comment, or a comment after "=" in an entry, names nothing, and then the expected result is
// empty.
TEST(NamedPlugin, TheFirstCommentLineThatNamesOneCounts)
{
    struct Row {
        const char* what;
        const char* text;
        const char* name;
    };
    for (const Row& row : {
             Row{ "plain", "# plug-in: RQ702Dlg.so\ntarget = x\n", "RQ702Dlg.so" },
             Row{ "blanks and CR LF", "#   plug-in:   LM5EXT.so  \r\n", "LM5EXT.so" },
             Row{ "after other comments", "# A project\n#plug-in:VDP38Dlg.so\n", "VDP38Dlg.so" },
             Row{ "the first of two", "# plug-in: A.so\n# plug-in: B.so\n", "A.so" },
             Row{ "not in a comment", "plug-in: A.so\n0 = # plug-in: B.so\n", "" },
             Row{ "none", "target = <target><name>X</name></target>\n", "" },
             Row{ "last line without a line break", "0 = 1\n# plug-in: C.so", "C.so" },
         }) {
        // The row's what text labels whichever row fails.
        EXPECT_EQ(PluginNamedInParameters(row.text), row.name) << row.what;
    }
}

TEST(NamedPlugin, OnlyAPlainSoNameIsTakenFromTheHostsFolder)
{
    // The process id in the name keeps test runs started side by side from sharing one file.
    const std::filesystem::path file
        = std::filesystem::temp_directory_path() / ("named-plugin-" + std::to_string(::getpid()) + ".txt");
    struct Row {
        const char* line;
        const char* path; // nullptr: refused
    };
    // Only a bare name that ends in ".so" is joined to the host folder. An absolute path, "..", a
    // backslash, a name that is only ".so", another extension, or no naming line all give no path
    // and an error that names the file.
    for (const Row& row : {
             Row{ "# plug-in: RQ702Dlg.so", "/opt/host/RQ702Dlg.so" },
             Row{ "# plug-in: /tmp/evil.so", nullptr },
             Row{ "# plug-in: ../lib/evil.so", nullptr },
             Row{ "# plug-in: sub\\evil.so", nullptr },
             Row{ "# plug-in: .so", nullptr },
             Row{ "# plug-in: RQ702Dlg.dll", nullptr },
             Row{ "# nothing here", nullptr },
         }) {
        // trunc rewrites the file from scratch for each row.
        std::ofstream(file, std::ios::trunc) << row.line << "\ncount = 0\n";
        std::string error;
        const std::optional<std::string> path = NamedPluginPath(file.string(), "/opt/host", error);
        if (row.path != nullptr) {
            EXPECT_EQ(path, std::optional<std::string>(row.path)) << row.line;
        } else {
            EXPECT_FALSE(path) << row.line;
            EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        }
    }
    // With the file gone, the lookup fails at reading the file, not at checking the name.
    std::filesystem::remove(file);
    std::string error;
    EXPECT_FALSE(NamedPluginPath(file.string(), "/opt/host", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

} // namespace
