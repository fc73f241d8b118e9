// The two transfer commands up to the hand-over: what the dialog shows and asks of the gateway
// session, the card file it writes and removes, the serial hand-over with FlashNotice, and
// closing while a gateway step runs.
#include "DownloadDlgDriver.h"
#include "DownloadResourceIds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace dltest;
namespace fs = std::filesystem;

namespace {

// Every test gets fresh members: a private registry folder, a temporary folder for OS files, a
// scripted user and recording backends whose calls list is checked after RunDownload returns.
class DownloadTransferTest : public ::testing::Test {
protected:
    // Queues the file choice before clicking, so the file dialog the click opens is answered from
    // the script. Settle lets posted messages run before the caller checks anything. An ASSERT
    // failure here returns only from Open.
    void Open(HWND dialog, const std::string& path)
    {
        m_user.ChooseFile(path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_OS_FILE)));
        Settle();
    }
    PrivateRegistry m_registry;
    TempFolder m_dir;
    ScriptedUser m_user;
    RecordingBackends m_backends;
};

// The device command makes the dialog busy, which disables both transfer commands. Exit stays
// enabled because busy alone is not a running transfer. The flash text shows for the device path.
TEST_F(DownloadTransferTest, DeviceCommandLooksUpASerialDeviceAndConnects)
{
    const std::string path = m_dir.Write("os.hex", HexFile(InfoLines("CPU383", "1", 1, 1), 2));
    RunDownload({}, m_user, m_backends, [&](HWND dialog, COsDownloadDlg& dlg) {
        Open(dialog, path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_TO_DEVICE)));
        Settle();
        EXPECT_TRUE(dlg.IsBusy());
        EXPECT_FALSE(ControlEnabled(dialog, IDC_TO_DEVICE));
        EXPECT_FALSE(ControlEnabled(dialog, IDC_TO_CARD));
        EXPECT_TRUE(ControlEnabled(dialog, IDC_EXIT)) << "no transfer runs yet";
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_FLASH_TEXT)));

        // The session's timer and gateway notifications reach it.
        SendMessageA(dialog, WM_TIMER, kGatewayTimerId, 0);
        // The post is only delivered by Settle, while the timer message above is sent
        // synchronously.
        PostMessageA(dialog, kGatewayNotifyMessage, 2, 42);
        Settle();
    });
    // The exact order is pinned: lookup, connect, then the timer and the notification in the order
    // they reached the dialog, and Close last after the callback returns.
    const std::vector<std::string> expected{ "Lookup(0)", "ConnectDevicePath", "Timer(1)", "Notify(2,42)",
        "Close" };
    EXPECT_EQ(m_backends.calls, expected);
}

// With the lookup failing, busy is cleared and both commands come back. The recorded calls show
// that no connect was attempted.
TEST_F(DownloadTransferTest, AFailedLookupEndsTheCommandAndTheDialogStaysUsable)
{
    m_backends.lookupSucceeds = false;
    const std::string path = m_dir.Write("os.hex", HexFile(InfoLines("LM5R-341", "1", 1, 1), 2));
    RunDownload({}, m_user, m_backends, [&](HWND dialog, COsDownloadDlg& dlg) {
        Open(dialog, path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_TO_DEVICE)));
        Settle();
        EXPECT_FALSE(dlg.IsBusy());
        EXPECT_TRUE(ControlEnabled(dialog, IDC_TO_DEVICE));
        EXPECT_TRUE(ControlEnabled(dialog, IDC_TO_CARD));
    });
    EXPECT_EQ(m_backends.calls.front(), "Lookup(0)");
    EXPECT_EQ(std::count(m_backends.calls.begin(), m_backends.calls.end(), "ConnectDevicePath"), 0);
}

// The hook drives the dialog through DownloadDialogAccess during the serial phase. It records
// whether every command was disabled and which command line FlashNotice got; these are checked
// after the run.
TEST_F(DownloadTransferTest, SerialHandOverBlocksEveryCommandAndShowsFlashNotice)
{
    const std::string path = m_dir.Write("os.hex", HexFile(InfoLines("LM5R-342", "1", 1, 1), 2));
    HWND window = nullptr;
    bool allDisabled = false;
    bool noticeStarted = false;
    std::string noticeArguments;
    m_backends.onRunTransfer = [&](DownloadDialogAccess& d) {
        d.SetDeviceName("LM5R-342");
        d.SetDeviceInfoText("Gerät:\r\n    LM5R-342");
        d.SetTransferRunning(true);
        // This is measured right after SetTransferRunning(true), before anything resets the flags.
        // It therefore shows that the running flag alone disables all five controls, Exit
        // included.
        allDisabled = !ControlEnabled(window, IDC_EXIT) && !ControlEnabled(window, IDC_OS_FILE)
            && !ControlEnabled(window, IDC_RECENT_ARROW) && !ControlEnabled(window, IDC_TO_DEVICE)
            && !ControlEnabled(window, IDC_TO_CARD);
        d.SetStatusText(IDS_PROGRAMMING_FLASH);
        d.SetFlashIcon(StatusIcon::Flashing);
        d.StartFlashNotice();
        // The reference cast reaches FlashNotice(), which the access interface does not offer. It
        // throws std::bad_cast if d is another type.
        const FlashNoticeProcess& notice = dynamic_cast<COsDownloadDlg&>(d).FlashNotice();
        noticeStarted = notice.IsStarted();
        // Until the child has replaced itself with FlashNotice, its command line is still ours.
        for (int tries = 0; noticeStarted && tries < 500; ++tries) {
            std::ifstream in("/proc/" + std::to_string(notice.ProcessId()) + "/cmdline", std::ios::binary);
            noticeArguments.clear();
            std::getline(in, noticeArguments, '\xff');
            if (noticeArguments.find("FlashNotice") != std::string::npos)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The notice is ended before the done state is set, so after the run
        // FlashNotice().IsStarted() is expected false.
        d.EndFlashNotice();
        d.SetFlashIcon(StatusIcon::Done);
        d.SetTransferRunning(false);
        d.SetBusy(false);
        d.SetStatusText(IDS_TRANSFER_DONE);
    };
    // FlashNotice is found in the programs' folder, as beside the installed program.
    const std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH",
        (std::string(std::getenv("CORVANE_BIN_DIR") ? std::getenv("CORVANE_BIN_DIR") : "") + ":" + savedPath)
            .c_str(),
        1);
    // The "GERMAN" argument selects German texts; the status and device-info checks below depend
    // on it.
    RunDownload({ "GERMAN" }, m_user, m_backends, [&](HWND dialog, COsDownloadDlg& dlg) {
        window = dialog;
        Open(dialog, path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_TO_DEVICE)));
        // The click only starts the device command. The serial phase, and with it onRunTransfer,
        // is entered by this direct call.
        dlg.StartSerialTransfer();
        Settle();
        EXPECT_EQ(ControlText(dialog, IDC_STATUS_TEXT), "Betriebssystem erfolgreich übertragen!");
        EXPECT_EQ(dlg.FlashIcon(), StatusIcon::Done);
        EXPECT_FALSE(dlg.FlashNotice().IsStarted());
        EXPECT_EQ(PaneText(dialog, 2), "Type: LM5R-342");
        EXPECT_EQ(ControlText(dialog, IDC_DEVICE_INFO), "Gerät:\r\n    LM5R-342");
        EXPECT_TRUE(ControlEnabled(dialog, IDC_EXIT));
        EXPECT_TRUE(ControlEnabled(dialog, IDC_TO_DEVICE));
    });
    ::setenv("PATH", savedPath.c_str(), 1);
    EXPECT_TRUE(allDisabled);
    // The notice must have started only when a FlashNotice program exists in CORVANE_BIN_DIR;
    // otherwise a failed start is tolerated.
    if (fs::exists(std::string(std::getenv("CORVANE_BIN_DIR") ? std::getenv("CORVANE_BIN_DIR") : "")
            + "/FlashNotice")) {
        // The search below includes the NUL that ends each argument in cmdline, so only a whole
        // "GERMAN" argument matches.
        EXPECT_TRUE(noticeStarted);
        // Started with the language word of the program's own command line.
        EXPECT_NE(noticeArguments.find(std::string("GERMAN\0", 7)), std::string::npos);
    }
}

// For an LM5R-342 file, the card file is lm5r_342.osx in the OS file's folder. Unlike the device
// command, a running card transfer disables Exit and hides the flash text and icon. Escape still
// closes the dialog, and closing removes the card file.
TEST_F(DownloadTransferTest, CardCommandWritesTheCardFileAndHandsItToTheSession)
{
    const std::string path = m_dir.Write("OS.hex", HexFile(InfoLines("LM5R-342", "1", 1, 1), 2));
    const fs::path card = m_dir.Path() / "lm5r_342.osx";
    RunDownload({}, m_user, m_backends, [&](HWND dialog, COsDownloadDlg& dlg) {
        Open(dialog, path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_TO_CARD)));
        Settle();
        EXPECT_EQ(dlg.CardFilePath(), card.string());
        EXPECT_TRUE(fs::exists(card));
        EXPECT_TRUE(dlg.IsTransferRunning());
        EXPECT_FALSE(ControlEnabled(dialog, IDC_EXIT));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_FLASH_TEXT)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_FLASH_ICON)));
        EXPECT_EQ(ControlText(dialog, IDC_DOWNLOAD_TEXT), "Download Operating System to MMC!");
        EXPECT_EQ(ControlText(dialog, IDC_STATUS_TEXT), "COM-Port not initialized");
        // Escape still closes the dialog while the card transfer runs.
        EXPECT_TRUE(UserPressEscape(dialog));
    });
    const std::vector<std::string> expected{ "Lookup(1)", "ConnectCardPath", "Close" };
    EXPECT_EQ(m_backends.calls, expected);
    EXPECT_FALSE(fs::exists(card)) << "a transfer cut short leaves no card file behind";
}

// The lookup argument here is 0, not the 1 of the previous test, though the command is the same;
// only the file's target differs. The CPU383 card file would be rqcpu601.osx, and none is left.
TEST_F(DownloadTransferTest, CardFileOfAFailedLookupIsRemoved)
{
    m_backends.lookupSucceeds = false;
    const std::string path = m_dir.Write("os.hex", HexFile(InfoLines("CPU383", "1", 1, 1), 2));
    RunDownload({}, m_user, m_backends, [&](HWND dialog, COsDownloadDlg& dlg) {
        Open(dialog, path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_TO_CARD)));
        Settle();
        EXPECT_FALSE(dlg.IsBusy());
        EXPECT_TRUE(ControlEnabled(dialog, IDC_TO_CARD));
    });
    EXPECT_EQ(m_backends.calls.front(), "Lookup(0)");
    EXPECT_FALSE(fs::exists(m_dir.Path() / "rqcpu601.osx"));
}

// The message box text is German while the status stays English. No Lookup is recorded, so the
// failed write ends the command before the session is asked anything.
TEST_F(DownloadTransferTest, ACardFileThatCannotBeWrittenIsReported)
{
    const std::string path = m_dir.Write("os.hex", HexFile(InfoLines("CPU383", "1", 1, 1), 2));
    // A folder where the card file should go makes the file impossible to create.
    fs::create_directory(m_dir.Path() / "rqcpu601.osx");
    RunDownload({}, m_user, m_backends, [&](HWND dialog, COsDownloadDlg& dlg) {
        Open(dialog, path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_TO_CARD)));
        Settle();
        EXPECT_FALSE(dlg.IsBusy());
        EXPECT_TRUE(ControlEnabled(dialog, IDC_TO_CARD));
        EXPECT_EQ(ControlText(dialog, IDC_STATUS_TEXT), "COM-Port not initialized");
    });
    ASSERT_EQ(m_user.messageBoxes.size(), 1u);
    EXPECT_EQ(m_user.messageBoxes[0].text,
        "Datei: '" + (m_dir.Path() / "rqcpu601.osx").string() + "'\r\nkonnte nicht erzeugt werden!");
    EXPECT_TRUE(m_backends.calls.empty() || m_backends.calls.front() == "Close");
}

// With a port open, pane 0 reads "Connected". Exit ends the session first and closes the port
// after it.
TEST_F(DownloadTransferTest, ClosingEndsTheSessionAndClosesAnOpenPort)
{
    m_backends.portOpen = true;
    RunDownload({}, m_user, m_backends, [&](HWND dialog, COsDownloadDlg&) {
        EXPECT_EQ(PaneText(dialog, 0), "Connected");
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDC_EXIT)));
    });
    const std::vector<std::string> expected{ "Close", "ClosePort" };
    EXPECT_EQ(m_backends.calls, expected);
}

} // namespace
