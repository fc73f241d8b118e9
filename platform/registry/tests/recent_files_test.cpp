/*
 * Tests RecentFileList, a fixed number of path slots kept newest first and saved as numbered
 * entries in a RegistryProfile section. Add moves an existing path to the front and drops the
 * oldest path when the list is full. WriteList saves only filled slots and removes stale ones, and
 * ReadList loads them into a new list.
 */
#include "registry_fixture.h"

#include <platform/profile.h>
#include <platform/registry.h>

namespace {

// Shared by every test; the fixture gives each test a fresh hive.
const RegistryProfile kDownload("Corvane Applications ZT-PLC", "Download");

// Lists every slot up to GetSize, empty ones included, so trailing "" entries are compared too.
std::vector<std::string> Entries(const RecentFileList& list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetSize(); ++i)
        entries.push_back(list[i]);
    return entries;
}

} // namespace

using RecentFiles = RegistryFolder;

TEST_F(RecentFiles, AddKeepsNewestFirstWithoutDuplicates)
{
    struct Case {
        const char* what;
        std::vector<std::string> adds;
        std::vector<std::string> expected; // of a list with room for 3
    };
    const Case cases[] = {
        { "newest first", { "/a.hex", "/b.hex" }, { "/b.hex", "/a.hex", "" } },
        { "duplicate moves to front", { "/a.hex", "/b.hex", "/c.hex", "/a.hex" },
            { "/a.hex", "/c.hex", "/b.hex" } },
        { "paths differing in case are two files", { "/x/os.hex", "/b.hex", "/x/OS.hex" },
            { "/x/OS.hex", "/b.hex", "/x/os.hex" } },
        { "oldest falls off", { "/a.hex", "/b.hex", "/c.hex", "/d.hex" }, { "/d.hex", "/c.hex", "/b.hex" } },
        { "re-adding the first changes nothing", { "/a.hex", "/b.hex", "/b.hex" },
            { "/b.hex", "/a.hex", "" } },
        { "empty path ignored", { "/a.hex", "" }, { "/a.hex", "", "" } },
    };
    // Matching is case-sensitive, so "/x/os.hex" and "/x/OS.hex" are two entries. Adding the first
    // entry again, or an empty path, leaves the list as it was.
    for (const Case& c : cases) {
        RecentFileList list(kDownload, "Recent File List", "File", 3);
        for (const std::string& path : c.adds)
            list.Add(path);
        EXPECT_EQ(Entries(list), c.expected) << c.what;
    }
}

TEST_F(RecentFiles, SavedListIsReadBackAndEmptyEntriesAreNotWritten)
{
    RecentFileList list(kDownload);
    // Without a size, the list has 8 slots.
    EXPECT_EQ(list.GetSize(), 8);
    list.Add("/data/os/rq601.hex");
    list.Add("/data/os/lm5r.h86");
    ASSERT_TRUE(list.WriteList());

    const std::string text = ReadFile(UserHivePath());
    // The hive text doubles each backslash of the key path.
    EXPECT_NE(text.find("Software\\\\Corvane Applications ZT-PLC\\\\Download\\\\Recent File List"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("value \"File1\" sz \"/data/os/lm5r.h86\""), std::string::npos) << text;
    EXPECT_NE(text.find("value \"File2\" sz \"/data/os/rq601.hex\""), std::string::npos) << text;
    // Slots from the third one on are empty and get no value.
    EXPECT_EQ(text.find("File3"), std::string::npos) << text;

    RecentFileList later(kDownload);
    later.ReadList();
    EXPECT_EQ(later[0], "/data/os/lm5r.h86");
    EXPECT_EQ(later[1], "/data/os/rq601.hex");
    EXPECT_EQ(later[2], "");
    // Indexes outside 0..7 read as "".
    EXPECT_EQ(later[8], "") << "outside the list";
    EXPECT_EQ(later[-1], "");

    // Removing an entry also removes its stale value from the store.
    later.Remove(0);
    ASSERT_TRUE(later.WriteList());
    const std::string after = ReadFile(UserHivePath());
    EXPECT_NE(after.find("value \"File1\" sz \"/data/os/rq601.hex\""), std::string::npos) << after;
    EXPECT_EQ(after.find("File2"), std::string::npos) << after;
}

TEST_F(RecentFiles, DisplayNamesAreShortenedFromTheFront)
{
    RecentFileList list(kDownload, "Recent File List", "File", 4);
    list.Add("/home/user/a/very/long/folder/name/firmware_v2.hex");
    list.Add("/short.hex");
    list.Add("/x/an_extremely_long_file_name_that_never_fits.hex");
    // Indexes run newest first: 0 is the path added last.
    EXPECT_EQ(list.GetDisplayName(1, 30), "/short.hex");
    const std::string shortened = list.GetDisplayName(2, 30);
    // With a limit of 30, the path keeps its leading "/" and as many trailing folders as fit
    // behind "/...". "/.../name/firmware_v2.hex" is 25 characters, and adding "folder/" would make
    // it 32.
    EXPECT_EQ(shortened, "/.../name/firmware_v2.hex");
    // A file name longer than the limit is cut to its first 30 characters and loses its folder.
    EXPECT_EQ(list.GetDisplayName(0, 30), "an_extremely_long_file_name_th");
}
