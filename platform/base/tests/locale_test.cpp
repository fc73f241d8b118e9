/*
 * Checks the thread-locale calls and the language rules. A locale set on one thread changes that
 * thread's primary language only. LanguageFromWord matches upper-case words exactly, with French
 * allowed only when its flag is true. PageLanguage keeps German always, French only when its flag
 * is true, and gives English for everything else.
 */
#include <platform/base.h>

#include <gtest/gtest.h>

#include <thread>

TEST(ThreadLocale, IsPerThreadAndReadsThePrimaryLanguage)
{
    ASSERT_TRUE(SetThreadLocale(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_NEUTRAL), SORT_DEFAULT)));
    EXPECT_EQ(ThreadPrimaryLanguage(), LANG_GERMAN);
    // With SUBLANG_NEUTRAL and SORT_DEFAULT both 0, the LCID is just the primary language id, so
    // German reads back as 7.
    EXPECT_EQ(GetThreadLocale(), 7u);

    WORD other = 0;
    std::thread([&] { other = ThreadPrimaryLanguage(); }).join();
    EXPECT_EQ(other, LANG_ENGLISH); // a new thread starts with the process default

    // German, Swiss German (sub-language 2): the primary language is the low 10 bits.
    SetThreadLocale(0x0807);
    // The primary language is the low 10 bits: 0x0807 & 0x3FF is 0x007, German.
    EXPECT_EQ(ThreadPrimaryLanguage(), LANG_GERMAN);
    EXPECT_FALSE(SetThreadLocale(0));
    // Restores English so later tests on this thread start from the process default.
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL), SORT_DEFAULT));
}

TEST(LanguageRule, ProgramsCompareTheWordExactly)
{
    EXPECT_EQ(LanguageFromWord("GERMAN", false), LANG_GERMAN);
    EXPECT_EQ(LanguageFromWord("german", false), LANG_ENGLISH);
    EXPECT_EQ(LanguageFromWord("ENGLISH", false), LANG_ENGLISH);
    EXPECT_EQ(LanguageFromWord("", false), LANG_ENGLISH);
    EXPECT_EQ(LanguageFromWord("FRENCH", true), LANG_FRENCH);
    EXPECT_EQ(LanguageFromWord("FRENCH", false), LANG_ENGLISH);
}

TEST(LanguageRule, PagesFallBackToEnglish)
{
    EXPECT_EQ(PageLanguage(LANG_GERMAN, false), LANG_GERMAN);
    EXPECT_EQ(PageLanguage(LANG_FRENCH, true), LANG_FRENCH);
    EXPECT_EQ(PageLanguage(LANG_FRENCH, false), LANG_ENGLISH);
    EXPECT_EQ(PageLanguage(LANG_ITALIAN, true), LANG_ENGLISH);
}
