// The real ImageLoader program in a real X server, used with the real mouse and keyboard
// (XTEST): the address dialog typed as people type addresses, the about box through the
// system-menu entries, and the gateway's parameter dialog on the way to a download.
#include "Resources.h"
#include "Settings.h"

#include <platform/base.h>
#include <platform/ui.h>
#include <testsupport/ChildProcess.h>
#include <testsupport/DialogGeometry.h>
#include <testsupport/RealX.h>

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

class Folder {
public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "imageloader-realx-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

class ImageLoaderRealWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = testsupport::XSession::MissingTools();
        if (!missing.empty())
            GTEST_SKIP() << "real-window tests need " << missing;
        m_program = testsupport::ProgramInBinDir("ImageLoader");
        if (!testsupport::IsExecutable(m_program))
            GTEST_SKIP() << m_program << " not built; build the ImageLoader target";
        std::string error;
        ASSERT_TRUE(m_x.Start(error)) << error;
        // Positions are measured with this display's fonts, as the program measures them.
        m_x.UseInThisProcess();
        EnsureUiThread();
    }

    void StartProgram(const std::vector<std::string>& environment = {})
    {
        std::vector<std::string> env = m_x.Environment();
        env.push_back("CORVANE_REGISTRY_DIR=" + m_registry.Path().string());
        env.push_back("CORVANE_TIME_SCALE=0.2");
        env.insert(env.end(), environment.begin(), environment.end());
        std::string error;
        ASSERT_TRUE(m_process.Start(m_program, {}, env, error)) << error;
        m_window = m_x.WaitForWindow(kMainTitle, seconds(30));
        ASSERT_FALSE(m_window.empty()) << "the ImageLoader window did not appear";
    }

    void ClickControl(int id)
    {
        const DialogTemplate* main
            = ImageLoaderDialogTemplate(IDD_DOWNLOAD_DIALOG, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT));
        ASSERT_NE(main, nullptr);
        const testsupport::WindowGeometry rect = testsupport::DialogItemRect(*main, id);
        ASSERT_GT(rect.width, 0) << "no control " << id;
        ASSERT_TRUE(m_x.Click(m_window, testsupport::CentreX(rect), testsupport::CentreY(rect)));
    }

    // Answers the window that appears with that title by a key, and waits for it to go.
    void AnswerWindow(const std::string& title, const std::string& key)
    {
        const std::string window = m_x.WaitForWindow(title, seconds(30));
        ASSERT_FALSE(window.empty()) << "\"" << title << "\" did not appear";
        ASSERT_TRUE(m_x.Focus(window));
        ASSERT_TRUE(m_x.Key(key));
        ASSERT_TRUE(m_x.WaitUntilGone(title, seconds(20))) << "\"" << title << "\" stayed after " << key;
    }

    void CloseProgram()
    {
        ClickControl(IDC_CLOSE);
        int exitCode = -1;
        ASSERT_TRUE(m_process.WaitForExit(exitCode, seconds(30))) << "Close did not end the program";
        EXPECT_EQ(exitCode, 0);
    }

    testsupport::XSession m_x;
    testsupport::ChildProcess m_process;
    Folder m_dir;
    Folder m_registry;
    std::string m_program;
    std::string m_window;
};

} // namespace

TEST_F(ImageLoaderRealWindow, TheAddressDialogTakesAnAddressTypedWithPoints)
{
    StartProgram();
    EXPECT_EQ(m_x.WindowClass(m_window), "\"ImageLoader\", \"ImageLoader\"");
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
    struct Way {
        const char* what;
        std::function<void()> open;
    };
    const Way ways[] = {
        { "Alt+Space",
            [&] {
                ASSERT_TRUE(m_x.Focus(m_window));
                ASSERT_TRUE(m_x.Key("alt+space"));
            } },
        { "a right click on the dialog's free area", [&] { ASSERT_TRUE(m_x.Click(m_window, 4, 4, 3)); } },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        way.open();
        // "Inf&o about Download": its mnemonic chooses it.
        ASSERT_TRUE(m_x.Key("o"));
        AnswerWindow("About Download Tool", "Return");
    }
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
    const std::string fileDialog = m_x.WaitForWindow("Open", seconds(30));
    ASSERT_FALSE(fileDialog.empty()) << "the file dialog did not appear";
    ASSERT_TRUE(m_x.Focus(fileDialog));
    ASSERT_TRUE(m_x.Type(image.string()));
    ASSERT_TRUE(m_x.Key("Return"));
    ASSERT_TRUE(m_x.WaitUntilGone("Open", seconds(20)));
    // Compressing a small image takes a moment; "Download to PLC" is available once it is done.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    ClickControl(IDC_DOWNLOAD_PLC);
    AnswerWindow("Important note", "Return");
    AnswerWindow("Please login!", "Escape");
    CloseProgram();
}
