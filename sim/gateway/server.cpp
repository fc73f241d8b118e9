// Connection handling of the simulated gateway service.
#include "server.h"

#include "services.h"

#include <gateway/net.h>
#include <platform/base.h>

#include <sys/socket.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>

namespace gatewaysim {

namespace {

std::string Hex(std::span<const std::uint8_t> bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::string ServiceStepName(std::uint8_t code)
{
    char name[8];
    std::snprintf(name, sizeof name, "0x%02x", code);
    return name;
}

} // namespace

bool Server::Listen(std::string& error)
{
    listenFd_ = gateway::net::ListenLoopback(config_.port, port_, error);
    return listenFd_ >= 0;
}

void Server::Run()
{
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::thread([this, fd] { Serve(fd); }).detach();
    }
}

bool Server::DropsAt(const std::string& step) const
{
    return !config_.dropAt.empty() && EqualsNoCase(config_.dropAt, step);
}

bool Server::MutesAt(const std::string& step) const
{
    return !config_.muteAt.empty() && EqualsNoCase(config_.muteAt, step);
}

void Server::Record(const std::string& line)
{
    if (config_.recordPath.empty())
        return;
    std::lock_guard guard(recordLock_);
    std::ofstream(config_.recordPath, std::ios::app) << line << '\n';
}

void Server::RecordSession(const char* line)
{
    if (config_.sessionsPath.empty())
        return;
    std::lock_guard guard(recordLock_);
    std::ofstream(config_.sessionsPath, std::ios::app) << line << '\n';
}

void Server::EnterBootLoader(const std::string& device, const std::string& port)
{
    {
        std::lock_guard guard(bootLoaderLock_);
        inBootLoader_.insert(device);
    }
    Record("sysupdate " + device + " " + port);
    if (serialDownloadHook_)
        serialDownloadHook_(device, port);
}

void Server::LeaveBootLoader(const std::string& device)
{
    std::lock_guard guard(bootLoaderLock_);
    inBootLoader_.erase(device);
}

bool Server::InBootLoader(const std::string& device)
{
    std::lock_guard guard(bootLoaderLock_);
    return inBootLoader_.count(device) != 0;
}

void Server::Serve(int fd)
{
    using gateway::wire::MessageType;
    gateway::wire::FrameDecoder decoder;
    std::optional<Controller> controller;
    bool session = false; // a gateway connection (it said hello), not a channel
    for (;;) {
        gateway::wire::Message m;
        std::string error;
        if (!gateway::net::ReceiveMessage(fd, decoder, m, -1, error))
            break;
        bool ok = true;
        if (m.type == MessageType::Hello && gateway::wire::DecodeHello(m.payload)) {
            if (!session) {
                session = true;
                RecordSession("session opened");
            }
            ok = gateway::net::SendMessage(fd, MessageType::HelloReply, gateway::wire::EncodeHelloReply({}));
        } else if (m.type == MessageType::GetDeviceTable && m.payload.empty()) {
            ok = gateway::net::SendMessage(
                fd, MessageType::DeviceTableReply, gateway::wire::EncodeDeviceTable(config_.devices));
        } else if (m.type == MessageType::OpenChannel && !controller) {
            const auto request = gateway::wire::DecodeOpenChannel(m.payload);
            bool known = false;
            for (const auto& d : config_.devices)
                known = known || (request && d.name == request->device);
            Record("open " + (request ? request->device : std::string("?")));
            gateway::net::SendMessage(fd, MessageType::OpenChannelReply,
                gateway::wire::EncodeStatus(
                    known ? gateway::wire::kChannelOk : gateway::wire::kNoSuchDevice));
            if (!known)
                break;
            if (config_.bootLoader || InBootLoader(request->device)) {
                // Only the boot loader runs: the gateway cannot keep a connection to the controller.
                gateway::net::SendMessage(fd, MessageType::ChannelFailed,
                    gateway::wire::EncodeStatus(gateway::wire::kControllerUnreachable));
                break;
            }
            controller = MakeController(config_, request->device);
            controller->onSerialDownloadWait
                = [this](const Controller& c) { EnterBootLoader(c.device, c.port); };
        } else if ((m.type == MessageType::SymbolService || m.type == MessageType::ServiceRequest)
            && controller && controller->waitsForSerialDownload) {
            // The controller restarted into its boot loader and no longer answers the gateway.
            gateway::net::SendMessage(fd, MessageType::ChannelFailed,
                gateway::wire::EncodeStatus(gateway::wire::kControllerUnreachable));
            break;
        } else if (m.type == MessageType::SymbolService && controller) {
            const auto op = gateway::wire::DecodeSymbolService(m.payload);
            if (!op)
                break;
            Record(std::string("symbol ") + gateway::wire::SymbolOpName(*op));
            if (DropsAt(gateway::wire::SymbolOpName(*op)))
                break;
            if (MutesAt(gateway::wire::SymbolOpName(*op)))
                continue;
            const std::uint32_t result = HandleSymbolOp(*controller, static_cast<std::uint8_t>(*op));
            Sleep(config_.slowMs);
            ok = gateway::net::SendMessage(
                fd, MessageType::SymbolResult, gateway::wire::EncodeSymbolResult({ *op, result }));
        } else if (m.type == MessageType::ServiceRequest && controller && !m.payload.empty()) {
            Record("request " + Hex(m.payload));
            if (DropsAt(ServiceStepName(m.payload[0])))
                break;
            if (MutesAt(ServiceStepName(m.payload[0])))
                continue;
            const std::vector<std::uint8_t> reply = HandleServiceRequest(*controller, m.payload);
            if (controller->dropConnection)
                break;
            Sleep(config_.slowMs + controller->replyDelayMs);
            controller->replyDelayMs = 0;
            ok = gateway::net::SendMessage(fd, MessageType::ServiceReply, reply);
        } else {
            std::fprintf(
                stderr, "gateway-sim: unexpected message %d, connection dropped\n", static_cast<int>(m.type));
            break;
        }
        if (!ok)
            break;
    }
    gateway::net::CloseSocket(fd);
    if (session)
        RecordSession("session closed");
}

} // namespace gatewaysim
