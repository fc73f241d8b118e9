// The library's default notifications are real posted window messages: a hidden dialog of the
// window layer opens a channel to a real gateway-sim and receives 14131 on the user-interface
// thread, with the kinds and lengths of what happened on the wire.
#include "gateway_sim_process.h"

#include <gateway/GSymbol.h>
#include <gateway/window_layer.h>
#include <platform/ui.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

struct Received {
    UINT message;
    WPARAM kind;
    LPARAM value;
    bool onUiThread;
};

std::vector<Received>* g_received = nullptr;

INT_PTR RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GATEWAY_NOTIFY && g_received != nullptr) {
        g_received->push_back({ message, wParam, lParam, IsUiThread() });
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Serves the window layer until a notification other than write progress has come.
bool WaitForCompletion(const std::vector<Received>& received, std::size_t& seen, Received& out)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        ProcessPendingEvents(10);
        for (; seen < received.size(); ++seen) {
            if (received[seen].kind != GATEWAY_WRITE_PROGRESS) {
                out = received[seen++];
                return true;
            }
        }
    }
    return false;
}

TEST(GatewayNotifyWindow, DefaultSinkPostsToTheWindowThatOpenedTheChannel)
{
    GatewaySimProcess sim({ "--device", "RQ-CPU702,port=COM1", "--hwident-byte20", "1" });
    ASSERT_TRUE(sim.Running()) << sim.Problem();
    gateway::UseWindowLayer();
    gateway::SetNotifySink(nullptr); // the default: posted window messages

    std::vector<Received> received;
    g_received = &received;
    DialogTemplate hidden;
    hidden.style = WS_POPUP | WS_CAPTION | DS_SETFONT; // not visible
    hidden.cx = 50;
    hidden.cy = 20;
    HWND window = CreateDialogIndirectParamA(nullptr, &hidden, nullptr, RecordingProc, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));

    const GatewayParameters params = sim.Parameters();
    ASSERT_TRUE(GClientConnectGatewayPassword(window, 0, &params));
    const DeviceDescription device("RQ-CPU702");
    const LONG channel = GSymOpenChannelEx(&device, 0, window, WM_GATEWAY_NOTIFY, 0);
    ASSERT_NE(channel, GATEWAY_NO_CHANNEL) << gateway::LastErrorText();
    GClientSetDWord(channel, GATEWAY_DWORD_PROGRESS, 1);

    std::size_t seen = 0;
    Received done{};
    ASSERT_TRUE(GSymLogin(channel));
    ASSERT_TRUE(WaitForCompletion(received, seen, done));
    EXPECT_EQ(done.message, WM_GATEWAY_NOTIFY);
    EXPECT_EQ(done.kind, GATEWAY_REPLY_READY);
    EXPECT_EQ(done.value, 4) << "a symbol result is announced with 4 bytes";
    EXPECT_TRUE(done.onUiThread);
    EXPECT_NE(GSymLoginResult(channel), 0u);

    // The read of the identification file: progress while it goes out, then the reply's length.
    std::vector<BYTE> request(33, 0);
    const std::string name = "disk_sys\\project\\HWIdent.bin";
    request[0] = 0x31;
    request[2] = static_cast<BYTE>(name.size() + 1);
    std::copy(name.begin(), name.end(), request.begin() + 4);
    const std::size_t before = received.size();
    ASSERT_TRUE(GClientWrite(channel, request.data(), static_cast<DWORD>(request.size())));
    ASSERT_TRUE(WaitForCompletion(received, seen, done));
    EXPECT_EQ(done.kind, GATEWAY_REPLY_READY);
    std::vector<BYTE> reply(static_cast<std::size_t>(done.value));
    ASSERT_EQ(GClientRead(channel, reply.data(), static_cast<DWORD>(reply.size())), reply.size());
    ASSERT_GE(reply.size(), 6u + 21u);
    EXPECT_EQ(reply[0], 0) << "status";
    EXPECT_EQ(reply[6 + 20], 1) << "identification byte 20";
    std::vector<LPARAM> progress;
    for (std::size_t i = before; i < received.size(); ++i)
        if (received[i].kind == GATEWAY_WRITE_PROGRESS)
            progress.push_back(received[i].value);
    EXPECT_EQ(progress, std::vector<LPARAM>{ 33 }) << "one piece of 33 bytes";

    // The service goes away: kind 1, once.
    sim.Kill();
    ASSERT_TRUE(WaitForCompletion(received, seen, done));
    EXPECT_EQ(done.kind, GATEWAY_CONNECTION_LOST);
    EXPECT_EQ(done.value, 0);
    ProcessPendingEvents(100);
    for (; seen < received.size(); ++seen)
        EXPECT_NE(received[seen].kind, GATEWAY_CONNECTION_LOST) << "connection loss is told once";

    GSymCloseChannel(channel);
    GClientDisconnectGateway();
    DestroyWindow(window);
    g_received = nullptr;
}

} // namespace
