// Connection handling of the simulated gateway service.
#include "server.h"

#include "services.h"

#include <gateway/net.h>
#include <platform/base.h>

#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>

namespace gatewaysim {

namespace {

std::string Hex(std::span<const std::uint8_t> bytes)
{
    // Two lowercase digits per byte: 0x2F, 0x0A gives "2f0a".
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// A service request's step as faults name it: its code, except the update command, which shares
// its code with the device information and is named "sysupdate".
std::string ServiceStepName(std::span<const std::uint8_t> request)
{
    static const std::string kUpdate = "sysupdate";
    // The update request is 0x92, four bytes, "sysupdate" and its 0, which makes 15 bytes in all;
    // the four bytes and the 0 are not compared.
    if (request.size() == 6 + kUpdate.size() && request[0] == 0x92
        && std::equal(kUpdate.begin(), kUpdate.end(), request.begin() + 5))
        return kUpdate;
    char name[8];
    // Any other request becomes its code, such as "0x2f", which fits name with its terminating
    // zero.
    std::snprintf(name, sizeof name, "0x%02x", request[0]);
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
        // A failed accept is retried; each connection then runs on its own detached thread.
        if (fd < 0)
            continue;
        std::thread([this, fd] { Serve(fd); }).detach();
    }
}

std::optional<StepFault> Server::FaultAt(const std::string& step)
{
    std::lock_guard guard(stepLock_);
    // Counters are kept per configured fault and shared by all connections under stepLock_.
    stepRequests_.resize(config_.stepFaults.size(), 0);
    std::optional<StepFault> met;
    for (std::size_t i = 0; i < config_.stepFaults.size(); ++i) {
        const StepFault& fault = config_.stepFaults[i];
        if (!EqualsNoCase(fault.step, step))
            continue;
        // Every matching fault counts the request, even after one has been chosen, so each fault's
        // count stays true.
        ++stepRequests_[i];
        // The first matching fault wins when its occurrence is 0, meaning every time, or equals
        // its count: occurrence 2 fires on the second request for that step only.
        if (!met && (fault.occurrence == 0 || fault.occurrence == stepRequests_[i]))
            met = fault;
    }
    return met;
}

bool Server::Answer(int fd, gateway::wire::MessageType type, const std::vector<std::uint8_t>& payload,
    const std::optional<StepFault>& fault, unsigned delayMs)
{
    const bool slow = fault && fault->kind == StepFaultKind::Slow;
    // The delay adds the global slowMs, the service faults' delay and a Slow step fault's delay.
    Sleep(config_.slowMs + delayMs + (slow ? fault->delayMs : 0));
    std::vector<std::uint8_t> bytes = gateway::wire::EncodeFrame(type, payload);
    if (fault && fault->kind == StepFaultKind::Double) {
        // Both copies in one write, so that they reach the client together.
        const std::vector<std::uint8_t> once = bytes;
        bytes.insert(bytes.end(), once.begin(), once.end());
    }
    return gateway::net::SendAll(fd, bytes.data(), bytes.size());
}

void Server::Record(const std::string& line)
{
    if (config_.recordPath.empty())
        return;
    // One lock serializes both log files; each line opens its file in append mode.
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
        // Marked before the hook runs, which may block while a boot loader starts, so a channel
        // opened meanwhile is refused.
        inBootLoader_.insert(device);
    }
    Record("sysupdate " + device + " " + port);
    if (serialDownloadHook_)
        serialDownloadHook_(device, port);
}

void Server::LeaveBootLoader(const std::string& device)
{
    std::lock_guard guard(bootLoaderLock_);
    // Reached through the launcher's onEnded, from its Watch thread.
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
        // -1 waits without limit; any receive failure ends the connection.
        if (!gateway::net::ReceiveMessage(fd, decoder, m, -1, error))
            break;
        bool ok = true;
        // A Hello that does not decode matches no branch and drops the connection.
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
            // A device is known only when the request decoded and names a configured device.
            for (const auto& d : config_.devices)
                known = known || (request && d.name == request->device);
            Record("open " + (request ? request->device : std::string("?")));
            gateway::net::SendMessage(fd, MessageType::OpenChannelReply,
                gateway::wire::EncodeStatus(
                    known ? gateway::wire::kChannelOk : gateway::wire::kNoSuchDevice));
            // An unknown device gets its status reply, and then the connection closes.
            if (!known)
                break;
            // The channel is first reported open, then failed.
            if (config_.bootLoader || InBootLoader(request->device)) {
                // Only the boot loader runs: the gateway cannot keep a connection to the controller.
                gateway::net::SendMessage(fd, MessageType::ChannelFailed,
                    gateway::wire::EncodeStatus(gateway::wire::kControllerUnreachable));
                break;
            }
            controller = MakeController(config_, request->device);
            // Each channel gets a fresh controller, and its update step reaches the boot-loader
            // bookkeeping through this.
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
            const auto fault = FaultAt(gateway::wire::SymbolOpName(*op));
            // Drop closes without an answer; Mute skips the answer but keeps the connection.
            if (fault && fault->kind == StepFaultKind::Drop)
                break;
            if (fault && fault->kind == StepFaultKind::Mute)
                continue;
            std::uint32_t result = HandleSymbolOp(*controller, static_cast<std::uint8_t>(*op));
            if (fault && fault->kind == StepFaultKind::Wrong)
                result = result != 0 ? 0 : 1;
            ok = Answer(
                fd, MessageType::SymbolResult, gateway::wire::EncodeSymbolResult({ *op, result }), fault, 0);
        } else if (m.type == MessageType::ServiceRequest && controller && !m.payload.empty()) {
            // Recorded before faults apply, so dropped and muted requests also appear.
            Record("request " + Hex(m.payload));
            const auto fault = FaultAt(ServiceStepName(m.payload));
            if (fault && fault->kind == StepFaultKind::Drop)
                break;
            if (fault && fault->kind == StepFaultKind::Mute)
                continue;
            std::vector<std::uint8_t> reply = HandleServiceRequest(*controller, m.payload);
            // Set by a service fault or by the update, this closes the connection without an
            // answer.
            if (controller->dropConnection)
                break;
            if (fault && fault->kind == StepFaultKind::Wrong && !reply.empty())
                reply[0] = static_cast<std::uint8_t>(~reply[0]);
            ok = Answer(fd, MessageType::ServiceReply, reply, fault, controller->replyDelayMs);
            // The per-request delay is used only once.
            controller->replyDelayMs = 0;
        } else {
            // Also reached by a second OpenChannel on one connection, or by a request before any
            // channel.
            std::fprintf(
                stderr, "gateway-sim: unexpected message %d, connection dropped\n", static_cast<int>(m.type));
            break;
        }
        if (!ok)
            break;
    }
    gateway::net::CloseSocket(fd);
    // Only a connection that said hello logs its close.
    if (session)
        RecordSession("session closed");
}

} // namespace gatewaysim
