// The LM5EXT page in a real property sheet, driven as a user would: the module recognised from
// the target description (label, picture), the station address refused on leaving with the
// module's message, written back on apply and left alone on cancel.
#include "page_harness.h"

#include <targetpages/fieldbus/fieldbus_page.h>
#include <targetpages/fieldbus/station_address.h>

#include <platform/base.h>
#include <platform/modules.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// A full target description; the module is chosen from its name element.
std::string Description(const std::string& model)
{
    return "<target><name>" + model + "</name><os>4.0</os></target>";
}

// Where the picture frame's top-left lies in the page.
POINT FrameTopLeft(HWND page)
{
    RECT frame;
    GetWindowRect(GetDlgItem(page, FieldbusPictureFrame), &frame);
    POINT at{ frame.left, frame.top };
    // The window rectangle is in screen coordinates. The pixel checks add bitmap offsets to a
    // point in the page's client area, so the point is converted first.
    ScreenToClient(page, &at);
    return at;
}

// Whether the page shows the bitmap at the frame: pixels at its corners and middle match.
bool ShowsPicture(HWND page, int bitmapId)
{
    // The pictures are looked up by the same ids the module table uses; an id that cannot be
    // loaded counts as not shown.
    HBITMAP bitmap = LoadBitmapA(CORVANE_THIS_MODULE(), MAKEINTRESOURCEA(bitmapId));
    if (bitmap == nullptr)
        return false;
    BITMAP size;
    GetObject(bitmap, sizeof size, &size);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const POINT at = FrameTopLeft(page);
    const int w = static_cast<int>(size.bmWidth);
    const int h = static_cast<int>(size.bmHeight);
    // Five points, each used as an offset into the bitmap and from the frame alike: the middle,
    // the upper third, near both corners and low on the left third. One mismatch means another
    // picture or none.
    const POINT samples[]
        = { { w / 2, h / 2 }, { w / 2, h / 3 }, { w - 6, h - 6 }, { 6, 6 }, { w / 3, h - 20 } };
    bool same = true;
    for (const POINT& p : samples)
        same = same && WindowPixel(page, at.x + p.x, at.y + p.y) == GetPixel(memory, p.x, p.y);
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return same;
}

class FieldbusPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resources are registered before any page is built. The thread locale is saved so
        // TearDown can restore it after UseLanguage changes it.
        RegisterFieldbusPageResources();
        EnsureUiThread();
        locale = GetThreadLocale();
        UseLanguage(LANG_ENGLISH);
    }
    void TearDown() override
    {
        // Messages still queued from the closed sheet are handled before the locale goes back.
        ProcessPendingEvents();
        SetThreadLocale(locale);
    }
    LCID locale = 0;
};

TEST_F(FieldbusPage, TheRecognisedModuleGivesTheLabelAndThePictureInTheUsersLanguage)
{
    struct Case {
        const char* model;
        WORD language;
        const char* label;
        int picture; // 0: none
    };
    // A lower-case model is still recognised. Russian and Spanish have no texts of their own and
    // get the English ones. An unknown model shows the German CANopen label in any language, and
    // no picture.
    const Case cases[] = {
        { "GLIDE31-DP", LANG_ENGLISH, "PROFIBUS-DP station address (1..126):", 101 },
        { "GLIDE46-CO", LANG_ENGLISH, "CANopen station address (1..127):", 102 },
        { "glide46-co", LANG_ENGLISH, "CANopen station address (1..127):", 102 },
        { "GLIDE47-DN", LANG_ENGLISH, "DeviceNet station address (0..63):", 103 },
        { "GLIDE31-DP", LANG_GERMAN, "PROFIBUS-DP Stationsadresse (1..126):", 101 },
        { "GLIDE47-DN", LANG_GERMAN, "DeviceNet Stationsadresse (0..63):", 103 },
        { "GLIDE46-CO", LANG_FRENCH, "CANopen adresse de la station (1..127):", 102 },
        { "GLIDE47-DN", LANG_FRENCH, "DeviceNet adresse de la station (0..63):", 103 },
        { "GLIDE31-DP", LANG_RUSSIAN, "PROFIBUS-DP station address (1..126):", 101 },
        { "GLIDE31-DP", LANG_SPANISH, "PROFIBUS-DP station address (1..126):", 101 },
        { "LM5R-341", LANG_ENGLISH, "CANOpen Stationsadresse (1..127):", 0 },
        { "LM5R-341", LANG_FRENCH, "CANOpen Stationsadresse (1..127):", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " in language " + std::to_string(c.language));
        UseLanguage(c.language);
        ScriptedUser user;
        // One value, so entry zero is 17 and appears in the edit.
        TestHostTable host({ "17" }, Description(c.model));
        bool looked = false;
        RunPageInSheet(user, FieldbusPageDescription(), host, [&](HWND sheet, HWND page) {
            // The page's pending setup messages are handled before its controls and pixels are
            // read.
            ProcessPendingEvents();
            EXPECT_EQ(ControlText(page, FieldbusAddressLabel), c.label);
            EXPECT_EQ(ControlText(page, FieldbusAddressEdit), "17");
            // Each of the three pictures is checked: only the expected one may be visible, and for
            // an unknown model none is.
            for (int picture : { 101, 102, 103 })
                EXPECT_EQ(ShowsPicture(page, picture), picture == c.picture) << "picture " << picture;
            looked = true;
            // Cancel closes the modal sheet; without it RunPageInSheet would not return.
            UserClick(GetDlgItem(sheet, IDCANCEL));
        });
        // Proves that act ran; it does not run if the page could not be created.
        EXPECT_TRUE(looked);
        // Showing and cancelling the page raises no message box.
        EXPECT_TRUE(user.messageBoxes.empty());
    }
}

TEST_F(FieldbusPage, TheTitleFollowsTheThreadLanguage)
{
    struct Case {
        WORD language;
        const char* title;
    };
    // The title comes from FillPropertySheetPage alone, without a sheet. Italian has no title of
    // its own and gets the English one.
    const Case cases[] = { { LANG_GERMAN, "Weitere Parameter" }, { LANG_FRENCH, "Autres paramètres" },
        { LANG_ENGLISH, "Other Parameters" }, { LANG_ITALIAN, "Other Parameters" } };
    for (const Case& c : cases) {
        UseLanguage(c.language);
        PROPSHEETPAGEA description;
        description.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
        // Only the title, template and procedure are checked here; no window is made.
        FillPropertySheetPage(&description, FieldbusPageDescription());
        EXPECT_STREQ(description.pszTitle, c.title);
        EXPECT_NE(description.pResource, nullptr);
        EXPECT_EQ(description.pfnDlgProc, &FieldbusPageProcedure);
    }
}

TEST_F(FieldbusPage, LeavingChecksTheAddressAgainstTheModulesRange)
{
    struct Case {
        const char* model;
        const char* typed;
        const char* refusal; // null: accepted
    };
    // Empty text reads as 0, as the 99999999999 cases do, so DeviceNet accepts it while CANopen
    // refuses it. Leading zeros are fine, since 0001 passes for CANopen. An unknown model accepts
    // any value.
    const Case cases[] = {
        { "GLIDE47-DN", "0", nullptr },
        { "GLIDE47-DN", "63", nullptr },
        { "GLIDE47-DN", "64", "Permissible values for the station address are 0...63!" },
        { "GLIDE47-DN", "", nullptr },
        { "GLIDE47-DN", "99999999999", nullptr }, // no 32-bit number: reads as 0
        { "GLIDE46-CO", "99999999999", "Permissible values for the station address are 1...127!" },
        { "GLIDE31-DP", "126", nullptr },
        { "GLIDE31-DP", "127", "Permissible values for the station address are 1...126!" },
        { "GLIDE31-DP", "0", "Permissible values for the station address are 1...126!" },
        { "GLIDE46-CO", "127", nullptr },
        { "GLIDE46-CO", "128", "Permissible values for the station address are 1...127!" },
        { "GLIDE46-CO", "", "Permissible values for the station address are 1...127!" },
        { "GLIDE46-CO", "0001", nullptr },
        { "LM5R-341", "999", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " \"" + c.typed + "\"");
        ScriptedUser user;
        TestHostTable host({ "5" }, Description(c.model));
        const INT_PTR result
            = RunPageInSheet(user, FieldbusPageDescription(), host, [&](HWND sheet, HWND page) {
                  HWND edit = GetDlgItem(page, FieldbusAddressEdit);
                  ASSERT_TRUE(UserType(edit, c.typed));
                  UserClick(GetDlgItem(sheet, IDOK));
                  // On an accepted address, OK closes the sheet, so act just returns.
                  if (c.refusal == nullptr)
                      return;
                  EXPECT_TRUE(IsWindowVisible(sheet)) << "the sheet stays open on a refused address";
                  EXPECT_EQ(GetFocus(), edit);
                  EXPECT_TRUE(WholeTextSelected(edit));
                  EXPECT_EQ(host[StationAddressEntry], "5") << "nothing applied";
                  // Cancel ends the sheet after the refusal, which makes PropertySheetA return 0.
                  UserClick(GetDlgItem(sheet, IDCANCEL));
              });
        if (c.refusal == nullptr) {
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(user.messageBoxes.empty());
            EXPECT_EQ(host[StationAddressEntry], c.typed) << "the edit's text, unchanged";
        } else {
            EXPECT_EQ(result, 0);
            // Exactly one warning box, raised by the single OK; the caption is the same for every
            // module.
            ASSERT_EQ(user.messageBoxes.size(), 1u);
            EXPECT_EQ(user.messageBoxes[0].text, c.refusal);
            EXPECT_EQ(user.messageBoxes[0].caption, "Pellmira");
            EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONWARNING);
            EXPECT_EQ(host[StationAddressEntry], "5");
        }
    }
}

TEST_F(FieldbusPage, AStoredAddressThatIsNoNumberReadsAsZero)
{
    struct Case {
        const char* model;
        const char* stored;
        bool accepted;
    };
    // A stored value that is no number reads as 0 when the page is left unedited: DeviceNet
    // accepts it, while CANopen and PROFIBUS-DP refuse it. 12x reads as 0 too, not as 12.
    const Case cases[] = {
        { "GLIDE47-DN", "abc", true },
        { "GLIDE47-DN", "12x", true },
        { "GLIDE46-CO", "abc", false },
        { "GLIDE31-DP", "12x", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " \"" + c.stored + "\"");
        ScriptedUser user;
        TestHostTable host({ c.stored }, Description(c.model));
        const INT_PTR result = RunPageInSheet(user, FieldbusPageDescription(), host, [&](HWND sheet, HWND) {
            UserClick(GetDlgItem(sheet, IDOK));
            if (!c.accepted)
                UserClick(GetDlgItem(sheet, IDCANCEL));
        });
        EXPECT_EQ(result, c.accepted ? 1 : 0);
        EXPECT_EQ(user.messageBoxes.size(), c.accepted ? 0u : 1u);
        // Either way the entry keeps the stored text: OK writes the unedited edit text back, and
        // after a refusal nothing is written.
        EXPECT_EQ(host[StationAddressEntry], c.stored) << "kept as it stood";
    }
}

TEST_F(FieldbusPage, TheRefusalSpeaksTheUsersLanguage)
{
    struct Case {
        WORD language;
        const char* model;
        const char* refusal;
    };
    // 200 lies outside every module's range, so each case gets its refusal; Russian falls back to
    // English.
    const Case cases[] = {
        { LANG_GERMAN, "GLIDE31-DP", "Die Stationsadresse muss im Bereich von 1...126 liegen!" },
        { LANG_GERMAN, "GLIDE47-DN", "Die Stationsadresse muss im Bereich von 0...63 liegen!" },
        { LANG_FRENCH, "GLIDE46-CO", "Valeurs admises pour le adresse de la station: 1 à 127!" },
        { LANG_RUSSIAN, "GLIDE46-CO", "Permissible values for the station address are 1...127!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        UseLanguage(c.language);
        ScriptedUser user;
        TestHostTable host({ "5" }, Description(c.model));
        RunPageInSheet(user, FieldbusPageDescription(), host, [&](HWND sheet, HWND page) {
            UserType(GetDlgItem(page, FieldbusAddressEdit), "200");
            UserClick(GetDlgItem(sheet, IDOK));
            UserClick(GetDlgItem(sheet, IDCANCEL));
        });
        ASSERT_EQ(user.messageBoxes.size(), 1u);
        EXPECT_EQ(user.messageBoxes[0].text, c.refusal);
        EXPECT_EQ(user.messageBoxes[0].caption, "Pellmira");
    }
}

TEST_F(FieldbusPage, ApplyRewritesTheAddressAndCancelLeavesIt)
{
    {
        ScriptedUser user;
        // Two entries: the page reads and writes only entry zero.
        TestHostTable host({ "007", "other" }, Description("GLIDE46-CO"));
        EXPECT_EQ(RunPageInSheet(user, FieldbusPageDescription(), host,
                      [&](HWND sheet, HWND) { UserClick(GetDlgItem(sheet, IDOK)); }),
            1);
        EXPECT_EQ(host[0], "007") << "the text as it stands, not a reformatted number";
        EXPECT_EQ(host[1], "other");
    }
    {
        ScriptedUser user;
        TestHostTable host({ "12" }, Description("GLIDE46-CO"));
        EXPECT_EQ(RunPageInSheet(user, FieldbusPageDescription(), host,
                      [&](HWND sheet, HWND page) {
                          UserType(GetDlgItem(page, FieldbusAddressEdit), "99");
                          UserClick(GetDlgItem(sheet, IDCANCEL));
                      }),
            0);
        // Cancel before any Apply writes nothing.
        EXPECT_EQ(host[0], "12");
    }
    {
        ScriptedUser user;
        TestHostTable host({ "12" }, Description("GLIDE46-CO"));
        EXPECT_EQ(RunPageInSheet(user, FieldbusPageDescription(), host,
                      [&](HWND sheet, HWND page) {
                          UserType(GetDlgItem(page, FieldbusAddressEdit), "99");
                          // Enables the sheet's Apply button, which stays disabled until some page
                          // reports a change.
                          PropSheet_Changed(
                              sheet, page); // the host's part: the pages never mark the sheet changed
                          UserClick(GetDlgItem(sheet, IDC_PROPSHEET_APPLY));
                          EXPECT_EQ(host[0], "99") << "Apply writes at once";
                          // 98 is typed after the Apply and then cancelled. It is lost, yet the
                          // sheet's result is 1 because an Apply was made.
                          UserType(GetDlgItem(page, FieldbusAddressEdit), "98");
                          UserClick(GetDlgItem(sheet, IDCANCEL));
                      }),
            1);
        EXPECT_EQ(host[0], "99");
    }
}

TEST_F(FieldbusPage, ATableWithoutEntryZeroIsNeitherReadNorWritten)
{
    ScriptedUser user;
    // Count 0: the table holds the value 42 but announces no entries.
    TestHostTable host({ "42" }, Description("GLIDE46-CO"), 0);
    const INT_PTR result = RunPageInSheet(user, FieldbusPageDescription(), host, [&](HWND sheet, HWND page) {
        EXPECT_EQ(ControlText(page, FieldbusAddressEdit), "");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, FieldbusAddressEdit)))
            << "an address typed here could not be kept";
        // OK with nothing to check closes the sheet normally.
        UserClick(GetDlgItem(sheet, IDOK));
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(user.messageBoxes.empty()) << "no address to check";
    EXPECT_EQ(host[0], "42") << "the entry past the table's count is untouched";
}

} // namespace
