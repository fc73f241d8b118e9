// The dialog font: templates laid out for "MS Sans Serif" 8 pt must show their texts whole in
// the boxes they give them, as they did where they were drawn.
#include "sample_resources.h"

#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>

#include <string>

namespace {

// Texts and the widths (dialog units) their templates give them, from the programs' dialogs.
struct Box {
    const char* text;
    short width;
    int padding; // pixels the control itself takes (button frame, group caption indent)
};

class DialogFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        sample::Register();
        EnsureUiThread();
        if (!QFontDatabase::families().contains("Liberation Sans"))
            GTEST_SKIP() << "Liberation Sans is not installed (Debian package fonts-liberation); "
                            "dialog texts are measured in DejaVu Sans, which is wider";
    }
};

TEST_F(DialogFont, TemplateTextsFitTheirBoxes)
{
    const DialogTemplate holder{ WS_POPUP, 0, 0, 0, 100, 40, "", "MS Sans Serif", 8, {} };
    HWND dialog = CreateDialogIndirectParamA(sample::Module(), &holder, nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    HDC dc = GetDC(dialog);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    const Box boxes[] = {
        { "Serial port", 32, 0 },
        { "115,2 kBaud", 42, 0 },
        { "Anschluss", 32, 0 },
        { "Download Tool Version 4.0", 119, 0 },
        { "Copyright (C) 2004 Quadrel", 119, 0 },
        { "Change..", 33, 6 },
        { "Ändern..", 33, 6 },
        { "Übertragung abbrechen", 90, 6 },
        { "Serial communication parameter for download to PLC", 186, 12 },
        { "COM-Einstellungen für Übertragen auf SPS", 186, 12 },
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.text);
        SIZE extent;
        ASSERT_TRUE(
            GetTextExtentPoint32A(dc, box.text, static_cast<int>(std::string(box.text).size()), &extent));
        RECT r{ 0, 0, box.width, 8 };
        MapDialogRect(dialog, &r);
        EXPECT_LE(extent.cx + box.padding, r.right)
            << "text " << extent.cx << " px in a box of " << r.right << " px";
    }
    ReleaseDC(dialog, dc);
    DestroyWindow(dialog);
}

TEST_F(DialogFont, BaseUnitsAreThoseOfTheOriginalFace)
{
    // The original face measures 6 x 13 pixels per base unit at 8 pt; layouts scale by them.
    const DialogBaseUnits units = DialogUnitsOfFont("MS Sans Serif", 8);
    EXPECT_EQ(units.averageWidth, 6);
    EXPECT_EQ(units.height, 13);
}

} // namespace

namespace {

// Programs read a font back to make a variant of it (the bold copy of a control's font): they
// must get the face and size they asked for, not the Linux face that draws it.
TEST(FontDescription, ReadsBackAsCreated)
{
    EnsureUiThread();
    struct Case {
        const char* face;
        int height;
        int weight;
        DWORD italic;
    };
    const Case cases[] = {
        { "Times New Roman", -21, FW_BOLD, TRUE },
        { "MS Sans Serif", -11, FW_NORMAL, FALSE }, // drawn smaller than asked for
        { "Courier New", 20, FW_NORMAL, FALSE }, // a cell height
        { "Arial", -13, FW_NORMAL, FALSE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        HFONT font = CreateFontA(
            c.height, 0, 0, 0, c.weight, c.italic, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, c.face);
        LOGFONTA described;
        ASSERT_EQ(GetObjectA(font, sizeof described, &described), static_cast<int>(sizeof described));
        EXPECT_STREQ(described.lfFaceName, c.face);
        EXPECT_EQ(described.lfHeight, c.height);
        EXPECT_EQ(described.lfWeight, c.weight);
        EXPECT_EQ(described.lfItalic != 0, c.italic != 0);

        // A bold copy made from the description keeps face and size, however often it is made.
        LOGFONTA bold = described;
        bold.lfWeight = FW_BOLD;
        HFONT copy = CreateFontIndirectA(&bold);
        HFONT copyOfCopy = nullptr;
        LOGFONTA again;
        ASSERT_GT(GetObjectA(copy, sizeof again, &again), 0);
        copyOfCopy = CreateFontIndirectA(&again);
        ASSERT_GT(GetObjectA(copyOfCopy, sizeof again, &again), 0);
        EXPECT_STREQ(again.lfFaceName, c.face);
        EXPECT_EQ(again.lfHeight, c.height);
        EXPECT_EQ(again.lfWeight, FW_BOLD);
        for (HFONT f : { font, copy, copyOfCopy })
            DeleteObject(f);
    }
}

TEST(FontDescription, DialogFontIsTheTemplateFont)
{
    sample::Register();
    EnsureUiThread();
    HWND dialog
        = CreateDialogParamA(sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    auto font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    LOGFONTA described;
    ASSERT_GT(GetObjectA(font, sizeof described, &described), 0);
    EXPECT_STREQ(described.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(described.lfHeight, -11) << "8 points at 96 pixels per inch";
    DestroyWindow(dialog);
}

} // namespace
