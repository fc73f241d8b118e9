// The client library against a service that answers with any bytes: the greeting, the device
// table, the channel answer, an operation's result and a request's reply each come from the
// input. Every call must return, every request sent must end in a notification, and a reply read
// must fit the caller's buffer.
//
// Input: five answers in the order above, each a 16-bit little-endian length and its bytes.
#include <gateway/GSymbol.h>
#include <gateway/net.h>
#include <platform/base.h>

#include <sys/socket.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

using namespace gateway;

namespace {

void Require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

enum Answer { Greeting, Table, ChannelAnswer, OperationResult, RequestReply, AnswerCount };
using Answers = std::array<std::vector<std::uint8_t>, AnswerCount>;

Answers SplitAnswers(const std::uint8_t* data, std::size_t size)
{
    Answers answers;
    std::size_t at = 0;
    for (auto& answer : answers) {
        if (size - at < 2)
            break;
        const std::size_t length = std::min<std::size_t>(data[at] | data[at + 1] << 8, size - at - 2);
        answer.assign(data + at + 2, data + at + 2 + length);
        at += 2 + length;
    }
    return answers;
}

int AnswerOf(wire::MessageType request)
{
    switch (request) {
    case wire::MessageType::Hello:
        return Greeting;
    case wire::MessageType::GetDeviceTable:
        return Table;
    case wire::MessageType::OpenChannel:
        return ChannelAnswer;
    case wire::MessageType::SymbolService:
        return OperationResult;
    case wire::MessageType::ServiceRequest:
        return RequestReply;
    default:
        return -1;
    }
}

// The service: each connection on a thread of its own, every request answered with the input's
// bytes for its kind. When those bytes hold no whole message the client would wait for the rest,
// so the service then stops sending and the client sees the end of the stream.
class ScriptedService {
public:
    ScriptedService()
    {
        std::string error;
        m_listen = net::ListenLoopback(0, m_port, error);
        Require(m_listen >= 0);
        std::thread([this] { AcceptLoop(); }).detach();
    }

    GatewayParameters Parameters() const
    {
        GatewayParameters p{};
        InitGP(&p);
        p.dwAddress = 0x7F000001;
        p.dwPort = m_port;
        return p;
    }

    void Start(Answers answers)
    {
        std::lock_guard guard(m_lock);
        m_answers = std::move(answers);
    }

    // After the client closed everything: each connection ends at the end of its stream.
    void Finish()
    {
        std::vector<std::thread> connections;
        {
            std::lock_guard guard(m_lock);
            connections.swap(m_connections);
        }
        for (std::thread& connection : connections)
            connection.join();
    }

private:
    void AcceptLoop()
    {
        for (;;) {
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            std::lock_guard guard(m_lock);
            m_connections.emplace_back([this, fd] { Serve(fd); });
        }
    }

    void Serve(int fd)
    {
        wire::FrameDecoder requests;
        wire::FrameDecoder sent; // the client's view of what this connection sent
        bool silent = false;
        for (;;) {
            wire::Message request;
            std::string error;
            if (!net::ReceiveMessage(fd, requests, request, -1, error))
                break;
            const int kind = AnswerOf(request.type);
            if (silent || kind < 0)
                continue;
            std::vector<std::uint8_t> answer;
            {
                std::lock_guard guard(m_lock);
                answer = m_answers[static_cast<std::size_t>(kind)];
            }
            net::SendAll(fd, answer.data(), answer.size());
            sent.Feed(answer.data(), answer.size());
            wire::Message whole;
            if (sent.Next(whole) != wire::FrameDecoder::Status::Frame) {
                shutdown(fd, SHUT_WR);
                silent = true;
            }
        }
        net::CloseSocket(fd);
    }

    int m_listen = -1;
    std::uint16_t m_port = 0;
    std::mutex m_lock;
    Answers m_answers;
    std::vector<std::thread> m_connections;
};

ScriptedService& Service()
{
    // Lives for the process: its accepting thread never ends.
    static ScriptedService* service = new ScriptedService;
    return *service;
}

struct Notification {
    WPARAM kind = 0;
    LPARAM value = 0;
};

class NotificationWaiter {
public:
    NotificationWaiter()
    {
        SetNotifySink([this](HWND, UINT, WPARAM kind, LPARAM value) {
            std::lock_guard guard(m_lock);
            m_seen.push_back({ kind, value });
            m_changed.notify_all();
        });
    }
    ~NotificationWaiter() { SetNotifySink(nullptr); }

    // The next notification after those already taken; the service always answers or ends the
    // stream, and every wait of the library is shortened, so one must come.
    Notification Next()
    {
        std::unique_lock guard(m_lock);
        const bool came
            = m_changed.wait_for(guard, std::chrono::seconds(20), [this] { return m_seen.size() > m_taken; });
        Require(came);
        return m_seen[m_taken++];
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Notification> m_seen;
    std::size_t m_taken = 0;
};

void WalkTable(const DeviceTable& table)
{
    for (int i = 0; i < table.GetCount(); ++i) {
        const DeviceDescription* device = table.GetDevice(i);
        Require(device != nullptr);
        for (const DeviceParameter& parameter : device->Parameters())
            Require(device->GetParameterById(parameter.GetId(), parameter.GetType()) != nullptr);
        delete device->Duplicate();
    }
    Require(table.GetDevice(table.GetCount()) == nullptr);
}

void UseChannel(LONG channel, NotificationWaiter& waiter)
{
    if (GSymLogin(channel))
        waiter.Next();
    (void)GSymLoginResult(channel);

    // The first device-information request of the Download program.
    static const std::uint8_t request[] = { 0x92, 0, 0, 0, 0, 'm', 'e', 't', 'r', 'i', 'c', 's', 0 };
    if (!GClientWrite(channel, request, sizeof request))
        return;
    Notification done = waiter.Next();
    std::uint8_t reply[64];
    const DWORD read = GClientRead(channel, reply, sizeof reply);
    Require(read <= sizeof reply);
    if (done.kind == GATEWAY_REPLY_READY)
        Require(read == std::min<std::size_t>(static_cast<std::size_t>(done.value), sizeof reply));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A service that says nothing more is given up at once instead of after seconds.
    SetTimeScale(0.01);
    Service();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScriptedService& service = Service();
    service.Start(SplitAnswers(data, size));
    {
        NotificationWaiter waiter;
        const GatewayParameters params = service.Parameters();
        if (GClientConnectGatewayEx(&params)) {
            DeviceTable table;
            if (GClientGetInstanceTable(&table))
                WalkTable(table);
            const DeviceDescription device("RQ-CPU702");
            const LONG channel = GSymOpenChannelEx(&device, 0, nullptr, WM_GATEWAY_NOTIFY, 0);
            if (channel != GATEWAY_NO_CHANNEL) {
                UseChannel(channel, waiter);
                GSymCloseChannel(channel);
            }
        }
        GClientDisconnectGateway();
    }
    service.Finish();
    return 0;
}
