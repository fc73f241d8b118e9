// Connecting to the service and reading its device table, both synchronous with a time limit.
#include "session.h"

#include <platform/base.h>

namespace gateway {

namespace {
constexpr DWORD kSessionTimeoutMs = 5000;
}

net::Address AddressOf(const GatewayParameters& params)
{
    // A record with both address and port zero, such as one from ClearGP, gets what InitGP yields,
    // so the environment is read again on each such call.
    if (params.dwAddress == 0 && params.dwPort == 0) {
        GatewayParameters defaults{};
        InitGP(&defaults);
        return { defaults.dwAddress, static_cast<std::uint16_t>(defaults.dwPort) };
    }
    return { params.dwAddress, static_cast<std::uint16_t>(params.dwPort) };
}

bool Session::Connect(const net::Address& address, DWORD password, std::string& error)
{
    // Any earlier connection is closed first, so a failed Connect leaves the session disconnected.
    Disconnect();
    // The same limit covers the connect and the wait for the hello reply.
    const int timeout = static_cast<int>(ScaledMilliseconds(kSessionTimeoutMs));
    const int fd = net::Connect(address, timeout, error);
    if (fd < 0)
        return false;
    // A fresh decoder, so bytes buffered from an earlier connection cannot be taken for this
    // reply.
    decoder_ = wire::FrameDecoder();
    wire::Message reply;
    if (!net::SendMessage(
            fd, wire::MessageType::Hello, wire::EncodeHello({ wire::kProtocolVersion, password }))
        || !net::ReceiveMessage(fd, decoder_, reply, timeout, error)) {
        // A failure that set no text, such as a failed send, gets a generic reason.
        if (error.empty())
            error = "the service closed the connection";
        net::CloseSocket(fd);
        return false;
    }
    const auto hello = wire::DecodeHelloReply(reply.payload);
    if (reply.type != wire::MessageType::HelloReply || !hello) {
        error = "malformed answer from the service";
        net::CloseSocket(fd);
        return false;
    }
    if (hello->status != 0) {
        error = "the service refused the connection (" + std::to_string(hello->status) + ")";
        net::CloseSocket(fd);
        return false;
    }
    // fd_ is set only after a well-formed reply with status 0, so IsConnected means the handshake
    // succeeded.
    fd_ = fd;
    address_ = address;
    return true;
}

bool Session::ReadDeviceTable(DeviceTable& table, std::string& error)
{
    if (fd_ < 0) {
        error = "not connected to the gateway service";
        return false;
    }
    const int timeout = static_cast<int>(ScaledMilliseconds(kSessionTimeoutMs));
    wire::Message reply;
    if (!net::SendMessage(fd_, wire::MessageType::GetDeviceTable, {})
        || !net::ReceiveMessage(fd_, decoder_, reply, timeout, error)) {
        if (error.empty())
            error = "the service closed the connection";
        // Any failure disconnects, so a later ReadDeviceTable reports "not connected" until
        // Connect succeeds again.
        Disconnect();
        return false;
    }
    const auto devices = wire::DecodeDeviceTable(reply.payload);
    if (reply.type != wire::MessageType::DeviceTableReply || !devices) {
        error = "malformed device table from the service";
        Disconnect();
        return false;
    }
    table = DeviceTable(*devices);
    return true;
}

void Session::Disconnect()
{
    net::CloseSocket(fd_);
    fd_ = -1;
}

} // namespace gateway
