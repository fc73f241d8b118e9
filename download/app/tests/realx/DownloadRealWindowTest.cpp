// The real Download program in a real X server, used with the real mouse and keyboard (XTEST):
// its file dialog, its port error box, its about box through the system-menu entries, and what
// the screen shows while the controller flashes and the dialog's thread is held.
#include "DownloadFixtures.h"
#include "DownloadResourceIds.h"
#include "DownloadResources.h"
#include "gateway_sim_process.h"

#include <platform/base.h>
#include <platform/ui.h>
#include <testsupport/DialogGeometry.h>
#include <testsupport/RealProgram.h>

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
// For the tests that photograph a transfer: gentle enough that a busy machine taking pictures
// still answers every record in time.
constexpr double kPhotographedTimeScale = 0.5;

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
        m_programPath = testsupport::ProgramInBinDir("Download");
        if (!testsupport::IsExecutable(m_programPath))
            GTEST_SKIP() << m_programPath << " not built; build the Download target";
        testsupport::StartRealX(m_x);
    }

    void StartProgram(const std::vector<std::string>& environment = {})
    {
        std::vector<std::string> env{ "CORVANE_REGISTRY_DIR=" + m_registry.Path().string(),
            "CORVANE_TIME_SCALE=" + std::to_string(m_timeScale) };
        env.insert(env.end(), environment.begin(), environment.end());
        m_program.Start(m_programPath, {}, env, "Download");
    }

    void ClickControl(int id)
    {
        m_program.ClickItem(
            *DownloadDialogTemplate(IDD_OSDOWNLOAD_DIALOG, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT)), id);
    }

    // Chooses the file in the program's own file dialog, typed as a user types a path.
    void ChooseFile(const std::string& path)
    {
        ClickControl(IDC_OS_FILE);
        m_program.AnswerFileDialog("Select file for transfer", path);
    }

    void ExitProgram()
    {
        ClickControl(IDC_EXIT);
        EXPECT_EQ(m_program.WaitForExit(), 0);
    }

    fs::path Photograph(const char* name)
    {
        fs::path png = m_dir.Path() / name;
        EXPECT_TRUE(m_x.Screenshot(m_program.Window(), png.string()));
        return png;
    }

    static QImage Region(const fs::path& png, const QRect& rect)
    {
        return QImage(QString::fromStdString(png.string())).copy(rect);
    }

    // After "Transfer OS to Device": waits until the records go out (the bar moves on the
    // screen; the dialog's thread is held from here) and returns a picture taken then.
    fs::path WaitUntilTheBarMoves()
    {
        const QRect bar = ControlRect(IDC_PROGRESS);
        const QImage idle = Region(Photograph("idle.png"), bar);
        for (int i = 0; i < 300; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            fs::path transfer = Photograph("transfer.png");
            if (Region(transfer, bar) != idle)
                return transfer;
        }
        ADD_FAILURE() << "the progress bar never moved on the screen";
        return fs::path();
    }

    // Exit is refused while the transfer runs; it is pressed once the controller has flashed.
    void ExitProgramAfterTheTransfer()
    {
        m_x.WaitForWindowOfClass("FlashNotice", seconds(60));
        ASSERT_TRUE(m_x.WaitUntilClassGone("FlashNotice", seconds(60)));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ExitProgram();
    }

    // The program and the simulators started from here run on this time scale.
    void UseTimeScale(double scale)
    {
        m_timeScale = scale;
        ::setenv("CORVANE_TIME_SCALE", std::to_string(scale).c_str(), 1);
    }

    double m_timeScale = kTimeScale;
    testsupport::XSession m_x;
    testsupport::RealProgram m_program{ m_x };
    TempFolder m_dir;

    TempFolder m_registry;
    std::string m_programPath;
};

} // namespace

TEST_F(DownloadRealWindow, TheWindowHasTheProgramsOwnClass)
{
    StartProgram();
    EXPECT_EQ(m_x.WindowClass(m_program.Window()), "\"Download\", \"Download\"");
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
    // The menu holds the program's one entry, "&About Download..."; its mnemonic chooses it.
    const QRect status = ControlRect(IDC_STATUS_TEXT);
    m_program.ChooseSystemMenuEntryBothWays(status.right() - 2, status.bottom() + 2, "a", "About Download");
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
        UseTimeScale(kTimeScale);
    }
    void TearDown() override
    {
        m_program.Stop();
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
    m_program.AnswerWindow("Download-Error", "Return");
    // The dialog takes the mouse again once the box is gone.
    ExitProgram();
}

TEST_F(DownloadRealWindowWithController, TheScreenShowsTheFlashPhaseWhileTheControllerFlashes)
{
    // Slow acknowledgements and a long flash, so that both phases can be photographed.
    UseTimeScale(kPhotographedTimeScale);
    StartController((m_dir.Path() / "ttyBoot").string(), "--delay 40 --flash-ms 15000");
    const std::string os = m_dir.Write("rq601.hex", HexFile(InfoLines("RQ-CPU601", "V4.02", 1, 1), 200));
    StartProgram(GatewayEnvironment());
    ChooseFile(os);
    const QRect status = ControlRect(IDC_STATUS_TEXT);
    const QRect flashIcon = ControlRect(IDC_FLASH_ICON);

    ClickControl(IDC_TO_DEVICE);
    const fs::path transfer = WaitUntilTheBarMoves();
    // The flash phase begins when FlashNotice appears; the dialog's thread waits on the line.
    ASSERT_FALSE(m_x.WaitForWindowOfClass("FlashNotice", seconds(60)).empty())
        << "FlashNotice did not appear";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const fs::path flashing = Photograph("flashing.png");
    ASSERT_TRUE(m_x.WaitUntilClassGone("FlashNotice", seconds(60)));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const fs::path done = Photograph("done.png");

    // The flash phase's status text is on the screen: neither the transfer's text nor the end's.
    EXPECT_NE(Region(flashing, status), Region(transfer, status))
        << "the transfer's status text is still shown";
    EXPECT_NE(Region(flashing, status), Region(done, status)) << "the status text of the end was shown early";
    // And its flash icon.
    EXPECT_NE(Region(flashing, flashIcon), Region(transfer, flashIcon)) << "the flash icon did not change";
    ExitProgram();
}

TEST_F(DownloadRealWindowWithController, WhatAnotherWindowUncoversDuringTheTransferIsRepainted)
{
    UseTimeScale(kPhotographedTimeScale);
    StartController((m_dir.Path() / "ttyBoot").string(), "--delay 40");
    const std::string os = m_dir.Write("rq601.hex", HexFile(InfoLines("RQ-CPU601", "V4.02", 1, 1), 300));
    StartProgram(GatewayEnvironment());
    ChooseFile(os);
    const QRect fileInfo = ControlRect(IDC_FILE_INFO);
    testsupport::WindowGeometry at;
    ASSERT_TRUE(m_x.GeometryOf(m_program.Window(), at));

    ClickControl(IDC_TO_DEVICE);
    const fs::path transfer = WaitUntilTheBarMoves();
    // Another program's window over the file information, then gone again, while the dialog's
    // thread is held by the transfer.
    testsupport::ChildProcess cover;
    std::string error;
    const std::string geometry = std::to_string(fileInfo.width()) + "x" + std::to_string(fileInfo.height())
        + "+" + std::to_string(at.x + fileInfo.x()) + "+" + std::to_string(at.y + fileInfo.y());
    ASSERT_TRUE(
        cover.Start("/usr/bin/xmessage", { "-geometry", geometry, "covering" }, m_x.Environment(), error))
        << error;
    ASSERT_FALSE(m_x.WaitForWindow("xmessage", seconds(20)).empty()) << "the covering window did not appear";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cover.Stop();
    ASSERT_TRUE(m_x.WaitUntilGone("xmessage", seconds(20)));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(m_x.WaitForWindowOfClass("FlashNotice", std::chrono::milliseconds(1)).empty())
        << "the transfer ended before the picture; the test proves nothing";
    const fs::path uncovered = Photograph("uncovered.png");
    EXPECT_EQ(Region(uncovered, fileInfo), Region(transfer, fileInfo))
        << "the uncovered part was not repainted";
    ExitProgramAfterTheTransfer();
}
