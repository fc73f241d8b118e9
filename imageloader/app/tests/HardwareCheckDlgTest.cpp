// "Download to PLC" with its hardware check, end to end: the dialog offscreen, a real
// gateway-sim whose controller answers the check, and a real rq700-sim that sees serial traffic
// only when the check lets the download go on.
#include "DownloadDlgFixture.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The first line each hardware check logs. Comparisons start from it so that the lines from
// opening the file are left out.
constexpr UINT kCheckRunning = 136;

// A port on loopback where nothing listens.
std::uint16_t ClosedPort()
{
    // Starts a gateway-sim without options only to learn a loopback port, then kills it so nothing
    // listens on that port.
    GatewaySimProcess probe({});
    const std::uint16_t port = probe.Port();
    probe.Kill();
    return port;
}

// The buffer starts zeroed, so a cell whose text is not filled in reads as "".
std::string Cell(HWND list, int row, int column)
{
    char text[256] = {};
    LVITEMA item;
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// The first list is taken by value and the second appended to it, so the result reads a then b.
Ids Concat(Ids a, const Ids& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Adds a wait that knows when the check has decided, plus the path where the simulator stores the
// flashed image.
class HardwareCheckDialog : public DownloadDialogE2E {
protected:
    // Presses "Download to PLC" and waits until the check has decided and the dialog has
    // settled in `settled` (DS_READY after a download, DS_IDLE after a refusal).
    void CheckAndWait(HWND dialog, DownloadState settled)
    {
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_DOWNLOAD_PLC)));
        ASSERT_TRUE(WaitUntil([&] {
            // The state alone is not enough. After Open the dialog is already DS_READY, so without
            // 136 in the log the wait could end before the check had even started.
            return m_dialog->CurrentState() == settled && !LogIdsFrom(dialog, kCheckRunning).empty();
        })) << "state "
            << m_dialog->CurrentState();
    }

    std::string FlashedPath() const { return (m_dir.Path() / "flashed.bin").string(); }
};

// The gateway lists two devices, and the real parameter dialog is shown once. The user picks row
// 1, RQ-CPU702; the check logs 136, 139, 143 and then the download runs. Afterwards the chosen
// device is kept and the channel is closed.
TEST_F(HardwareCheckDialog, FittingImageIsCheckedThenFlashedWithTheDeviceChosenInTheGatewayDialog)
{
    REQUIRE_SIM();
    ASSERT_TRUE(StartGateway(
        { "--device", "RQ-CPU601,port=COM3", "--device", "RQ-CPU702,port=COM1", "--hwident-byte20", "1" }));
    ASSERT_TRUE(StartSim({ "--store", FlashedPath(), "--flash-ms", "0" }));
    const auto raw = RawImageBytes(60000);
    const std::string path = m_dir.Write("btsrq702_v10400.nb0", raw);
    m_gatewayChoice = GatewayChoice::RealDialog;
    m_user.AnswerNextDialog(DialogAnswer::RunAndAct(
        [](HWND parameters) {
            HWND list = GetDlgItem(parameters, gateway::IDC_GATEWAY_DEVICES);
            // Row 1 must be RQ-CPU702, the second --device given, before it is clicked.
            ASSERT_EQ(Cell(list, 1, 0), "RQ-CPU702");
            ASSERT_TRUE(UserClickListViewRow(list, 1));
            ASSERT_TRUE(UserClick(GetDlgItem(parameters, IDOK)));
        },
        0));

    RunDialog([&](HWND dialog) {
        Open(dialog, path);
        CheckAndWait(dialog, DS_READY);
        // CheckAndWait can end as soon as the check has passed, while the state is DS_READY only
        // for a moment. Waiting for 130 and then for DS_READY again makes sure the download itself
        // has ended.
        ASSERT_TRUE(WaitForLog(dialog, 130));
        ASSERT_TRUE(WaitUntil([&] { return m_dialog->CurrentState() == DS_READY; }));
        EXPECT_EQ(LogIdsFrom(dialog, kCheckRunning), Concat({ 136, 139, 143 }, kDownloadDone));
        EXPECT_STREQ(m_dialog->HardwareCheck().Device().GetName(), "RQ-CPU702");
        EXPECT_EQ(m_dialog->HardwareCheck().Channel(), GATEWAY_NO_CHANNEL) << "the logout closed the channel";
    });
    EXPECT_EQ(m_parameterDialogs, 1);
    m_sim.Stop();
    EXPECT_EQ(ReadFileBytes(FlashedPath()), raw);
}

// Two cases in which the check lets the image through. A controller without an identification file
// logs 136, 139, 143. A controller in boot-loader mode logs 136, 138. Both then show the full
// download.
TEST_F(HardwareCheckDialog, ChecksThatLetTheDownloadGoOn)
{
    REQUIRE_SIM();
    struct Case {
        const char* what;
        std::vector<std::string> gateway;
        const char* image;
        Ids check;
    };
    const Case cases[] = {
        { "controller without identification file", { "--device", "RQ-CPU702", "--no-hwident" }, "bts.x1.nb0",
            { 136, 139, 143 } },
        { "controller in boot-loader mode", { "--device", "RQ-CPU702", "--boot-loader" },
            "btsrq702_v10400.nb0", { 136, 138 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // StartGateway replaces the previous case's gateway. StartSim then starts a new simulator,
        // since the previous one was stopped at the end of its case.
        ASSERT_TRUE(StartGateway(c.gateway));
        ASSERT_TRUE(StartSim({ "--store", FlashedPath(), "--flash-ms", "0" }));
        const auto raw = RawImageBytes(20000);
        const std::string path = m_dir.Write(c.image, raw);
        RunDialog([&](HWND dialog) {
            Open(dialog, path);
            CheckAndWait(dialog, DS_READY);
            ASSERT_TRUE(WaitForLog(dialog, 130));
            ASSERT_TRUE(WaitUntil([&] { return m_dialog->CurrentState() == DS_READY; }));
            EXPECT_EQ(LogIdsFrom(dialog, kCheckRunning), Concat(c.check, kDownloadDone));
        });
        m_sim.Stop();
        EXPECT_EQ(ReadFileBytes(FlashedPath()), raw);
        // Removing the store keeps the next case from passing on a file written by this one.
        fs::remove(FlashedPath());
    }
}

// Three cases in which the check refuses the image: an old image on a new device (139, 141), a
// wrong device (139, 140) and a failed logout (119). Each ends in DS_IDLE with Open and Close on
// and "Download to PLC" off, and the simulator sees neither frames nor connects.
TEST_F(HardwareCheckDialog, ChecksThatRefuseTheImageSendNothingOverTheSerialLine)
{
    REQUIRE_SIM();
    struct Case {
        const char* what;
        std::vector<std::string> gateway;
        const char* image;
        Ids check;
    };
    const Case cases[] = {
        { "old image on a new device", { "--device", "RQ-CPU702", "--hwident-byte20", "1" },
            "btsrq702_v10300.nb0", { 136, 139, 141 } },
        { "wrong device", { "--device", "RQ-CPU702", "--hwident-byte20", "0x40" }, "btsrq702_v10400.nb0",
            { 136, 139, 140 } },
        { "failed logout", { "--device", "RQ-CPU702", "--fail-logout" }, "btsrq702_v10400.nb0",
            { 136, 119 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StartGateway(c.gateway));
        ASSERT_TRUE(StartSim({}));
        const std::string path = m_dir.Write(c.image, RawImageBytes(20000));
        RunDialog([&](HWND dialog) {
            Open(dialog, path);
            CheckAndWait(dialog, DS_IDLE);
            // A fixed wait, so that any line or serial traffic arriving late would still show in
            // the log and the report.
            ProcessPendingEvents(500); // nothing else may follow
            EXPECT_EQ(LogIdsFrom(dialog, kCheckRunning), c.check);
            EXPECT_EQ(m_dialog->CurrentState(), DS_IDLE);
            EXPECT_FALSE(ControlEnabled(dialog, IDC_DOWNLOAD_PLC));
            EXPECT_TRUE(ControlEnabled(dialog, IDC_OPEN));
            EXPECT_TRUE(ControlEnabled(dialog, IDC_CLOSE));
        });
        m_sim.Stop();
        const auto report = m_sim.Report();
        // An empty report would make the zero counts below meaningless.
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(ReportNumber(report, "frames"), 0u);
        EXPECT_EQ(ReportNumber(report, "connects"), 0u);
    }
}

// RQ-CPU702 is listed with flags=4, which the test's name calls an active connection. The dialog
// logs 147 and 148 and stays DS_READY. It never asks for the gateway and sends no frames, yet the
// check holds RQ-CPU702 as its device.
TEST_F(HardwareCheckDialog, ActiveConnectionIsReportedWithoutAskingForTheGateway)
{
    REQUIRE_SIM();
    ASSERT_TRUE(StartGateway({ "--device", "RQ-CPU601", "--device", "RQ-CPU702,flags=4" }));
    ASSERT_TRUE(StartSim({}));
    const std::string path = m_dir.Write("btsrq702_v10400.nb0", RawImageBytes(20000));
    RunDialog([&](HWND dialog) {
        Open(dialog, path);
        const std::size_t before = LogIds(dialog).size();
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_DOWNLOAD_PLC)));
        // Nothing in the log or the state marks the end here, so a fixed wait is used.
        ProcessPendingEvents(300);
        const Ids all = LogIds(dialog);
        EXPECT_EQ(Ids(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), (Ids{ 147, 148 }));
        EXPECT_EQ(m_dialog->CurrentState(), DS_READY);
        EXPECT_TRUE(ControlEnabled(dialog, IDC_DOWNLOAD_PLC));
        EXPECT_STREQ(m_dialog->HardwareCheck().Device().GetName(), "RQ-CPU702");
    });
    EXPECT_EQ(m_parameterDialogs, 0);
    m_sim.Stop();
    EXPECT_EQ(ReportNumber(m_sim.Report(), "frames"), 0u);
}

// CORVANE_GATEWAY names a closed port. Each of the two attempts asks for the gateway and logs 134,
// and the dialog stays DS_READY with "Download to PLC" still on.
TEST_F(HardwareCheckDialog, AbsentGatewayIsReportedEachTime)
{
    ::setenv("CORVANE_GATEWAY", ("127.0.0.1:" + std::to_string(ClosedPort())).c_str(), 1);
    const std::string path = m_dir.Write("btsrq702_v10400.nb0", RawImageBytes(20000));
    RunDialog([&](HWND dialog) {
        Open(dialog, path);
        const std::size_t before = LogIds(dialog).size();
        // A second attempt finds the first check collected: the gateway is reported again, not
        // an internal error.
        for (int attempt = 0; attempt < 2; ++attempt) {
            ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_DOWNLOAD_PLC)));
            ProcessPendingEvents(200);
        }
        const Ids all = LogIds(dialog);
        EXPECT_EQ(Ids(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), (Ids{ 134, 134 }));
        EXPECT_EQ(m_dialog->CurrentState(), DS_READY);
        EXPECT_TRUE(ControlEnabled(dialog, IDC_DOWNLOAD_PLC));
    });
    EXPECT_EQ(m_parameterDialogs, 2);
}

// Cancelling the parameter dialog logs nothing, leaves all four buttons on and chooses no device.
// The dialog is asked for again on each attempt, two in all.
TEST_F(HardwareCheckDialog, CancelledGatewayDialogChangesNothing)
{
    REQUIRE_SIM();
    ASSERT_TRUE(StartGateway({ "--device", "RQ-CPU702" }));
    ASSERT_TRUE(StartSim({}));
    const std::string path = m_dir.Write("btsrq702_v10400.nb0", RawImageBytes(20000));
    m_gatewayChoice = GatewayChoice::Cancel;
    RunDialog([&](HWND dialog) {
        Open(dialog, path);
        const Ids before = LogIds(dialog);
        for (int attempt = 0; attempt < 2; ++attempt) {
            ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_DOWNLOAD_PLC)));
            ProcessPendingEvents(200);
        }
        EXPECT_EQ(LogIds(dialog), before);
        EXPECT_EQ(m_dialog->CurrentState(), DS_READY);
        for (int id : { IDC_DOWNLOAD_PLC, IDC_DOWNLOAD_MMC, IDC_OPEN, IDC_CLOSE })
            EXPECT_TRUE(ControlEnabled(dialog, id)) << id;
        EXPECT_TRUE(m_dialog->HardwareCheck().Device().IsEmpty());
    });
    EXPECT_EQ(m_parameterDialogs, 2);
    m_sim.Stop();
    EXPECT_EQ(ReportNumber(m_sim.Report(), "frames"), 0u);
}

TEST_F(HardwareCheckDialog, ClosingWhileTheCheckRunsStopsItFirst)
{
    REQUIRE_SIM();
    // Every reply of the controller takes longer than the close, and the channel's own reply
    // time-out must not end the check first: this test runs at the real time scale.
    SetTimeScale(1.0);
    // Each reply from this gateway is delayed by its --slow-ms option of 1000, so the check is
    // still waiting when the close comes.
    ASSERT_TRUE(StartGateway({ "--device", "RQ-CPU702", "--slow-ms", "1000" }));
    ASSERT_TRUE(StartSim({}));
    const std::string path = m_dir.Write("btsrq702_v10400.nb0", RawImageBytes(20000));
    Ids logged;
    LONG channelAfterClose = 0;
    const INT_PTR result = RunDialog([&](HWND dialog) {
        Open(dialog, path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_DOWNLOAD_PLC)));
        // The click itself moves the state to DS_HWCHECK, and the check goes on running after the
        // click returns.
        ASSERT_EQ(m_dialog->CurrentState(), DS_HWCHECK);
        ProcessPendingEvents(100);
        ASSERT_TRUE(UserClose(dialog));
        logged = LogIdsFrom(dialog, kCheckRunning);
        // Read inside the modal loop after the close: the check must have closed its channel
        // before the dialog goes away, and the log must end in 133 with no verdict.
        channelAfterClose = m_dialog->HardwareCheck().Channel();
    });
    EXPECT_EQ(result, IDCLOSE);
    EXPECT_EQ(logged, (Ids{ 136, 133 })) << "no verdict and no download after the close";
    EXPECT_EQ(channelAfterClose, GATEWAY_NO_CHANNEL) << "the check closed its channel";
    m_sim.Stop();
    EXPECT_EQ(ReportNumber(m_sim.Report(), "frames"), 0u);
}

} // namespace
