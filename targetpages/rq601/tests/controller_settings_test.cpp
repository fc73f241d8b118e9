// The ranges a user may leave the RQ601 pages with, and which message refuses the others.
#include <targetpages/rq601/controller_settings.h>
#include <targetpages/rq601/visualisation_group.h>

#include <gtest/gtest.h>

namespace {

// FirstBadSetting checks the cycle time against 20...1000 and the node-ID against 1...127. It
// names only the first field out of range, so a row bad in both reports the cycle time.
TEST(ControllerSettings, TheFirstFieldOutOfRangeIsReported)
{
    struct Row {
        LONG cycleTime;
        LONG nodeId;
        std::optional<SettingsField> bad;
    };
    // Rows sit on each edge: 20, 1000, 1 and 127 pass; 19, 1001, 0 and 128 fail, and negatives
    // fail too.
    const Row rows[] = {
        { 20, 1, std::nullopt },
        { 1000, 127, std::nullopt },
        { 19, 1, SettingsField::CycleTime },
        { 1001, 1, SettingsField::CycleTime },
        { 0, 0, SettingsField::CycleTime }, // no number at all reads as 0; the cycle time comes first
        { -20, 50, SettingsField::CycleTime },
        { 100, 0, SettingsField::NodeId },
        { 100, 128, SettingsField::NodeId },
        { 100, -1, SettingsField::NodeId },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.cycleTime << " ms, node " << row.nodeId);
        EXPECT_EQ(FirstBadSetting(row.cycleTime, row.nodeId), row.bad);
    }
}

// Language 12 is French and 7 German, as primary language ids. French has its own cycle time text
// but falls back to English for the node-ID and interrupt conflict messages. German has its own
// node-ID text.
TEST(ControllerSettings, MessagesFollowTheLanguageAndTheNodeIdHasNoFrenchText)
{
    EXPECT_STREQ(TextForLanguage(RefusalMessage(SettingsField::CycleTime), 12),
        "Valeurs admises pour le temps de cycle en millisecondes: 20 à 1000!");
    EXPECT_STREQ(TextForLanguage(RefusalMessage(SettingsField::NodeId), 12),
        "Permissible values for the node-ID are 1...127!");
    EXPECT_STREQ(TextForLanguage(RefusalMessage(SettingsField::NodeId), 7),
        "Die Knotennummer muss im Bereich von 1...127 liegen!");
    EXPECT_STREQ(TextForLanguage(InterruptConflictMessage, 12),
        "Some sources of interrupt are several times occupied!");
}

// PanelFiles reads entries 3 to 7 into slots 1 to 5, and slot 0 holds "Default" with no name. Slot
// 1 comes from entry 3 (Big.xft), slot 3 from entry 5, slot 4 from entry 6 and slot 5 from entry
// 7.
TEST(PanelFiles, SlotsComeFromTheEntriesWithTheirFileNames)
{
    std::vector<std::array<char, 255>> buffers(8);
    const char* const values[] = { "HALT", "100", "9600", "C:\\Fonts\\Big.xft", "default",
        "/home/u/f/Small.xft", "NoSeparator.xft", "C:\\T\\Panel.xtd" };
    std::vector<TargetParameter> entries(8);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Each value gets its own 255-byte buffer, because TargetParameter's value is a char
        // pointer into it.
        std::snprintf(buffers[i].data(), buffers[i].size(), "%s", values[i]);
        entries[i].value = buffers[i].data();
    }
    TargetPageHostData host;
    host.parameterCount = 8;
    host.parameters = entries.data();

    const PanelFiles files = PanelFiles::FromEntries(&host);
    EXPECT_EQ(files.paths[0], "Default");
    EXPECT_EQ(files.names[0], "");
    EXPECT_EQ(files.paths[1], "C:\\Fonts\\Big.xft");
    EXPECT_EQ(files.names[1], "Big.xft");
    // The name is the part after the final separator, and a forward slash counts as one, as a
    // backslash does.
    EXPECT_EQ(files.names[3], "Small.xft");
    EXPECT_EQ(files.names[4], "") << "a path without a separator gives no name";
    EXPECT_EQ(files.names[5], "Panel.xtd");
    // Several slots name real files, so there is something to download.
    EXPECT_TRUE(files.HasFileToDownload());

    // With a count of 3, entries 3 to 7 lie past the count and read as empty, so slot 5 becomes
    // "".
    host.parameterCount = 3; // a table without the font entries reads them as empty
    const PanelFiles none = PanelFiles::FromEntries(&host);
    EXPECT_EQ(none.paths[5], "");
}

TEST(PanelFiles, DefaultAndNoneInAnyCaseNameNoFile)
{
    PanelFiles files;
    // Five font slots and the text database slot, each "Default" or "None" in any mix of case,
    // name nothing to download.
    files.paths = { "Default", "DEFAULT", "default", "Default", "Default", "nOnE" };
    EXPECT_FALSE(files.HasFileToDownload());
    files.paths[5] = "C:\\t.xtd";
    EXPECT_TRUE(files.HasFileToDownload());
    // Only the whole word counts: "Defaults" is taken as a file name.
    EXPECT_FALSE(PanelFiles::IsEmptySlotText("Defaults"));
}

} // namespace
