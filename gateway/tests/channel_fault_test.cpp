// A channel against a misbehaving service: malformed, unexpected and cut-off messages must end
// in one connection-lost notification (or a refused channel), never in a hang or a crash.
#include <gateway/GSymbol.h>
#include <gateway/net.h>
#include <platform/base.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/socket.h>
#include <thread>

using namespace gateway;

namespace {

// Each int is cast to a byte; all values used here fit in 0 to 255.
std::vector<std::uint8_t> Raw(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

std::vector<std::uint8_t> Frame(wire::MessageType type, const std::vector<std::uint8_t>& payload)
{
    return wire::EncodeFrame(type, payload);
}

// Answers greetings properly, then sends scripted bytes on the channel connection.
class RoguePeer {
public:
    // ListenLoopback writes the port it listens on into port_, which Parameters hands to the
    // client; the serving thread starts at once.
    RoguePeer(std::vector<std::uint8_t> openReply, std::vector<std::uint8_t> afterRequest)
        : openReply_(std::move(openReply))
        , afterRequest_(std::move(afterRequest))
    {
        std::string error;
        listen_ = net::ListenLoopback(0, port_, error);
        thread_ = std::thread([this] { Run(); });
    }
    ~RoguePeer()
    {
        // done_ is set and the listener shut down before the join, so a thread blocked in accept
        // gets a failure and leaves Run; otherwise the join would wait forever.
        done_ = true;
        shutdown(listen_, SHUT_RDWR);
        thread_.join();
        net::CloseSocket(listen_);
    }
    GatewayParameters Parameters() const
    {
        GatewayParameters p{};
        InitGP(&p);
        p.dwAddress = 0x7F000001;
        p.dwPort = port_;
        return p;
    }

private:
    void Run()
    {
        std::vector<int> open;
        while (!done_) {
            const int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0)
                break;
            // Every accepted socket stays open until Run ends, so the client sees no disconnect
            // while a case runs.
            open.push_back(fd);
            wire::FrameDecoder decoder;
            wire::Message m;
            std::string error;
            // Answers messages on this connection until one fails to arrive within 2000 or the
            // peer closes.
            while (net::ReceiveMessage(fd, decoder, m, 2000, error)) {
                if (m.type == wire::MessageType::Hello) {
                    net::SendMessage(fd, wire::MessageType::HelloReply, wire::EncodeHelloReply({}));
                    break; // the gateway connection stays open, idle
                }
                if (m.type == wire::MessageType::OpenChannel) {
                    // The channel answer and every later reply go out as raw bytes, so a script
                    // can be a malformed or cut-off frame.
                    net::SendAll(fd, openReply_.data(), openReply_.size());
                } else {
                    net::SendAll(fd, afterRequest_.data(), afterRequest_.size());
                }
            }
        }
        for (int fd : open)
            net::CloseSocket(fd);
    }

    std::vector<std::uint8_t> openReply_;
    std::vector<std::uint8_t> afterRequest_;
    int listen_ = -1;
    std::uint16_t port_ = 0;
    // Atomic because the destructor sets it on the test thread while Run reads it on its own
    // thread.
    std::atomic<bool> done_{ false };
    std::thread thread_;
};

struct Recorder {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<WPARAM> kinds;
    Recorder()
    {
        // Records the kind of every notification; the destructor removes the sink so later
        // notifications don't reach a destroyed Recorder.
        SetNotifySink([this](HWND, UINT, WPARAM kind, LPARAM) {
            std::lock_guard guard(lock);
            kinds.push_back(kind);
            changed.notify_all();
        });
    }
    ~Recorder() { SetNotifySink(nullptr); }
    bool WaitFor(std::size_t count)
    {
        std::unique_lock guard(lock);
        // Waits at most 10 seconds for at least count notifications and returns false on a
        // timeout.
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return kinds.size() >= count; });
    }
};

// An open-channel reply with status 0, which opens the channel; status 1 is refused in
// MalformedChannelAnswerRefusesTheChannel.
const std::vector<std::uint8_t> kOpenOk = Frame(wire::MessageType::OpenChannelReply, wire::EncodeStatus(0));

} // namespace

TEST(ChannelFaults, BrokenRepliesEndInOneConnectionLost)
{
    const struct {
        const char* what;
        std::vector<std::uint8_t> afterRequest;
    } cases[] = {
        { "frame length of four gigabytes", Raw({ 0xFF, 0xFF, 0xFF, 0xFF, 0x90 }) },
        { "empty frame", Raw({ 0, 0, 0, 0 }) },
        { "unknown message type", Raw({ 1, 0, 0, 0, 0x42 }) },
        { "result of another operation", Frame(wire::MessageType::SymbolResult, Raw({ 3, 1, 0, 0, 0 })) },
        { "result with a short payload", Frame(wire::MessageType::SymbolResult, Raw({ 1, 1 })) },
        { "byte reply to an operation", Frame(wire::MessageType::ServiceReply, Raw({ 0 })) },
        { "request from the service", Frame(wire::MessageType::Hello, wire::EncodeHello({})) },
        { "controller connection failed", Frame(wire::MessageType::ChannelFailed, wire::EncodeStatus(2)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh peer, recorder and connection.
        RoguePeer peer(kOpenOk, c.afterRequest);
        Recorder recorder;
        GatewayParameters params = peer.Parameters();
        ASSERT_TRUE(GClientConnectGatewayEx(&params));
        const DeviceDescription device("RQ-CPU702");
        const LONG channel = GSymOpenChannelEx(&device, 0, nullptr, WM_GATEWAY_NOTIFY, 0);
        ASSERT_NE(channel, -1) << LastErrorText();
        ASSERT_TRUE(GSymLogin(channel));
        ASSERT_TRUE(recorder.WaitFor(1));
        // After the first notification, 50 ms more lets a second one arrive, which the check for
        // exactly one loss would then catch.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        {
            std::lock_guard guard(recorder.lock);
            EXPECT_EQ(recorder.kinds, std::vector<WPARAM>{ GATEWAY_CONNECTION_LOST });
        }
        // A login that ended in a lost connection leaves result 0.
        EXPECT_EQ(GSymLoginResult(channel), 0u);
        GSymCloseChannel(channel);
        GClientDisconnectGateway();
    }
}

TEST(ChannelFaults, UnsolicitedReplyWithoutRequestIsAConnectionError)
{
    // The stray reply follows the open answer in the same send, before any request has been made.
    RoguePeer peer(
        [] {
            auto bytes = kOpenOk;
            const auto stray = Frame(wire::MessageType::ServiceReply, Raw({ 0, 0, 0, 0 }));
            bytes.insert(bytes.end(), stray.begin(), stray.end());
            return bytes;
        }(),
        {});
    Recorder recorder;
    GatewayParameters params = peer.Parameters();
    ASSERT_TRUE(GClientConnectGatewayEx(&params));
    const DeviceDescription device("RQ-CPU702");
    const LONG channel = GSymOpenChannelEx(&device, 0, nullptr, WM_GATEWAY_NOTIFY, 0);
    ASSERT_NE(channel, -1);
    // No call is made after the open: the stray reply alone must end the connection.
    ASSERT_TRUE(recorder.WaitFor(1));
    EXPECT_EQ(recorder.kinds.front(), GATEWAY_CONNECTION_LOST);
    GSymCloseChannel(channel);
    GClientDisconnectGateway();
}

TEST(ChannelFaults, MalformedChannelAnswerRefusesTheChannel)
{
    const struct {
        const char* what;
        std::vector<std::uint8_t> openReply;
    } cases[] = {
        { "short status", Frame(wire::MessageType::OpenChannelReply, Raw({ 0, 0, 0 })) },
        { "wrong message", Frame(wire::MessageType::SymbolResult, Raw({ 1, 1, 0, 0, 0 })) },
        { "refused", Frame(wire::MessageType::OpenChannelReply, wire::EncodeStatus(1)) },
        { "oversized frame", Raw({ 0x00, 0x00, 0x00, 0x10, 0x83 }) },
        { "nothing", {} },
    };
    // A service that never answers is given up after the open time; scaled down here.
    const double scale = GetTimeScale();
    // The case with no answer waits out the open time, cut to a twentieth here; the old scale is
    // restored after the loop.
    SetTimeScale(0.05);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoguePeer peer(c.openReply, {});
        GatewayParameters params = peer.Parameters();
        ASSERT_TRUE(GClientConnectGatewayEx(&params));
        const DeviceDescription device("RQ-CPU702");
        // Every case must refuse the channel with -1 and leave an error text.
        EXPECT_EQ(GSymOpenChannelEx(&device, 0, nullptr, WM_GATEWAY_NOTIFY, 0), -1);
        EXPECT_FALSE(LastErrorText().empty());
        GClientDisconnectGateway();
    }
    SetTimeScale(scale);
}
