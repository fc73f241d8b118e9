// The download dialog end to end: a real dialog offscreen, a scripted user for the file dialog,
// notes and boxes, a real rq700-sim on a pseudo-terminal, a real gateway-sim for the hardware
// check, and a real FTP server. The log list is what is checked, as the user reads it.
#include "DialogDriver.h"
#include "DownloadDlgFixture.h"

#include "ImageFile.h"
#include "device_tree.h"
#include "scoped_environment.h"

#include <FtpTestServer.h>
#include <platform/serial.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A raw .nb0 of 200000 bytes is read, compressed and sent. The simulator keeps what it flashed in
// flashed.bin, and that file must equal the uncompressed input byte for byte.
TEST_F(DownloadDialogE2E, RawImageIsCompressedAndFlashed)
{
    REQUIRE_SIM();
    ASSERT_TRUE(StartSim({ "--store", (m_dir.Path() / "flashed.bin").string(), "--flash-ms", "200" }));
    const auto raw = RawImageBytes(200000);
    const std::string path = m_dir.Write("os.nb0", raw);

    RunDialog([&](HWND dialog) {
        Open(dialog, path);
        // 104 and 105 come only with a raw file (the .nbk test below logs 120, 121, 118). 104 is
        // already logged while the state is DS_COMPRESSING, as the closing test shows.
        EXPECT_EQ(LogIds(dialog), (Ids{ 120, 121, 104, 105, 118 }));
        EXPECT_TRUE(ControlEnabled(dialog, IDC_DOWNLOAD_MMC));
        DownloadToPlc(dialog);
        EXPECT_EQ(LogIdsFrom(dialog, 106), kDownloadDone);
        // A finished download leaves "100 %" shown, "Download to PLC" available again and Abort
        // switched off.
        EXPECT_EQ(ControlText(dialog, IDC_PERCENT), "100 %");
        EXPECT_TRUE(ControlEnabled(dialog, IDC_DOWNLOAD_PLC));
        EXPECT_FALSE(ControlEnabled(dialog, IDC_ABORT));
    });
    m_sim.Stop();
    EXPECT_EQ(m_sim.Report().at("check"), "passed");
    EXPECT_EQ(ReadFileBytes(m_dir.Path() / "flashed.bin"), raw);
    ASSERT_NE(m_settings, nullptr);
    // The settings remember the folder of the chosen image, not the file itself.
    EXPECT_EQ(m_settings->LastUsedPath(), m_dir.Path().string());
}

// The .nbk is made by CImageFile from a raw file. Its extension in mixed case must still be taken
// as compressed: no 104 or 105 appears, and the flashed bytes still equal the raw source.
TEST_F(DownloadDialogE2E, CompressedImageWithMixedCaseExtensionIsSentAsItIs)
{
    REQUIRE_SIM();
    ASSERT_TRUE(StartSim({ "--store", (m_dir.Path() / "flashed.bin").string(), "--flash-ms", "0" }));
    const auto raw = RawImageBytes(30000);
    CImageFile original(0);
    original.SetPath(m_dir.Write("source.nb0", raw));
    // The && stops at the first failing step, so SaveNbk only runs on an image that was both
    // loaded and compressed.
    ASSERT_TRUE(original.Load() && original.Compress());
    const std::string nbk = (m_dir.Path() / "os.NbK").string();
    ASSERT_TRUE(original.SaveNbk(nbk));

    RunDialog([&](HWND dialog) {
        Open(dialog, nbk);
        EXPECT_EQ(LogIds(dialog), (Ids{ 120, 121, 118 }));
        DownloadToPlc(dialog);
        EXPECT_EQ(LogIdsFrom(dialog, 106), kDownloadDone);
    });
    m_sim.Stop();
    EXPECT_EQ(ReadFileBytes(m_dir.Path() / "flashed.bin"), raw);
}

// With a silent boot loader the dialog stays in DS_CONNECTING and keeps sending connect frames
// until the user presses Abort.
TEST_F(DownloadDialogE2E, SilentBootLoaderUntilAbort)
{
    REQUIRE_SIM();
    ASSERT_TRUE(StartSim({ "--fault", "silent" }));
    const std::string path = m_dir.Write("os.nb0", RawImageBytes(5000));

    RunDialog([&](HWND dialog) {
        Open(dialog, path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_DOWNLOAD_PLC)));
        ASSERT_TRUE(WaitUntil([&] { return m_dialog->CurrentState() == DS_CONNECTING; }));
        EXPECT_TRUE(ControlEnabled(dialog, IDC_ABORT));
        // Serving events in real time lets the simulator count at least two connect attempts,
        // which is checked after it stops.
        ProcessPendingEvents(1000); // several connect frames go unanswered
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_ABORT)));
        // The abort takes effect within the click itself: the state is DS_READY as soon as
        // UserClick returns.
        EXPECT_EQ(m_dialog->CurrentState(), DS_READY);
        // The log ends in 128, "Download aborted.", straight after 110.
        EXPECT_EQ(LogIdsFrom(dialog, 106), (Ids{ 106, 110, 128 }));
        // An abort while connecting gives the memory-card download back.
        EXPECT_TRUE(ControlEnabled(dialog, IDC_DOWNLOAD_MMC));
        EXPECT_FALSE(ControlEnabled(dialog, IDC_ABORT));
    });
    m_sim.Stop();
    EXPECT_GE(ReportNumber(m_sim.Report(), "connects"), 2u);
}

// Under wrong-ack:3 the simulator's report counts exactly three blocks, so nothing is sent after
// the bad acknowledgement. The log then ends 111, 128 instead of the full kDownloadDone.
TEST_F(DownloadDialogE2E, WrongAcknowledgementEndsTheDataPhase)
{
    REQUIRE_SIM();
    ASSERT_TRUE(StartSim({ "--fault", "wrong-ack:3" }));
    const std::string path = m_dir.Write("os.nb0", RawImageBytes(200000));

    RunDialog([&](HWND dialog) {
        Open(dialog, path);
        DownloadToPlc(dialog);
        EXPECT_EQ(LogIdsFrom(dialog, 106), (Ids{ 106, 109, 129, 111, 128 }));
    });
    m_sim.Stop();
    EXPECT_EQ(ReportNumber(m_sim.Report(), "blocks"), 3u);
}

// A flash acknowledgement that never comes is waited out rather than treated as failure: the log
// is the full kDownloadDone and the controller sees exactly one disconnect.
TEST_F(DownloadDialogE2E, MissingFlashAcknowledgementStillEndsInSuccess)
{
    REQUIRE_SIM();
    ASSERT_TRUE(StartSim({ "--fault", "no-flash-ack" }));
    // A small image keeps the flash time-out short.
    const std::string path = m_dir.Write("os.nb0", RawImageBytes(100));

    RunDialog([&](HWND dialog) {
        Open(dialog, path);
        DownloadToPlc(dialog);
        EXPECT_EQ(LogIdsFrom(dialog, 106), kDownloadDone);
    });
    m_sim.Stop();
    EXPECT_EQ(ReportNumber(m_sim.Report(), "disconnects"), 1u);
}

// The same fault with a large image, but Abort is pressed once 131 is logged. The log still reads
// as kDownloadDone, and the simulator reports no disconnect at all.
TEST_F(DownloadDialogE2E, AbortDuringFlashWaitSkipsDisconnect)
{
    REQUIRE_SIM();
    ASSERT_TRUE(StartSim({ "--fault", "no-flash-ack" }));
    const std::string path = m_dir.Write("os.nb0", RawImageBytes(200000));

    RunDialog([&](HWND dialog) {
        Open(dialog, path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_DOWNLOAD_PLC)));
        ASSERT_TRUE(WaitForLog(dialog, 131));
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_ABORT)));
        EXPECT_EQ(m_dialog->CurrentState(), DS_READY);
        EXPECT_EQ(LogIdsFrom(dialog, 106), kDownloadDone);
    });
    m_sim.Stop();
    EXPECT_EQ(ReportNumber(m_sim.Report(), "disconnects"), 0u);
}

// No simulator runs here. COM1 names a path that does not exist, and the accepting gateway lets
// the check pass first. The log then shows 106, 110, 128, the same lines as an aborted connect.
TEST_F(DownloadDialogE2E, PortThatDoesNotExist)
{
    ASSERT_TRUE(StartGateway(kAcceptingGateway));
    ::setenv("CORVANE_COM1", (m_dir.Path() / "no-such-tty").c_str(), 1);
    const std::string path = m_dir.Write("os.nb0", RawImageBytes(5000));
    RunDialog([&](HWND dialog) {
        Open(dialog, path);
        DownloadToPlc(dialog);
        EXPECT_EQ(LogIdsFrom(dialog, 106), (Ids{ 106, 110, 128 }));
    });
}

// Every bad file ends in DS_IDLE with Open on and "Download to PLC" off. A file that cannot be
// read (empty or missing) logs 120, 122 and leaves Close off. A readable .nbk whose header or
// stream is wrong logs 120, 121, 114 and leaves Close on.
TEST_F(DownloadDialogE2E, BadFilesEndIdleWithTheirMessage)
{
    std::vector<BYTE> wrongMagic(40, 0x11);
    BYTE header[NBK_HEADER_SIZE];
    NbkHeader beyond;
    // The header claims 1000 compressed bytes, but only ten bytes of 0x78 follow it.
    beyond.compressedSize = 1000; // only 10 bytes follow
    EncodeNbkHeader(beyond, header);
    std::vector<BYTE> streamBeyondEnd(header, header + NBK_HEADER_SIZE);
    streamBeyondEnd.resize(NBK_HEADER_SIZE + 10, 0x78);

    struct Row {
        const char* name;
        std::string path;
        Ids expected;
        bool closeEnabled; // a read failure leaves Close off until the next good load
    };
    const Row rows[] = {
        { "empty raw image", m_dir.Write("empty.nb0", std::string_view()), { 120, 122 }, false },
        { "missing file", (m_dir.Path() / "gone.nb0").string(), { 120, 122 }, false },
        { "wrong magic", m_dir.Write("magic.nbk", wrongMagic), { 120, 121, 114 }, true },
        { "stream beyond the data", m_dir.Write("beyond.nbk", streamBeyondEnd), { 120, 121, 114 }, true },
        { "shorter than a header", m_dir.Write("short.nbk", { 0xEF, 0xBE, 0xAD, 0xDE }), { 120, 121, 114 },
            true },
    };
    RunDialog([&](HWND dialog) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            // The log keeps growing across rows, so only the lines this row adds are compared.
            const std::size_t before = LogIds(dialog).size();
            // A bad file settles in DS_IDLE, not in the DS_READY that Open waits for by default.
            Open(dialog, row.path, DS_IDLE);
            const Ids all = LogIds(dialog);
            EXPECT_EQ(Ids(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), row.expected);
            EXPECT_TRUE(ControlEnabled(dialog, IDC_OPEN));
            EXPECT_FALSE(ControlEnabled(dialog, IDC_DOWNLOAD_PLC));
            EXPECT_EQ(ControlEnabled(dialog, IDC_CLOSE), row.closeEnabled);
        }
    });
}

TEST_F(DownloadDialogE2E, ClosingWhileCompressingWaitsForTheWorker)
{
    // 2u << 20 is 2097152 bytes, large enough that compression is still running when the close
    // arrives.
    const std::string path = m_dir.Write("big.nb0", RawImageBytes(2u << 20));
    Ids logged;
    DownloadState stateAtClose = DS_START;
    const INT_PTR result = RunDialog([&](HWND dialog) {
        m_user.ChooseFile(path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_OPEN)));
        // The state is read right after the click. The assertion after the run fails with a hint
        // if compression had already finished by then.
        stateAtClose = m_dialog->CurrentState();
        ASSERT_TRUE(UserClose(dialog));
        logged = LogIds(dialog);
    });
    EXPECT_EQ(result, IDCLOSE);
    ASSERT_EQ(stateAtClose, DS_COMPRESSING) << "the image compressed before the close; make it larger";
    // The worker's end is deferred, not logged: the dialog is going away.
    EXPECT_EQ(logged, (Ids{ 120, 121, 104, 133 }));
}

// Escape leaves the dialog open. The system menu's About entry brings up IDD_ABOUTBOX, which the
// scripted user answers with OK. Enter then closes the dialog, and 133 is its only log line.
TEST_F(DownloadDialogE2E, EscapeIsIgnoredEnterClosesThroughTheClosingSteps)
{
    m_user.AnswerDialog(IDD_ABOUTBOX, DialogAnswer::With(IDOK));
    Ids logged;
    const INT_PTR result = RunDialog([&](HWND dialog) {
        ASSERT_TRUE(UserPressEscape(dialog));
        ProcessPendingEvents(50);
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_TRUE(UserChooseSystemMenu(dialog, IDM_ABOUTBOX));
        ASSERT_TRUE(UserPressEnter(dialog));
        logged = LogIds(dialog);
    });
    EXPECT_EQ(result, IDCLOSE);
    EXPECT_EQ(logged, (Ids{ 133 }));
    bool aboutShown = false;
    for (const DialogRequest& request : m_user.dialogRequests)
        aboutShown = aboutShown || request.templateId == IDD_ABOUTBOX;
    EXPECT_TRUE(aboutShown);
}

TEST_F(DownloadDialogE2E, StoredPortInLowerCaseSelectsTheListEntry)
{
    ASSERT_NE(m_settings, nullptr);
    // The stored name is in lower case; the dialog shows and uses it as "COM3".
    m_settings->SetPort("com3");
    RunDialog([&](HWND dialog) {
        EXPECT_EQ(m_dialog->Port(), "COM3");
        // Item 1 is COM2. The choice is written back to the settings at once, as the check after
        // the run shows.
        ASSERT_TRUE(UserChooseComboItem(GetDlgItem(dialog, IDC_PORT), 1));
        EXPECT_EQ(m_dialog->Port(), "COM2");
    });
    EXPECT_EQ(m_settings->Port(), "COM2");
}

TEST_F(DownloadDialogE2E, PortListShowsEachNamesDeviceAndStillChoosesTheName)
{
    // A machine with one USB adapter that the ports file names COM2 by its by-id name; COM3 leads
    // to an on-board port that does not exist.
    ScopedEnvironment environment;
    // Points the configuration home at the temporary folder, so that the corvane/ports file
    // written below is found there. The device root points the lookup at the fake tree.
    environment.Set("XDG_CONFIG_HOME", m_dir.Path().string());
    environment.Set("CORVANE_DEVICE_ROOT", (m_dir.Path() / "root").string());
    // No port may come from an environment override, so every label is built from the ports file
    // and the tree alone.
    for (const char* variable : { "CORVANE_COM1", "CORVANE_COM2", "CORVANE_COM3", "CORVANE_COM4" })
        environment.Unset(variable);
    const DeviceTree tree(m_dir.Path() / "root");
    tree.AddNode("ttyUSB0");
    tree.AddUsbDevice("pci0000:00/usb1/1-2", "0403", "6001", "FTDI", "FT232R USB UART");
    tree.AddTty("ttyUSB0", "pci0000:00/usb1/1-2/1-2:1.0/ttyUSB0", "ftdi_sio");
    tree.AddById("usb-FTDI_FT232R_USB_UART_A1-if00-port0", "ttyUSB0");
    fs::create_directories(m_dir.Path() / "corvane");
    m_dir.Write("corvane/ports", "COM2=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0\n");
    ASSERT_NE(m_settings, nullptr);
    m_settings->SetPort("COM2");

    RunDialog([&](HWND dialog) {
        const HWND combo = GetDlgItem(dialog, IDC_PORT);
        std::vector<std::string> labels;
        // The first four entries are read, and each must have text.
        for (WPARAM i = 0; i < 4; ++i) {
            char text[256] = {};
            ASSERT_GT(SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text)), 0);
            labels.emplace_back(text);
        }
        // COM2 resolves through the by-id link to ttyUSB0, and its label shows the adapter's
        // product name. COM3 has no mapping, so its label shows how to add one instead; the port
        // chosen is still the bare name.
        EXPECT_EQ(labels[1], "COM2  /dev/ttyUSB0 (FT232R USB UART)");
        const std::string howToMap = "COM3  no /dev/ttyS2: add COM3=/dev/ttyUSB1 to " + SerialPortsFile();
        EXPECT_EQ(labels[2], howToMap);
        EXPECT_EQ(m_dialog->Port(), "COM2");
        EXPECT_EQ(ControlText(dialog, IDC_PORT), labels[1]);

        ASSERT_TRUE(UserChooseComboItem(combo, 2));
        EXPECT_EQ(m_dialog->Port(), "COM3");
    });
    EXPECT_EQ(m_settings->Port(), "COM3");
}

TEST_F(DownloadDialogE2E, MemoryCardUploadThroughTheAddressDialog)
{
    const std::string missing = FtpTestServer::Unavailable();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    FtpTestServer server;
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    // The controller's card is mounted as /disk_mmc; the upload creates only the folders below it.
    fs::create_directories(server.Root() / "disk_mmc");
    ::setenv("CORVANE_FTP_PORT", std::to_string(server.Port()).c_str(), 1);
    const auto raw = RawImageBytes(25000);
    const std::string path = m_dir.Write("os.nb0", raw);
    m_user.AnswerDialog(IDD_IPADDRESS, DialogAnswer::RunAndAct([](HWND address) {
        UserTypeAddress(GetDlgItem(address, IDC_IPADDRESS), "127.0.0.1");
        UserClick(GetDlgItem(address, IDOK));
    }));

    RunDialog([&](HWND dialog) {
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_CHANGE_ADDRESS)));
        EXPECT_EQ(ControlText(dialog, IDC_ADDRESS), "127.0.0.1");
        Open(dialog, path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_DOWNLOAD_MMC)));
        EXPECT_EQ(LogIdsFrom(dialog, 125), (Ids{ 125, 126, 118 }));
        EXPECT_EQ(ControlText(dialog, IDC_PERCENT), "100 %");
        // The upload lands below disk_mmc in VARNHOLT/RQ-CPU702, and it creates those folders
        // itself.
        EXPECT_EQ(ReadFileBytes(server.Root() / "disk_mmc/VARNHOLT/RQ-CPU702/os.nb0"), raw);

        // Stopping the server makes the second upload fail. Only its last three log lines are
        // compared, and the memory-card button stays enabled afterwards.
        server.Stop();
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_DOWNLOAD_MMC)));
        const Ids all = LogIds(dialog);
        EXPECT_EQ(Ids(all.end() - 3, all.end()), (Ids{ 125, 134, 127 }));
        EXPECT_TRUE(ControlEnabled(dialog, IDC_DOWNLOAD_MMC));
    });
    ::unsetenv("CORVANE_FTP_PORT");
    ASSERT_NE(m_settings, nullptr);
    // The address typed in the dialog is saved as the card address.
    EXPECT_EQ(m_settings->LoadCardAddress(), (CardAddress{ 127, 0, 0, 1 }));
}

} // namespace
