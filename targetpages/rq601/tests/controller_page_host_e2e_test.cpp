// What the RQ601 pages with and without a panel do alike in the real corvane-host, as one table
// over both: leaving with a bad value, and a target XML file the page cannot find.
#include "installed_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace fs = std::filesystem;

// One page as the host sees it: the plug-in with its target XML file, the parameter fixture the
// run starts from, the node-ID edit's control id as the script types it, and the table entry that
// stores the node-ID. Both ids are texts so they can be joined into script lines and into the
// saved "entry = value" lines.
struct PageInHost {
    const char* name;
    InstalledPlugin plugin;
    const char* parameters; // among the fixtures
    std::string nodeIdEdit;
    std::string nodeIdEntry;
};

// The rows differ in the node-ID: control 1033 and entry 14 on the Lumen page, control 1015 and
// entry 9 on the panelless one. The cycle time is control 1002 and entry 1 on both.
const PageInHost Pages[] = {
    { "RQ601Lumen 128K", { LUMEN128_PLUGIN, "RQ-CPU601_128K_LUMEN.XML" }, "lumen-params.txt", "1033", "14" },
    { "RQ601 128K", { PANELLESS128_PLUGIN, "RQ-CPU601_128K.XML" }, "panelless-params.txt", "1015", "9" },
};

class Rq601PageInHost : public InstalledPageTest {
protected:
    // Each loop pass calls this, so every page starts from its own plug-in, XML file and parameter
    // file.
    void Use(const PageInHost& page)
    {
        Install(page.plugin);
        UseParameters(page.parameters);
    }
};

TEST_F(Rq601PageInHost, LeavingWithABadValueIsRefusedWithTheMessageUntilItIsGood)
{
    for (const PageInHost& page : Pages) {
        SCOPED_TRACE(page.name);
        Use(page);
        // The script leaves with 19 ms, one below the range, then fixes it. It then leaves and
        // applies with node-ID 128, one above, and both are refused. Node-ID 127 lets the page go
        // and lets apply save. The last edit to 500 ms is cancelled.
        const HostRun run
            = Run({ "type 1002 19", "leave", "type 1002 1000", "type " + page.nodeIdEdit + " 128", "leave",
                "apply", "type " + page.nodeIdEdit + " 127", "leave", "apply", "type 1002 500", "cancel" });
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        EXPECT_TRUE(Contains(run.out,
            "> leave\nmessage box: CORVANE | warning | Permissible values for the cycle time in milliseconds "
            "are 20...1000! | ok\npage stays\n"))
            << run.out;
        // Node-ID 128 is refused twice because apply checks the values again after leaving has.
        EXPECT_EQ(
            Occurrences(run.out,
                "message box: CORVANE | warning | Permissible values for the node-ID are 1...127! | ok"),
            2u)
            << "once on leaving, once on apply\n"
            << run.out;
        EXPECT_TRUE(Contains(run.out, "> leave\npage left\n")) << run.out;
        const std::string saved = ReadAll(params);
        EXPECT_TRUE(Contains(saved, "1 = 1000\n")) << saved;
        EXPECT_TRUE(Contains(saved, page.nodeIdEntry + " = 127\n")) << saved;
        EXPECT_FALSE(Contains(saved, "1 = 500\n")) << "cancel after apply keeps what was applied";
    }
}

TEST_F(Rq601PageInHost, AnEventFileMissingAboveThePluginIsReportedAndHoldsThePageUntilCancelled)
{
    struct Row {
        const PageInHost& page;
        bool besideThePlugin; // moved beside the plug-in, the wrong place, rather than removed
    };
    // The Lumen row deletes its XML file; the panelless row moves it into the plug-ins folder.
    // Both must give the same loading error, so a copy lying beside the plug-in is not found.
    for (const Row row : { Row{ Pages[0], false }, Row{ Pages[1], true } }) {
        SCOPED_TRACE(row.page.name);
        Use(row.page);
        const fs::path eventFile = root / row.page.plugin.eventFile;
        if (row.besideThePlugin)
            fs::rename(eventFile, root / "plugins" / row.page.plugin.eventFile);
        else
            fs::remove(eventFile);
        // Leaving and OK are both refused, so only cancel can close the sheet; the two shows
        // record what the controls hold first.
        const HostRun run = Run({ "show 1002", "show " + row.page.nodeIdEdit, "leave", "ok", "cancel" });
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        EXPECT_EQ(Occurrences(run.out, "message box: Corvane | warning | Error: Loading XML -File! | ok"), 1u)
            << run.out;
        // The empty cycle time holds the page: only cancelling closes the sheet.
        EXPECT_EQ(
            Occurrences(run.out,
                "message box: CORVANE | warning | Permissible values for the cycle time in milliseconds "
                "are 20...1000!"),
            2u)
            << run.out;
        // Without the event file the cycle time edit comes up empty and disabled, while the
        // node-ID shows 127, also disabled.
        EXPECT_TRUE(Contains(run.out, "control 1002: \"\" disabled")) << run.out;
        EXPECT_TRUE(Contains(run.out, "control " + row.page.nodeIdEdit + ": \"127\" disabled")) << run.out;
        EXPECT_FALSE(Contains(run.out, "sheet: applied")) << run.out;
        EXPECT_TRUE(Contains(run.out, "sheet: cancelled")) << run.out;
        EXPECT_EQ(ReadAll(params), original);
        // Removes the copy moved into the plug-ins folder. For the row that deleted the file there
        // is nothing there, and std::filesystem::remove then just returns false.
        fs::remove(root / "plugins" / row.page.plugin.eventFile);
    }
}

} // namespace
