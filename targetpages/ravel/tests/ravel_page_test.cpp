// The RavelExt page in a real property sheet: the caption and picture of the user's language
// (the English picture where the language has none), and a page that never refuses to be
// left and never changes the parameter table.
#include "page_harness.h"

#include <targetpages/ravel/ravel_page.h>

#include <platform/base.h>
#include <platform/modules.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Points of the picture where the languages differ: across the two row titles.
std::vector<POINT> SamplePoints()
{
    // x runs from 10 to 255 in steps of 5, which is 50 values on each of two rows: 100 points in
    // all.
    std::vector<POINT> points;
    for (int x = 10; x < 260; x += 5) {
        points.push_back({ x, 14 });
        points.push_back({ x, 114 });
    }
    return points;
}

// The picture of one language, at the sample points.
std::vector<COLORREF> PictureOfLanguage(WORD language)
{
    // The language is set first so that LoadBitmapA picks that language's version of the same
    // resource id.
    UseLanguage(language);
    HBITMAP bitmap = LoadBitmapA(CORVANE_THIS_MODULE(), MAKEINTRESOURCEA(RavelPictureId));
    HDC memory = CreateCompatibleDC(nullptr);
    // The bitmap has to be selected into a memory DC for GetPixel to read it.
    HGDIOBJ previous = SelectObject(memory, bitmap);
    std::vector<COLORREF> pixels;
    for (const POINT& p : SamplePoints())
        pixels.push_back(GetPixel(memory, p.x, p.y));
    // The previous object is selected back before the DC and the bitmap are deleted, so neither is
    // deleted while still selected.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return pixels;
}

// What the page shows at the frame, at the sample points.
std::vector<COLORREF> PictureOnPage(HWND page)
{
    RECT frame;
    // The page paints the picture at the frame's corner, so the sample points are offset by that
    // corner in page client coordinates.
    GetWindowRect(GetDlgItem(page, RavelPictureFrame), &frame);
    POINT at{ frame.left, frame.top };
    ScreenToClient(page, &at);
    std::vector<COLORREF> pixels;
    for (const POINT& p : SamplePoints())
        pixels.push_back(WindowPixel(page, at.x + p.x, at.y + p.y));
    return pixels;
}

class RavelPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The templates and pictures must be registered before any page or bitmap is loaded.
        RegisterRavelPageResources();
        EnsureUiThread();
        // UseLanguage changes the thread locale, so the locale is kept here and restored after
        // each test.
        locale = GetThreadLocale();
    }
    void TearDown() override
    {
        // Events still queued from the closed sheet are handled before the locale goes back.
        ProcessPendingEvents();
        SetThreadLocale(locale);
    }
    LCID locale = 0;
};

TEST_F(RavelPage, TitleCaptionAndPictureFollowTheUsersLanguage)
{
    const std::vector<COLORREF> german = PictureOfLanguage(LANG_GERMAN);
    const std::vector<COLORREF> english = PictureOfLanguage(LANG_ENGLISH);
    const std::vector<COLORREF> french = PictureOfLanguage(LANG_FRENCH);
    const std::vector<COLORREF> russian = PictureOfLanguage(LANG_RUSSIAN);
    // If two languages gave the same pixels, the per-language picture checks below would prove
    // nothing.
    ASSERT_NE(german, english);
    ASSERT_NE(french, english);
    ASSERT_NE(russian, english);

    // The double space is part of the expected caption as the resource holds it.
    const char* const englishCaption
        = "Maximum expansion of  the I/O modules without and with Ravel bus expansion";
    struct Case {
        WORD language;
        const char* title;
        const char* caption;
        const std::vector<COLORREF>* picture;
    };
    // French keeps its own title and picture but the English caption, and Russian has its own
    // picture with English texts. Spanish and Italian get the English title, caption and picture.
    const Case cases[] = {
        { LANG_GERMAN, "Wichtiger Hinweis",
            "Maximaler Ausbau von E/A-Modulen ohne und mit Ravel-Buserweiterung", &german },
        { LANG_ENGLISH, "Important Hint", englishCaption, &english },
        { LANG_FRENCH, "Important indication", englishCaption, &french },
        { LANG_RUSSIAN, "Important Hint", englishCaption, &russian },
        { LANG_SPANISH, "Important Hint", englishCaption, &english },
        { LANG_ITALIAN, "Important Hint", englishCaption, &english },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UseLanguage(c.language);
        PROPSHEETPAGEA description;
        // The title is checked from the filled description alone, before any window exists.
        FillPropertySheetPage(&description, RavelPageDescription());
        EXPECT_STREQ(description.pszTitle, c.title);

        ScriptedUser user;
        TestHostTable host({}, "<target><name>RQ-CPU601</name></target>");
        bool looked = false;
        RunPageInSheet(user, RavelPageDescription(), host, [&](HWND sheet, HWND page) {
            ProcessPendingEvents();
            EXPECT_EQ(ControlText(page, RavelCaptionText), c.caption);
            // The frame stays hidden: it only marks where DrawPicture puts the picture.
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, RavelPictureFrame))) << "only a placeholder";
            EXPECT_TRUE(PictureOnPage(page) == *c.picture) << "the picture of the expected language";
            looked = true;
            // Cancel closes the sheet, which ends RunPageInSheet.
            UserClick(GetDlgItem(sheet, IDCANCEL));
        });
        // This proves that the callback ran, so the checks inside it were made.
        EXPECT_TRUE(looked);
        EXPECT_TRUE(user.messageBoxes.empty());
    }
}

TEST_F(RavelPage, LeavingAndApplyingNeverTouchTheTable)
{
    UseLanguage(LANG_ENGLISH);
    // The values include an empty one and a negative one, to show that none of them is rewritten.
    const std::vector<std::string> values = { "1", "WARMSTART", "", "-7" };
    struct Case {
        const char* what;
        DWORD count;
    };
    const Case cases[] = { { "a full table", 4 }, { "an empty table", 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUser user;
        // With a count of 0 the host reports no entries, yet the values are still compared
        // afterwards.
        TestHostTable host(values, "", c.count);
        const INT_PTR result = RunPageInSheet(user, RavelPageDescription(), host, [&](HWND sheet, HWND page) {
            // Marks the sheet changed so that Apply has something to apply and reaches the page.
            PropSheet_Changed(sheet, page); // as the host marks a sheet changed
            UserClick(GetDlgItem(sheet, IDC_PROPSHEET_APPLY));
            // Apply keeps the sheet open; only OK closes it.
            EXPECT_TRUE(IsWindowVisible(sheet));
            UserClick(GetDlgItem(sheet, IDOK));
        });
        // 1 is what RunPageInSheet returns after OK applied and closed the sheet.
        EXPECT_EQ(result, 1) << "the sheet applied and closed";
        EXPECT_TRUE(user.messageBoxes.empty());
        // Each value must match for both cases, including the empty table.
        for (DWORD i = 0; i < values.size(); ++i)
            EXPECT_EQ(host[i], values[i]) << "entry " << i;
    }
}

} // namespace
