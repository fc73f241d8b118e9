/*
 * Tests the plug-in variant table: a module path maps to its family's row by file name alone,
 * ignoring folder, separator style, extension and case, with the family's first row as a fallback.
 * A second test walks every row and requires unique file names, unique (family, layout) pairs, a
 * positive dialog id, and that IsPluginFile recognises the row's own name inside a path.
 */
#include <targetpages/plugin_variants.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(PluginVariants, AModuleFileFindsItsRowWhateverItsFolderSuffixOrCase)
{
    struct Case {
        const char* name;
        PageFamily family;
        const char* modulePath;
        const char* expected;
    };
    // The expected names end in ".dll" even for ".so" paths, so the match ignores the extension. A
    // name from another family counts as unknown and gets the requested family's first row.
    const Case cases[] = {
        { "installed .so", PageFamily::Rq702, "/opt/corvane/RQ702LumenDlg.so", "RQ702LumenDlg.dll" },
        { "the system's .dll name", PageFamily::Rq702, "RQ702LumenDlg.dll", "RQ702LumenDlg.dll" },
        { "any case", PageFamily::Rq601Lumen, "/p/rq601lumen64dlgint.SO", "RQ601Lumen64DlgInt.dll" },
        { "a backslash path", PageFamily::Rq601PanelLess, "C:\\Corvane\\RQ601_128DlgInt.dll",
            "RQ601_128DlgInt.dll" },
        // One name the start of another must not match it.
        { "a prefix of another name", PageFamily::Rq702, "/p/RQ702Dlg.so", "RQ702Dlg.dll" },
        // A file a user renamed still gets a page of its family: the family's first row.
        { "renamed file", PageFamily::Rq601Lumen, "/p/MyLumen.so", "RQ601LumenDlgInt.dll" },
        { "another family's file", PageFamily::Rq601PanelLess, "/p/RQ601LumenDlgInt.so",
            "RQ601_64DlgInt.dll" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PluginVariant& found = PluginVariantOf(c.family, c.modulePath);
        EXPECT_STREQ(found.moduleFileName, c.expected);
        EXPECT_EQ(found.family, c.family);
    }
}

TEST(PluginVariants, EveryPluginFileIsOneRowAndEveryFamilysLayoutsAreDistinct)
{
    std::set<std::string> files;
    std::set<std::pair<PageFamily, int>> layouts;
    for (const PluginVariant& variant : PluginVariantTable) {
        SCOPED_TRACE(variant.moduleFileName);
        EXPECT_TRUE(files.insert(variant.moduleFileName).second) << "a file listed twice";
        EXPECT_TRUE(layouts.insert({ variant.family, variant.layout }).second) << "two files share a layout";
        EXPECT_GT(variant.dialogId, 0);
        // The "/x/" prefix checks that the folder part of the path does not affect the match.
        EXPECT_TRUE(IsPluginFile(std::string("/x/") + variant.moduleFileName, variant));
    }
}

} // namespace
