// The pages' language rule: German, French where the page has a French text, else English.
#include <targetpages/page_language.h>
#include <targetpages/program_start.h>

#include <platform/base.h>
#include <platform/modules.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// A null French text falls back to English, and any language other than German or French,
// including neutral, also gets English.
TEST(PageLanguage, ChoosesByPrimaryLanguage)
{
    const PageText withFrench{ "Weitere Parameter", "Autres paramètres", "Other Parameters" };
    const PageText withoutFrench{ "Einige Interrupt-Quellen sind mehrfach belegt!", nullptr,
        "Some sources of interrupt are several times occupied!" };
    struct Case {
        WORD language;
        const char* withFrench;
        const char* withoutFrench;
    };
    const Case cases[] = {
        { LANG_GERMAN, "Weitere Parameter", "Einige Interrupt-Quellen sind mehrfach belegt!" },
        { LANG_FRENCH, "Autres paramètres", "Some sources of interrupt are several times occupied!" },
        { LANG_ENGLISH, "Other Parameters", "Some sources of interrupt are several times occupied!" },
        { LANG_ITALIAN, "Other Parameters", "Some sources of interrupt are several times occupied!" },
        { LANG_NEUTRAL, "Other Parameters", "Some sources of interrupt are several times occupied!" },
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(TextForLanguage(withFrench, c.language), c.withFrench) << c.language;
        EXPECT_STREQ(TextForLanguage(withoutFrench, c.language), c.withoutFrench) << c.language;
    }
}

TEST(PageLanguage, FollowsTheThreadLocaleIncludingItsSubLanguage)
{
    const LCID before = GetThreadLocale();
    const PageText title{ "Allgemeine Parameter", "Autres paramètres", "Common Parameters" };
    // Sub-language 0x02 is still German, so only the primary language counts.
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_GERMAN, 0x02), SORT_DEFAULT)); // Swiss German
    EXPECT_STREQ(PageTextNow(title), "Allgemeine Parameter");
    EXPECT_STREQ(PageTextNow(DownloadArguments), "GERMAN");
    EXPECT_STREQ(PageTextNow(ImageLoaderArguments), "0 GERMAN");
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_FRENCH, SUBLANG_DEFAULT), SORT_DEFAULT));
    EXPECT_STREQ(PageTextNow(title), "Autres paramètres");
    EXPECT_STREQ(PageTextNow(DownloadArguments), "FRENCH");
    // ImageLoaderArguments has no French text, so French gets its English one while
    // DownloadArguments has a French one.
    EXPECT_STREQ(PageTextNow(ImageLoaderArguments), "0 ENGLISH");
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_SPANISH, SUBLANG_DEFAULT), SORT_DEFAULT));
    EXPECT_STREQ(PageTextNow(title), "Common Parameters");
    EXPECT_STREQ(PageTextNow(DownloadArguments), "ENGLISH");
    // Restores the locale so later tests see the thread's original language.
    SetThreadLocale(before);
}

TEST(ProgramPaths, ProgramsLieBesideAndXmlFilesAboveTheModule)
{
    // The test program stands in for a plug-in: its own module has a path.
    const std::string self = ModulePath(nullptr);
    // Paths use '/' here, so folder and parent are found by cutting at the last '/' once and then
    // twice.
    const std::string folder = self.substr(0, self.rfind('/'));
    const std::string parent = folder.substr(0, folder.rfind('/'));
    EXPECT_EQ(ModuleFolder(nullptr), folder);
    EXPECT_EQ(ProgramBesideModule(nullptr, "ImageLoader"), folder + "/ImageLoader");
    // Programs are looked up in the module's own folder, and XML files one folder above it.
    EXPECT_EQ(FileAboveModuleFolder(nullptr, "RQ-CPU702.XML"), parent + "/RQ-CPU702.XML");
}

} // namespace
