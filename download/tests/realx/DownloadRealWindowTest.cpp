// The real Download program in a real X server, used with the real mouse and keyboard (XTEST):
// its file dialog, its port error box, its about box through the system-menu entries, and what
// the screen shows while the controller flashes and the dialog's thread is held.
#include "DownloadFixtures.h"
#include "DownloadResourceIds.h"
#include "DownloadResources.h"
#include "gateway_sim_process.h"

#include <platform/base.h>
#include <platform/ui.h>
#include <testsupport/ChildProcess.h>
#include <testsupport/DialogGeometry.h>
#include <testsupport/RealX.h>

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

using namespace dltest;
namespace fs = std::filesystem;
using std::chrono::seconds;

namespace {

constexpr double kTimeScale = 0.2;

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where a control of the main dialog lies in the window, in pixels of this display.
QRect ControlRect(int id)
{
    const DialogTemplate* main
        = DownloadDialogTemplate(IDD_OSDOWNLOAD_DIALOG, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT));
    const testsupport::WindowGeometry g = testsupport::DialogItemRect(*main, id);
    return QRect(g.x, g.y, g.width, g.height);
}

class DownloadRealWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = testsupport::XSession::MissingTools();
        if (!missing.empty())
            GTEST_SKIP() << "real-window tests need " << missing;
        m_program = testsupport::ProgramInBinDir("Download");
        if (!testsupport::IsExecutable(m_program))
            GTEST_SKIP() << m_program << " not built; build the Download target";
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
        env.push_back("CORVANE_TIME_SCALE=" + std::to_string(kTimeScale));
        env.insert(env.end(), environment.begin(), environment.end());
        std::string error;
        ASSERT_TRUE(m_process.Start(m_program, {}, env, error)) << error;
        m_window = m_x.WaitForWindow("Download", seconds(30));
        ASSERT_FALSE(m_window.empty()) << "the Download window did not appear";
    }

    void ClickControl(int id)
    {
        const QRect rect = ControlRect(id);
        ASSERT_TRUE(rect.isValid()) << "no control " << id;
        ASSERT_TRUE(m_x.Click(m_window, rect.center().x(), rect.center().y()));
    }

    // Chooses the file in the program's own file dialog, typed as a user types a path.
    void ChooseFile(const std::string& path)
    {
        ClickControl(IDC_OS_FILE);
        const std::string dialog = m_x.WaitForWindow("Select file for transfer", seconds(20));
        ASSERT_FALSE(dialog.empty()) << "the file dialog did not appear";
        ASSERT_TRUE(m_x.Focus(dialog));
        ASSERT_TRUE(m_x.Type(path));
        ASSERT_TRUE(m_x.Key("Return"));
        ASSERT_TRUE(m_x.WaitUntilGone("Select file for transfer", seconds(20)));
    }

    void ExitProgram()
    {
        ClickControl(IDC_EXIT);
        int exitCode = -1;
        ASSERT_TRUE(m_process.WaitForExit(exitCode, seconds(30))) << "Exit did not end the program";
        EXPECT_EQ(exitCode, 0);
    }

    testsupport::XSession m_x;
    testsupport::ChildProcess m_process;
    TempFolder m_dir;
    TempFolder m_registry;
    std::string m_program;
    std::string m_window;
};

} // namespace

TEST_F(DownloadRealWindow, TheWindowHasTheProgramsOwnClass)
{
    StartProgram();
    EXPECT_EQ(m_x.WindowClass(m_window), "\"Download\", \"Download\"");
    ExitProgram();
}

TEST_F(DownloadRealWindow, TheFileDialogChoosesAnOsFileThatThenLoads)
{
    const std::string os = m_dir.Write("rq601.hex", HexFile(InfoLines("RQ-CPU601", "V4.02", 1, 1), 8));
    StartProgram();
    ChooseFile(os);
    ExitProgram();
    // A file from the file dialog goes into the recent-file list once it has loaded.
    EXPECT_NE(ReadWhole(m_registry.Path() / "user.hive").find(os), std::string::npos)
        << ReadWhole(m_registry.Path() / "user.hive");
}

TEST_F(DownloadRealWindow, TheAboutBoxOpensFromTheSystemMenuEntries)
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
        { "a right click on the dialog's free area",
            [&] {
                const QRect group = ControlRect(IDC_STATUS_TEXT);
                ASSERT_TRUE(m_x.Click(m_window, group.right() - 2, group.bottom() + 2, 3));
            } },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        way.open();
        // The menu holds the program's one entry; its mnemonic chooses it.
        ASSERT_TRUE(m_x.Key("a"));
        const std::string about = m_x.WaitForWindow("About Download", seconds(20));
        ASSERT_FALSE(about.empty()) << "the about box did not open";
        ASSERT_TRUE(m_x.Focus(about));
        ASSERT_TRUE(m_x.Key("Return"));
        ASSERT_TRUE(m_x.WaitUntilGone("About Download", seconds(20)));
    }
    ExitProgram();
}

class DownloadRealWindowWithController : public DownloadRealWindow {
protected:
    void SetUp() override
    {
        DownloadRealWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!testsupport::IsExecutable(GatewaySimProcess::ProgramPath()))
            GTEST_SKIP() << GatewaySimProcess::ProgramPath() << " not built (target gateway-sim)";
        m_smallboot = testsupport::ProgramInBinDir("smallboot-sim");
        if (!testsupport::IsExecutable(m_smallboot))
            GTEST_SKIP() << m_smallboot << " not built (target smallboot-sim)";
        ::setenv("CORVANE_TIME_SCALE", std::to_string(kTimeScale).c_str(), 1);
    }
    void TearDown() override
    {
        m_process.Stop();
        m_sim.reset();
        ::unsetenv("CORVANE_TIME_SCALE");
    }

    // The controller's boot loader answers on `port` after the update command, unless
    // `bootLoaderOptions` is null: then nothing is ever at that port.
    void StartController(const std::string& port, const char* bootLoaderOptions)
    {
        std::vector<std::string> options{ "--device", "RQ-CPU601,flags=4,port=" + port, "--os-version",
            "V4.01" };
        if (bootLoaderOptions != nullptr)
            options.insert(options.end(),
                { "--serial-boot-loader",
                    m_smallboot + " --target-type None --store " + (m_dir.Path() / "flashed.hex").string()
                        + " " + bootLoaderOptions });
        m_sim = std::make_unique<GatewaySimProcess>(options);
        ASSERT_TRUE(m_sim->Running()) << m_sim->Problem();
    }

    std::vector<std::string> GatewayEnvironment() const
    {
        return { "CORVANE_GATEWAY=127.0.0.1:" + std::to_string(m_sim->Port()) };
    }

    std::string m_smallboot;
    std::unique_ptr<GatewaySimProcess> m_sim;
};

TEST_F(DownloadRealWindowWithController, APortThatCannotBeOpenedIsReportedInABoxTheUserCloses)
{
    StartController((m_dir.Path() / "no-such-port").string(), nullptr);
    const std::string os = m_dir.Write("rq601.hex", HexFile(InfoLines("RQ-CPU601", "V4.02", 1, 1), 8));
    StartProgram(GatewayEnvironment());
    ChooseFile(os);
    ClickControl(IDC_TO_DEVICE);
    const std::string box = m_x.WaitForWindow("Download-Error", seconds(60));
    ASSERT_FALSE(box.empty()) << "no \"Download-Error\" box";
    ASSERT_TRUE(m_x.Focus(box));
    ASSERT_TRUE(m_x.Key("Return"));
    ASSERT_TRUE(m_x.WaitUntilGone("Download-Error", seconds(20)));
    // The dialog takes the mouse again once the box is gone.
    ExitProgram();
}

TEST_F(DownloadRealWindowWithController, TheScreenShowsTheFlashPhaseWhileTheControllerFlashes)
{
    // Slow acknowledgements and a long flash, so that both phases can be photographed.
    StartController((m_dir.Path() / "ttyBoot").string(), "--delay 40 --flash-ms 15000");
    const std::string os = m_dir.Write("rq601.hex", HexFile(InfoLines("RQ-CPU601", "V4.02", 1, 1), 400));
    StartProgram(GatewayEnvironment());
    ChooseFile(os);
    const QRect status = ControlRect(IDC_STATUS_TEXT);
    const QRect flashIcon = ControlRect(IDC_FLASH_ICON);
    const QRect bar = ControlRect(IDC_PROGRESS);
    auto region = [](const fs::path& png, const QRect& rect) {
        return QImage(QString::fromStdString(png.string())).copy(rect);
    };
    auto photograph = [&](const char* name) {
        const fs::path png = m_dir.Path() / name;
        EXPECT_TRUE(m_x.Screenshot(m_window, png.string()));
        return png;
    };

    const fs::path before = photograph("before.png");
    ClickControl(IDC_TO_DEVICE);
    // The record transfer is under way once the bar has moved (the thread is held from here).
    fs::path transfer;
    bool moving = false;
    for (int i = 0; i < 300 && !moving; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        transfer = photograph("transfer.png");
        moving = region(transfer, bar) != region(before, bar);
    }
    ASSERT_TRUE(moving) << "the progress bar never moved on the screen";
    // The flash phase begins when FlashNotice appears; the dialog's thread waits on the line.
    ASSERT_FALSE(m_x.WaitForWindowOfClass("FlashNotice", seconds(60)).empty())
        << "FlashNotice did not appear";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const fs::path flashing = photograph("flashing.png");
    ASSERT_TRUE(m_x.WaitUntilClassGone("FlashNotice", seconds(60)));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const fs::path done = photograph("done.png");

    // The flash phase's status text is on the screen: neither the transfer's text nor the end's.
    EXPECT_NE(region(flashing, status), region(transfer, status))
        << "the transfer's status text is still shown";
    EXPECT_NE(region(flashing, status), region(done, status)) << "the status text of the end was shown early";
    // And its flash icon.
    EXPECT_NE(region(flashing, flashIcon), region(transfer, flashIcon)) << "the flash icon did not change";
    ExitProgram();
}
