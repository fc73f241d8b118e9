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
    int padding;   // pixels the control itself takes (button frame, group caption indent)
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
    const DialogTemplate holder{WS_POPUP, 0, 0, 0, 100, 40, "", "MS Sans Serif", 8, {}};
    HWND dialog = CreateDialogIndirectParamA(sample::Module(), &holder, nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    HDC dc = GetDC(dialog);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    const Box boxes[] = {
        {"Serial port", 32, 0},
        {"115,2 kBaud", 42, 0},
        {"Anschluss", 32, 0},
        {"Download Tool Version 4.0", 119, 0},
        {"Copyright (C) 2004 Quadrel", 119, 0},
        {"Change..", 33, 6},
        {"Ändern..", 33, 6},
        {"Übertragung abbrechen", 90, 6},
        {"Serial communication parameter for download to PLC", 186, 12},
        {"COM-Einstellungen für Übertragen auf SPS", 186, 12},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.text);
        SIZE extent;
        ASSERT_TRUE(GetTextExtentPoint32A(dc, box.text, static_cast<int>(std::string(box.text).size()), &extent));
        RECT r{0, 0, box.width, 8};
        MapDialogRect(dialog, &r);
        EXPECT_LE(extent.cx + box.padding, r.right) << "text " << extent.cx << " px in a box of " << r.right << " px";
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

}  // namespace
