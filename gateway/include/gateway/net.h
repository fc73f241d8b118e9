// TCP plumbing shared by the client library and the gateway service simulator: loopback or
// IPv4 addresses, connect with a time limit, sending whole buffers, and receiving one framed
// message with a time limit. Not for the meaning of the messages (see wire.h).
#pragma once

#include <gateway/wire.h>

#include <cstdint>
#include <string>

namespace gateway::net {

struct Address {
    std::uint32_t ipv4 = 0x7F000001; // host byte order
    std::uint16_t port = 0;
};

// "host:port", "host" or "port"; the host as a dotted address or a resolvable name.
// Parts that are absent keep the values already in address.
bool ParseAddress(const std::string& text, Address& address, std::string& error);
std::string FormatAddress(const Address& address);

// A connected socket, or -1 with the reason in error. realTimeoutMs bounds the connect.
int Connect(const Address& address, int realTimeoutMs, std::string& error);
// A listening socket on 127.0.0.1; port 0 picks a free port, which is returned in boundPort.
int ListenLoopback(std::uint16_t port, std::uint16_t& boundPort, std::string& error);
void CloseSocket(int fd);

// Sends every byte (no SIGPIPE); false when the peer has gone.
bool SendAll(int fd, const std::uint8_t* data, std::size_t size);
bool SendMessage(int fd, wire::MessageType type, const std::vector<std::uint8_t>& payload);

// Waits up to realTimeoutMs (negative: no limit) for the next whole message. Returns false on
// time-out, end of stream, a socket error or a malformed frame, with the reason in error.
bool ReceiveMessage(
    int fd, wire::FrameDecoder& decoder, wire::Message& message, int realTimeoutMs, std::string& error);

} // namespace gateway::net
