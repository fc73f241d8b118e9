// Resources by language with the look-up order thread language, English, neutral, any;
// string limits; pictures at their registered sizes.
#include "sample_resources.h"

#include <platform/base.h>
#include <platform/modules.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each value packs a primary language and a sublanguage as MAKELANGID does; the sample module has
// dialogs and bitmaps only in English and German.
constexpr LANGID German = 0x0407;
constexpr LANGID English = 0x0409;
constexpr LANGID French = 0x040C;
constexpr LANGID Spanish = 0x0C0A;

// Use changes the calling thread's locale, so SetUp saves it and TearDown restores it for later
// tests on the same thread.
class Resources : public ::testing::Test {
protected:
    void SetUp() override
    {
        sample::Register();
        saved = GetThreadLocale();
    }
    void TearDown() override { SetThreadLocale(saved); }
    static void Use(LANGID language) { SetThreadLocale(MAKELCID(language, SORT_DEFAULT)); }
    LCID saved = 0;
};

// French and Spanish have no dialog 201 and get English. The last row asks for German sublanguage
// 2 (0x0807) and still finds the 0x0407 entry, so a missing exact language is matched by its
// primary language before English is tried.
TEST_F(Resources, DialogTemplateFollowsTheThreadLanguageWithEnglishFallback)
{
    struct Row {
        LANGID thread;
        const char* caption;
        LANGID found;
    } rows[] = { { German, "Klein", German }, { English, "Small", English }, { French, "Small", English },
        { Spanish, "Small", English }, { MAKELANGID(LANG_GERMAN, 2), "Klein", German } };
    for (const Row& row : rows) {
        Use(row.thread);
        HRSRC found = FindResourceA(sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), RT_DIALOG);
        ASSERT_NE(found, nullptr);
        const auto* tmpl
            = static_cast<const DialogTemplate*>(LockResource(LoadResource(sample::Module(), found)));
        EXPECT_STREQ(tmpl->caption, row.caption) << row.thread;
        EXPECT_EQ(LanguageOfResource(found), row.found) << row.thread;
    }
}

// A name is a MAKEINTRESOURCEA number, "#" plus decimal digits, or text compared without regard to
// case: "page" finds the entry registered as "PAGE".
TEST_F(Resources, NamesAreNumbersHashNumbersOrTextsInAnyCase)
{
    EXPECT_NE(FindResourceA(sample::Module(), MAKEINTRESOURCEA(sample::PageDialog), RT_DIALOG), nullptr);
    EXPECT_NE(FindResourceA(sample::Module(), "#202", RT_DIALOG), nullptr);
    EXPECT_NE(FindResourceA(sample::Module(), "page", RT_DIALOG), nullptr);
    // Cleared first so the check below sees the code set by this failing lookup.
    SetLastError(0);
    EXPECT_EQ(FindResourceA(sample::Module(), MAKEINTRESOURCEA(999), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NOT_FOUND);
    EXPECT_EQ(FindResourceA(sample::Module(), "#20x", RT_DIALOG), nullptr);
    EXPECT_EQ(
        FindResourceA(reinterpret_cast<HINSTANCE>(0x1000), MAKEINTRESOURCEA(sample::PageDialog), RT_DIALOG),
        nullptr)
        << "a module that registered nothing";
}

// Fallback is decided per string id: German lacks id 3, so 3 comes from English; French has only
// id 1, so id 2 is the English text; Spanish has no table at all.
TEST_F(Resources, StringsFallBackPerEntry)
{
    struct Row {
        LANGID thread;
        UINT id;
        const char* text;
    } rows[] = {
        { German, 1, "Die Datei ist kein Corvane-Font! " },
        { German, 3, "English only" },
        { French, 1, "Le fichier n'est pas une police" },
        { French, 2, "Nr.       Path    " },
        { Spanish, 2, "Nr.       Path    " },
    };
    for (const Row& row : rows) {
        Use(row.thread);
        char buffer[128];
        const int length = LoadStringA(sample::Module(), row.id, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, row.text) << row.thread << "/" << row.id;
        EXPECT_EQ(length, static_cast<int>(std::strlen(row.text)));
    }
}

TEST_F(Resources, LoadStringStaysInsideTheBufferAndNeverSplitsACharacter)
{
    Use(German);
    // String 4 is 7 bytes: "Gr", two two-byte characters, then one more byte. Size n leaves room
    // for n - 1 bytes, and a character that does not fit whole is dropped: size 4 copies only
    // "Gr", size 6 stops at 4 bytes, and size 8 takes all 7.
    struct Row {
        int size;
        const char* text;
    } rows[] = { { 1, "" }, { 3, "Gr" }, { 4, "Gr" }, { 5, "Gr\xC3\xB6" }, { 6, "Gr\xC3\xB6" },
        { 7, "Gr\xC3\xB6\xC3\x9F" },
        { 8,
            "Gr\xC3\xB6\xC3\x9F"
            "e" } };
    for (const Row& row : rows) {
        char buffer[16];
        std::memset(buffer, 'x', sizeof buffer);
        const int length = LoadStringA(sample::Module(), 4, buffer, row.size);
        EXPECT_STREQ(buffer, row.text) << row.size;
        EXPECT_EQ(length, static_cast<int>(std::strlen(row.text))) << row.size;
        // The buffer was filled with 'x', so this byte shows that nothing was written past the
        // given size.
        EXPECT_EQ(buffer[row.size], 'x') << row.size;
    }
    char missing[8] = "xxxxxxx";
    EXPECT_EQ(LoadStringA(sample::Module(), 77, missing, sizeof missing), 0);
    EXPECT_STREQ(missing, "");
    const char* direct = nullptr;
    // Size zero makes the call store a pointer to the resource's own text in the buffer (here the
    // variable direct) rather than copy it; it still returns the full length.
    EXPECT_EQ(LoadStringA(sample::Module(), 4, reinterpret_cast<LPSTR>(&direct), 0), 7);
    EXPECT_STREQ(direct,
        "Gr\xC3\xB6\xC3\x9F"
        "e");
}

// The previous object is selected back before the context is deleted, since a bitmap left selected
// cannot be deleted, as a later test checks.
COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const COLORREF colour = GetPixel(memory, x, y);
    SelectObject(memory, old);
    DeleteDC(memory);
    return colour;
}

// Spanish has no bitmap 102 and gets the English one; both have the same size, so only the pixel
// tells the languages apart.
TEST_F(Resources, BitmapsComeAtTheirSizeInTheThreadLanguage)
{
    struct Row {
        LANGID thread;
        COLORREF corner;
    } rows[] = { { English, RGB(0, 0, 0xC0) }, { German, RGB(0xFF, 0xFF, 0) }, { Spanish, RGB(0, 0, 0xC0) } };
    for (const Row& row : rows) {
        Use(row.thread);
        HBITMAP bitmap = LoadBitmapA(sample::Module(), MAKEINTRESOURCEA(sample::BitmapPanel));
        ASSERT_NE(bitmap, nullptr);
        BITMAP info;
        ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, 40);
        EXPECT_EQ(info.bmHeight, 24);
        EXPECT_EQ(PixelOf(bitmap, 1, 1), row.corner) << row.thread;
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST_F(Resources, BitmapSelectedIntoAContextIsNotDeleted)
{
    HBITMAP bitmap = LoadBitmapA(sample::Module(), MAKEINTRESOURCEA(sample::BitmapPanel));
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_FALSE(DeleteObject(bitmap));
    SelectObject(memory, old);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap)) << "a second delete finds nothing";
    DeleteDC(memory);
}

TEST_F(Resources, IconsOfAModuleFileInIdOrder)
{
    const std::string path = ModulePath(sample::Module());
    // Index -1 with no output arrays only counts the icons. Index 0 then yields id 112 although
    // 136 is registered first, so extraction orders by id.
    EXPECT_EQ(ExtractIconExA(path.c_str(), -1, nullptr, nullptr, 0), 2u);
    HICON large = nullptr;
    HICON small = nullptr;
    ASSERT_EQ(ExtractIconExA(path.c_str(), 0, &large, &small, 1), 1u);
    EXPECT_EQ(IconSize(large).cx, 32);
    EXPECT_EQ(IconSize(small).cx, 16);
    // Icon 112 (the red cross) comes before 136: its middle is red.
    HBITMAP canvas = CreateCompatibleBitmap(nullptr, 32, 32);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, canvas);
    DrawIcon(memory, 0, 0, large);
    EXPECT_EQ(GetRValue(GetPixel(memory, 16, 16)), 0xD0);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(canvas);
    EXPECT_TRUE(DestroyIcon(large));
    EXPECT_TRUE(DestroyIcon(small));
    EXPECT_EQ(ExtractIconExA("/no/such/file", 0, &large, nullptr, 1), 0u);
}

TEST_F(Resources, StandardIconsAreDrawnInTheirColours)
{
    struct Case {
        const char* name;
        LPCSTR id;
        int x, y; // a point inside the picture's coloured part
        COLORREF colour;
    };
    const Case cases[] = {
        { "warning", IDI_WARNING, 16, 27, RGB(0xF5, 0xC4, 0x00) },
        { "error", IDI_ERROR, 16, 5, RGB(0xD2, 0x1F, 0x1F) },
        { "information", IDI_INFORMATION, 16, 5, RGB(0x1F, 0x5F, 0xD2) },
    };
    HBITMAP canvas = CreateCompatibleBitmap(nullptr, 32, 32);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, canvas);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HICON icon = LoadIconA(nullptr, c.id);
        ASSERT_NE(icon, nullptr);
        DrawIcon(memory, 0, 0, icon);
        EXPECT_EQ(GetPixel(memory, c.x, c.y), c.colour);
        EXPECT_TRUE(DestroyIcon(icon));
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(canvas);
    // The sample module has no icon under the warning id; standard icons come only with a null
    // module.
    EXPECT_EQ(LoadIconA(sample::Module(), IDI_WARNING), nullptr) << "a module's own ids are its own";
}

} // namespace
