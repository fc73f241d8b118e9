// The gateway parameter dialog as a real window offscreen, against real gateway-sim processes:
// a scripted user runs it and clicks inside, as a person would.
#include "gateway_sim_process.h"

#include <gateway/parameter_window.h>
#include <gateway/window_layer.h>
#include <platform/ui.h>
#include <platform/ui/render.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

std::string Caption(HWND window)
{
    // Returns the caption, truncated to 255 characters by the buffer.
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string Cell(HWND list, int row, int column)
{
    // Asks the list view for one cell's text; as the tests read them, column 0 is the device name,
    // 1 the state and 2 the parameters.
    char text[256] = {};
    LVITEMA item;
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

int Rows(HWND list)
{
    return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

// A port on loopback where nothing listens.
std::uint16_t ClosedPort()
{
    // Starts a simulator only to learn a port it bound, then kills it so that nothing listens on
    // that port for the test.
    GatewaySimProcess probe({});
    const std::uint16_t port = probe.Port();
    probe.Kill();
    return port;
}

// The record points at the fixture's table and device, so each test reads the dialog's output from
// those members after Run.
class ParameterWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitGP(&record.in);
        InitGP(&record.out);
        record.pTable = &table;
        record.pDevice = &device;
        record.pszTitle = "Please login!";
        // The window layer is set up first; then the scripted user answers the named modal by
        // running the real dialog, so a window exists for act to drive.
        gateway::UseWindowLayer();
        // The dialog itself runs; `act` below works inside it.
        user.AnswerNamed(gateway::kParameterDialogModalName, [](const NamedModalRequest& request) {
            return static_cast<INT_PTR>(gateway::RunParameterDialog(
                request.owner, static_cast<GParameterDialogRecord*>(request.data)));
        });
    }
    // Any dialog or message box the script did not expect fails the test.
    void TearDown() override { EXPECT_TRUE(user.unexpected.empty()) << user.unexpected.front(); }

    // On a failed start the problem is recorded and false is returned, so the caller only has to
    // return; otherwise record.in points at the simulator.
    bool StartSim(const std::vector<std::string>& options)
    {
        sim = std::make_unique<GatewaySimProcess>(options);
        if (!sim->Running()) {
            ADD_FAILURE() << sim->Problem();
            return false;
        }
        record.in = sim->Parameters();
        return true;
    }

    // Queues one answer that runs the next dialog and calls act inside it, then opens the dialog
    // through the public entry with no owner; the result is 1 for OK and 0 otherwise.
    int Run(std::function<void(HWND)> act)
    {
        user.AnswerNextDialog(DialogAnswer::RunAndAct(std::move(act), 0));
        return GClientParameterDialog(nullptr, &record);
    }

    ScriptedUser user;
    std::unique_ptr<GatewaySimProcess> sim;
    DeviceTable table;
    DeviceDescription device;
    GParameterDialogRecord record{};
};

TEST_F(ParameterWindow, ShowsTheServicesTableAndReturnsTheClickedDevice)
{
    // The second device gets parameter 1000/15 from port= and 1001/10 from tcp=, which the list's
    // third column shows.
    if (!StartSim({ "--device", "RQ-CPU601,port=COM3", "--device", "RQ-CPU702,port=COM1,tcp=10.0.0.3" }))
        return;
    const std::string address = "127.0.0.1:" + std::to_string(sim->Port());
    const int result = Run([&](HWND dialog) {
        EXPECT_EQ(Caption(dialog), "Please login!");
        // The address field starts from record.in, which is the simulator's loopback port.
        EXPECT_EQ(ControlText(dialog, gateway::IDC_GATEWAY_ADDRESS), address);
        HWND list = GetDlgItem(dialog, gateway::IDC_GATEWAY_DEVICES);
        ASSERT_EQ(Rows(list), 2);
        EXPECT_EQ(Cell(list, 0, 0), "RQ-CPU601");
        EXPECT_EQ(Cell(list, 1, 0), "RQ-CPU702");
        EXPECT_EQ(Cell(list, 1, 1), "");
        EXPECT_EQ(Cell(list, 1, 2), "1000/15=COM1, 1001/10=10.0.0.3");
        EXPECT_NE(ControlText(dialog, gateway::IDC_GATEWAY_STATUS).find("2 devices"), std::string::npos);
        // For review: the dialog as the user sees it.
        EXPECT_TRUE(
            SaveWindowPicture(dialog, (fs::temp_directory_path() / "gateway-parameter-dialog.png").string()));
        // Selecting row 1 and clicking OK copies that device with its parameters, and the whole
        // table, through the record.
        ASSERT_TRUE(UserClickListViewRow(list, 1));
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
    });
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(device.GetName(), "RQ-CPU702");
    ASSERT_NE(device.GetParameterById(1000, 15), nullptr);
    EXPECT_STREQ(device.GetParameterById(1000, 15)->GetParameter(), "COM1");
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(gateway::FormatGatewayAddress(record.out), address);
    // The last dialog request names the parameter dialog template, which shows the window was
    // built from that resource.
    ASSERT_FALSE(user.dialogRequests.empty());
    EXPECT_EQ(user.dialogRequests.back().templateName, gateway::kParameterDialogTemplate);
}

TEST_F(ParameterWindow, ConnectedDeviceIsMarkedAndTheCallersDeviceIsPreselected)
{
    // Only A carries flags=4, which the list shows as "connected"; C is the caller's device, so it
    // is preselected at row 2 ahead of the connected A.
    if (!StartSim({ "--device", "A,flags=4", "--device", "B", "--device", "C" }))
        return;
    device = DeviceDescription("C");
    const int result = Run([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, gateway::IDC_GATEWAY_DEVICES);
        ASSERT_EQ(Rows(list), 3);
        EXPECT_EQ(Cell(list, 0, 1), "connected");
        EXPECT_EQ(Cell(list, 1, 1), "");
        // LVM_GETNEXTITEM starting from -1 with LVNI_SELECTED returns the index of the first
        // selected row.
        EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
        // Enter acts as OK on the preselected row.
        ASSERT_TRUE(UserPressEnter(dialog));
    });
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(device.GetName(), "C");
}

TEST_F(ParameterWindow, CancelLeavesTheRecordAndCopies)
{
    if (!StartSim({ "--device", "RQ-CPU702" }))
        return;
    device = DeviceDescription("previous");
    const GatewayParameters outBefore = record.out;
    // Cancel, closing the window and Escape are each tried after a row has been clicked; each must
    // return 0 and leave the device, the table and record.out unchanged. The unary + turns each
    // captureless lambda into a function pointer, so the list has one element type.
    for (auto cancel : { +[](HWND d) { return UserClick(GetDlgItem(d, IDCANCEL)); },
             +[](HWND d) { return UserClose(d); }, +[](HWND d) { return UserPressEscape(d); } }) {
        const int result = Run([&](HWND dialog) {
            ASSERT_TRUE(UserClickListViewRow(GetDlgItem(dialog, gateway::IDC_GATEWAY_DEVICES), 0));
            ASSERT_TRUE(cancel(dialog));
        });
        EXPECT_EQ(result, 0);
        EXPECT_STREQ(device.GetName(), "previous");
        EXPECT_EQ(table.GetCount(), 0);
        EXPECT_EQ(gateway::FormatGatewayAddress(record.out), gateway::FormatGatewayAddress(outBefore));
    }
}

TEST_F(ParameterWindow, ATypedAddressIsCheckedAndItsTableShownBeforeOk)
{
    if (!StartSim({ "--device", "FIRST" }))
        return;
    // A second simulator offers a different table to switch to while the dialog is open.
    GatewaySimProcess second({ "--device", "SECOND,port=COM2" });
    ASSERT_TRUE(second.Running()) << second.Problem();
    const std::string secondAddress = "127.0.0.1:" + std::to_string(second.Port());

    const int result = Run([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, gateway::IDC_GATEWAY_DEVICES);
        ASSERT_EQ(Cell(list, 0, 0), "FIRST");
        // Port 70000 is above 65535, so OK raises one warning box that names the text, and the
        // dialog stays open.
        ASSERT_TRUE(UserType(GetDlgItem(dialog, gateway::IDC_GATEWAY_ADDRESS), "127.0.0.1:70000"));
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
        ASSERT_EQ(user.messageBoxes.size(), 1u) << "a bad address is reported";
        EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONWARNING);
        EXPECT_NE(user.messageBoxes[0].text.find("127.0.0.1:70000"), std::string::npos);
        ASSERT_TRUE(IsWindow(dialog));

        // OK with another service's address shows that service's devices first.
        ASSERT_TRUE(UserType(GetDlgItem(dialog, gateway::IDC_GATEWAY_ADDRESS), secondAddress));
        // OK with a new valid address first reloads the list from that service and keeps the
        // dialog open; only the second OK accepts.
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
        ASSERT_TRUE(IsWindow(dialog));
        ASSERT_EQ(Rows(list), 1);
        EXPECT_EQ(Cell(list, 0, 0), "SECOND");
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
    });
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(device.GetName(), "SECOND");
    EXPECT_EQ(gateway::FormatGatewayAddress(record.out), secondAddress);
}

TEST_F(ParameterWindow, WithoutAGatewayOkConfirmsTheAddressAlone)
{
    GatewayParameters absent{};
    InitGP(&absent);
    absent.dwPort = ClosedPort();
    record.in = absent;
    device = DeviceDescription("previous");
    const int result = Run([&](HWND dialog) {
        EXPECT_EQ(Rows(GetDlgItem(dialog, gateway::IDC_GATEWAY_DEVICES)), 0);
        EXPECT_EQ(
            ControlText(dialog, gateway::IDC_GATEWAY_STATUS).rfind("No device table from 127.0.0.1:", 0), 0u)
            << ControlText(dialog, gateway::IDC_GATEWAY_STATUS);
        // With an empty list, OK still returns 1 and copies the address, but the caller's device
        // stays "previous".
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(gateway::FormatGatewayAddress(record.out), gateway::FormatGatewayAddress(absent));
    EXPECT_STREQ(device.GetName(), "previous");
}

TEST(ParameterDialogSeam, AnInstalledHandlerComesBeforeTheWindowAndOnlyOneMeansOk)
{
    gateway::UseWindowLayer();
    ScriptedUser user;
    INT_PTR namedAnswer = 1;
    int asked = 0;
    // The named modal's answer is mapped so that only 1 means OK; IDCANCEL and -1 both give 0.
    user.AnswerNamed(gateway::kParameterDialogModalName, [&](const NamedModalRequest&) {
        ++asked;
        return namedAnswer;
    });
    GParameterDialogRecord record{};
    EXPECT_EQ(GClientParameterDialog(nullptr, &record), 1);
    namedAnswer = IDCANCEL;
    EXPECT_EQ(GClientParameterDialog(nullptr, &record), 0);
    namedAnswer = -1;
    EXPECT_EQ(GClientParameterDialog(nullptr, &record), 0);
    EXPECT_EQ(asked, 3);

    // An installed handler takes over from the window, so the named modal is not asked again and a
    // null record gives 0; the previous handler is restored at the end.
    const auto previous = gateway::SetParameterDialogHandler([](HWND, GParameterDialogRecord* r) {
        r->out.dwPort = 1234;
        return 1;
    });
    EXPECT_EQ(GClientParameterDialog(nullptr, &record), 1);
    EXPECT_EQ(record.out.dwPort, 1234u);
    EXPECT_EQ(asked, 3) << "the handler answers instead of the window";
    EXPECT_EQ(GClientParameterDialog(nullptr, nullptr), 0);
    gateway::SetParameterDialogHandler(previous);
}

TEST(ParameterDialogSeam, TheTemplateRendersUnderItsName)
{
    const fs::path out = fs::temp_directory_path() / "gateway-parameter-template.png";
    std::error_code ignored;
    // The old image is removed first so that a stale file cannot satisfy the size check; an image
    // of more than 1000 bytes shows that something was drawn.
    fs::remove(out, ignored);
    RenderRequest request;
    request.module = gateway::ParameterDialogModule();
    request.dialogName = gateway::kParameterDialogTemplate;
    request.outPath = out.string();
    std::string error;
    ASSERT_TRUE(RenderDialogToPng(request, error)) << error;
    EXPECT_GT(fs::file_size(out), 1000u);
}

} // namespace
