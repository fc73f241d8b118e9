// The gateway service simulator against a client that writes any bytes: the real server on a
// loopback port reads them as a stream of requests. It must neither crash nor send anything the
// client library could not read: every answer is a whole frame of a known kind whose payload
// decodes.
//
// Input: a first byte of flags (bit 0: the client greets and opens a channel to the simulated
// controller first; bit 1: it also logs in), then the bytes the client writes.
#include "server.h"
#include "sim_config.h"

#include <gateway/net.h>
#include <gateway/wire.h>

#include <sys/socket.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

using namespace gateway;

namespace {

constexpr const char* Device = "RQ-CPU702";

void Require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

gatewaysim::Server& TheServer()
{
    // Lives for the process: its accepting thread never ends.
    static gatewaysim::Server* server = [] {
        gatewaysim::SimConfig config;
        std::string error;
        Require(gatewaysim::ParseOptions({}, config, error));
        wire::DeviceRecord device;
        Require(gatewaysim::ParseDevice(std::string(Device) + ",flags=4,port=COM1", device, error));
        config.devices.push_back(device);
        auto* s = new gatewaysim::Server(std::move(config));
        Require(s->Listen(error));
        std::thread([s] { s->Run(); }).detach();
        return s;
    }();
    return *server;
}

void Append(
    std::vector<std::uint8_t>& stream, wire::MessageType type, const std::vector<std::uint8_t>& payload)
{
    const std::vector<std::uint8_t> frame = wire::EncodeFrame(type, payload);
    stream.insert(stream.end(), frame.begin(), frame.end());
}

bool PayloadDecodes(const wire::Message& m)
{
    switch (m.type) {
    case wire::MessageType::HelloReply:
        return wire::DecodeHelloReply(m.payload).has_value();
    case wire::MessageType::DeviceTableReply:
        return wire::DecodeDeviceTable(m.payload).has_value();
    case wire::MessageType::OpenChannelReply:
    case wire::MessageType::ChannelFailed:
        return wire::DecodeStatus(m.payload).has_value();
    case wire::MessageType::SymbolResult:
        return wire::DecodeSymbolResult(m.payload).has_value();
    case wire::MessageType::ServiceReply:
        return !m.payload.empty();
    default:
        return false; // a request kind: the service never sends one
    }
}

// Everything the service sends until it ends the connection. A connection the service drops
// while requests are still unread may be reset, which cuts the last answer short: only what
// arrived is checked.
std::vector<std::uint8_t> ReceiveAll(int fd)
{
    std::vector<std::uint8_t> received;
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return received;
        received.insert(received.end(), buffer, buffer + n);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::signal(SIGPIPE, SIG_IGN);
    TheServer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    gatewaysim::Server& server = TheServer();
    std::vector<std::uint8_t> stream;
    if (data[0] & 1) {
        Append(stream, wire::MessageType::Hello, wire::EncodeHello({}));
        Append(stream, wire::MessageType::OpenChannel, wire::EncodeOpenChannel({ Device, 0 }));
        if (data[0] & 2)
            Append(
                stream, wire::MessageType::SymbolService, wire::EncodeSymbolService(wire::SymbolOp::Login));
    }
    stream.insert(stream.end(), data + 1, data + size);

    std::string error;
    const int fd = net::Connect({ 0x7F000001, server.Port() }, 5000, error);
    Require(fd >= 0);
    std::vector<std::uint8_t> received;
    std::thread reader([&] { received = ReceiveAll(fd); });
    net::SendAll(fd, stream.data(), stream.size());
    shutdown(fd, SHUT_WR);
    reader.join();
    net::CloseSocket(fd);
    // A controller that took the update command waits for its boot loader; the next input
    // starts with one that answers again.
    server.LeaveBootLoader(Device);

    wire::FrameDecoder answers;
    answers.Feed(received.data(), received.size());
    wire::Message m;
    wire::FrameDecoder::Status status;
    while ((status = answers.Next(m)) == wire::FrameDecoder::Status::Frame)
        Require(PayloadDecodes(m));
    Require(status == wire::FrameDecoder::Status::NeedMore);
    return 0;
}
