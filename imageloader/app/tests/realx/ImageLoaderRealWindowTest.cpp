// The real ImageLoader program in a real X server, used with the real mouse and keyboard
// (XTEST): the address dialog typed as people type addresses, the about box through the
// system-menu entries, and the gateway's parameter dialog on the way to a download.
#include "Resources.h"
#include "Settings.h"

#include <platform/base.h>
#include <platform/ui.h>
#include <testsupport/RealProgram.h>
#include <testsupport/TempFolder.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using std::chrono::seconds;

namespace {

constexpr char kMainTitle[] = "RQ700-Series Operating System Download Tool";

using Folder = testsupport::TempFolder;

class ImageLoaderRealWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_programPath = testsupport::ProgramInBinDir("ImageLoader");
        if (!testsupport::IsExecutable(m_programPath))
            GTEST_SKIP() << m_programPath << " not built; build the ImageLoader target";
        testsupport::StartRealX(m_x);
    }

    void StartProgram(const std::vector<std::string>& environment = {})
    {
        std::vector<std::string> env{ "CORVANE_REGISTRY_DIR=" + m_registry.Path().string(),
            "CORVANE_TIME_SCALE=0.2" };
        env.insert(env.end(), environment.begin(), environment.end());
        m_program.Start(m_programPath, {}, env, kMainTitle);
    }

    void ClickControl(int id)
    {
        const DialogTemplate* main
            = ImageLoaderDialogTemplate(IDD_DOWNLOAD_DIALOG, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT));
        ASSERT_NE(main, nullptr);
        m_program.ClickItem(*main, id);
    }

    void CloseProgram()
    {
        ClickControl(IDC_CLOSE);
        EXPECT_EQ(m_program.WaitForExit(), 0);
    }

    testsupport::XSession m_x;
    testsupport::RealProgram m_program{ m_x };
    Folder m_dir;
    Folder m_registry;
    std::string m_programPath;
};

} // namespace

TEST_F(ImageLoaderRealWindow, TheAddressDialogTakesAnAddressTypedWithPoints)
{
    StartProgram();
    EXPECT_EQ(m_x.WindowClass(m_program.Window()), "\"ImageLoader\", \"ImageLoader\"");
    ClickControl(IDC_CHANGE_ADDRESS);
    const std::string dialog = m_x.WaitForWindow("Change IP-Address", seconds(30));
    ASSERT_FALSE(dialog.empty()) << "the address dialog did not appear";
    ASSERT_TRUE(m_x.Focus(dialog));
    ASSERT_TRUE(m_x.Type("10.1.2.3"));
    ASSERT_TRUE(m_x.Key("Return"));
    ASSERT_TRUE(m_x.WaitUntilGone("Change IP-Address", seconds(20)));
    CloseProgram();

    ::setenv("CORVANE_REGISTRY_DIR", m_registry.Path().c_str(), 1);
    const std::unique_ptr<ProfileStore> store = MakeUserProfileStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(CardAddressText(CImageLoaderSettings(*store).LoadCardAddress()), "10.1.2.3");
}

TEST_F(ImageLoaderRealWindow, TheAboutBoxOpensFromTheSystemMenuEntries)
{
    StartProgram();
    // "Inf&o about Download": its mnemonic chooses it.
    m_program.ChooseSystemMenuEntryBothWays(4, 4, "o", "About Download Tool");
    CloseProgram();
}

TEST_F(ImageLoaderRealWindow, TheGatewaysParameterDialogIsAnsweredByTheUser)
{
    // A raw image the program compresses when it is opened.
    const fs::path image = m_dir.Path() / "nk.nb0";
    {
        std::mt19937 random(7);
        std::ofstream out(image, std::ios::binary);
        for (int i = 0; i < 64 * 1024; ++i)
            out.put(static_cast<char>(random() % 16));
    }
    // No gateway listens there, so the dialog has no connected device to take by itself.
    StartProgram({ "CORVANE_GATEWAY=127.0.0.1:9" });
    ClickControl(IDC_OPEN);
    m_program.AnswerFileDialog("Open", image.string());
    // Compressing a small image takes a moment; "Download to PLC" is available once it is done.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    ClickControl(IDC_DOWNLOAD_PLC);
    m_program.AnswerWindow("Important note", "Return");
    m_program.AnswerWindow("Please login!", "Escape");
    CloseProgram();
}
