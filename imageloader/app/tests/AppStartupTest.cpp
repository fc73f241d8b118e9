// Start-up of the program as the target pages launch it: language, title and developer mode,
// and the settings written on the first run.
#include "DialogDriver.h"

#include "ImageLoaderApp.h"
#include "Resources.h"
#include "Settings.h"

#include <platform/base.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// One start-up case: the command-line words, whether the title must carry the developer suffix,
// the caption expected on the Open button, and the memory-card folder the app must keep.
struct StartupRow {
    std::vector<std::string> arguments;
    bool developerTitle;
    const char* openCaption;
    const char* cardPath;
};

// Only the exact word "GERMAN" gives the German caption, and only the rows with a nonzero jump
// address or the card folder "disk_mmc/X/" expect the developer title; the row whose folder starts
// with "//" does not.
TEST(ImageLoaderStartup, LanguageTitleAndCardPathFromTheArguments)
{
    const StartupRow rows[] = {
        { { "0", "ENGLISH" }, false, "Open", "" },
        { { "0", "german" }, false, "Open", "" }, // the language word is compared exactly
        { { "1F0", "GERMAN" }, true, "Öffnen", "" },
        { { "0", "ENGLISH", "//disk_mmc//VARNHOLT//VDP38//" }, false, "Open",
            "//disk_mmc//VARNHOLT//VDP38//" },
        { { "0", "ENGLISH", "disk_mmc/X/" }, true, "Open", "disk_mmc/X/" },
        { {}, false, "Open", "" }, // started by hand without arguments
    };
    for (const StartupRow& row : rows) {
        // Only the first two words label a row, and the empty row is labelled "(none)" because
        // indexing its arguments would be out of range.
        SCOPED_TRACE(
            row.arguments.empty() ? std::string("(none)") : row.arguments[0] + " " + row.arguments[1]);
        // A fresh settings folder for each row makes every start a first run, so the default card
        // address is written again each time.
        TempFolder folder;
        ::setenv("CORVANE_REGISTRY_DIR", folder.Path().c_str(), 1);
        ScriptedUser user;
        std::string title;
        std::string openCaption;
        // The scripted user reads the title and the Open caption inside the dialog's modal loop
        // and then closes it, which is why InitInstance hands back IDCLOSE.
        user.AnswerDialog(IDD_DOWNLOAD_DIALOG, DialogAnswer::RunAndAct([&](HWND dialog) {
            char text[512] = {};
            GetWindowTextA(dialog, text, sizeof text);
            title = text;
            openCaption = ControlText(dialog, IDC_OPEN);
            UserClose(dialog);
        }));
        CImageLoaderApp app;
        EXPECT_EQ(app.InitInstance(row.arguments), IDCLOSE);
        // Puts the thread locale back to English after each row, so a German row does not carry
        // over into the next one.
        SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL), SORT_DEFAULT));

        const std::string plain = "RQ700-Series Operating System Download Tool";
        EXPECT_EQ(title,
            row.developerTitle ? plain
                    + " [for developers only with jump address support, you know what you're doing, right?]"
                               : plain);
        EXPECT_EQ(openCaption, row.openCaption);
        EXPECT_EQ(app.m_strCardPath, row.cardPath);

        // The first run stores the default memory-card address.
        auto store = MakeUserProfileStore();
        ASSERT_NE(store, nullptr);
        // The four bytes are the value the first run stored under LastUsedFTP in the settings
        // section.
        EXPECT_EQ(
            store->GetBinary(kSettingsSection, "LastUsedFTP"), (std::vector<BYTE>{ 0xC0, 0xA8, 0x77, 0xC8 }));
    }
    ::unsetenv("CORVANE_REGISTRY_DIR");
}

} // namespace
