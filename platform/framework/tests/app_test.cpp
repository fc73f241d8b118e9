// Running a program: the dialog program's start-up through RunApplication, rendering a dialog
// instead of running, and message boxes captioned with the application's name.
#include "test_dialogs.h"

#include <platform/framework.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace testdialogs;

namespace {

// Application that runs the main dialog modally inside InitInstance and records what it saw there.
// The first test expects RunApplication to return ExitInstance's 3 even though InitInstance
// returns FALSE.
class DialogProgram : public CWinApp {
public:
    DialogProgram()
        : CWinApp("TestProgram")
    {
    }
    int initCalls = 0;
    INT_PTR dialogResult = 0;
    std::string seenArguments;

    BOOL InitInstance() override
    {
        ++initCalls;
        seenArguments = m_lpCmdLine;
        CDialog dialog(kMainDialog);
        // m_pMainWnd points at a stack dialog only while DoModal runs. It is cleared before the
        // dialog goes out of scope, so the application holds no pointer to a destroyed object.
        m_pMainWnd = &dialog;
        dialogResult = dialog.DoModal();
        m_pMainWnd = nullptr;
        return FALSE;
    }
    int ExitInstance() override { return 3; }
};

// args is taken by value, so data() gives writable char pointers that stay valid until
// RunApplication returns. The trailing null ends argv as usual, and argc leaves it out.
int RunWith(CWinApp& app, std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return RunApplication(app, static_cast<int>(args.size()), argv.data());
}

} // namespace

TEST(RunApplication, RunsTheMainDialogInInitInstanceAndReturnsTheExitInstanceCode)
{
    Register();
    ScriptedUser user;
    user.AnswerDialog(kMainDialog, DialogAnswer::RunAndAct([](HWND hwnd) { UserPressEnter(hwnd); }));
    DialogProgram program;
    EXPECT_EQ(RunWith(program, { "TestProgram", "0", "GERMAN" }), 3);
    EXPECT_EQ(program.initCalls, 1);
    EXPECT_EQ(program.dialogResult, IDOK);
    // m_lpCmdLine holds only the arguments after the program name, joined by a space.
    EXPECT_EQ(program.seenArguments, "0 GERMAN");
    EXPECT_EQ(AfxGetInstanceHandle(), MainModule());
}

TEST(RunApplication, RenderArgumentsWriteThePictureInsteadOfRunning)
{
    Register();
    const std::string out = (std::filesystem::temp_directory_path() / "fw-render-102.png").string();
    // Any leftover file is removed first, so the exists check proves that this run wrote it.
    std::filesystem::remove(out);
    DialogProgram program;
    EXPECT_EQ(RunWith(program, { "TestProgram", "--render-dialog", "102", "--out", out }), 0);
    // The render options replace the normal start, so InitInstance is never called.
    EXPECT_EQ(program.initCalls, 0);
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_GT(std::filesystem::file_size(out), 0u);
    std::filesystem::remove(out);
}

TEST(AfxMessageBox, CaptionIsTheApplicationNameAndStringIdsAreLookedUp)
{
    Register();
    EnsureUiThread();
    ScriptedUser user;
    // The scripted answer covers the first box. The second box, built from string id 200, is still
    // recorded, but its return value is not checked.
    user.AnswerNextMessageBox(IDNO);
    // This application object supplies the caption, so it must exist before either message box is
    // shown.
    CWinApp app("ImageLoader");
    EXPECT_EQ(AfxMessageBox("Status Bar not created!", MB_YESNO | MB_ICONEXCLAMATION), IDNO);
    AfxMessageBox(200);
    ASSERT_EQ(user.messageBoxes.size(), 2u);
    EXPECT_EQ(user.messageBoxes[0].text, "Status Bar not created!");
    EXPECT_EQ(user.messageBoxes[0].caption, "ImageLoader");
    EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONEXCLAMATION);
    EXPECT_EQ(user.messageBoxes[1].text, "Text from the string table");
}
