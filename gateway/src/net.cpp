// Sockets over the POSIX calls; every failure comes back as a text for the caller to report once.
#include <gateway/net.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gateway::net {

namespace {

// A dotted IPv4 literal is taken without a lookup. Any other name goes to getaddrinfo for IPv4
// only, and the first result is used. ipv4 is stored in host byte order.
bool ResolveHost(const std::string& host, std::uint32_t& ipv4, std::string& error)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, host.c_str(), &parsed) == 1) {
        ipv4 = ntohl(parsed.s_addr);
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) {
        error = "unknown host \"" + host + "\"";
        return false;
    }
    ipv4 = ntohl(reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(result);
    return true;
}

bool ParsePort(const std::string& text, std::uint16_t& port, std::string& error)
{
    // At most five digits, and the value must lie between 1 and 65535. "0" and "65536" are both
    // rejected. The length check keeps stoul from overflowing.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos
        || std::stoul(text) == 0 || std::stoul(text) > 65535) {
        error = "bad port \"" + text + "\"";
        return false;
    }
    port = static_cast<std::uint16_t>(std::stoul(text));
    return true;
}

// Address holds host byte order, so both fields are converted here.
sockaddr_in ToSockaddr(const Address& address)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(address.port);
    sa.sin_addr.s_addr = htonl(address.ipv4);
    return sa;
}

} // namespace

bool ParseAddress(const std::string& text, Address& address, std::string& error)
{
    Address result = address;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        if (!ResolveHost(text.substr(0, colon), result.ipv4, error)
            || !ParsePort(text.substr(colon + 1), result.port, error))
            return false;
    } else if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        if (!ParsePort(text, result.port, error))
            return false;
    } else if (!ResolveHost(text, result.ipv4, error)) {
        return false;
    }
    address = result;
    return true;
}

std::string FormatAddress(const Address& address)
{
    const std::uint32_t a = address.ipv4;
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "."
        + std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF) + ":"
        + std::to_string(address.port);
}

// The connect is non-blocking so that poll can bound it by realTimeoutMs; a negative value waits
// without limit. The socket is switched back to blocking once connected.
int Connect(const Address& address, int realTimeoutMs, std::string& error)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    const sockaddr_in sa = ToSockaddr(address);
    int rc = connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{ fd, POLLOUT, 0 };
        rc = poll(&p, 1, realTimeoutMs);
        if (rc == 0) {
            error = "no answer from the gateway service at " + FormatAddress(address);
            close(fd);
            return -1;
        }
        int soError = 0;
        socklen_t len = sizeof soError;
        // SO_ERROR holds the outcome of the pending connect. It is copied into errno so the
        // message below can report it.
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
        rc = soError == 0 ? 0 : -1;
        errno = soError;
    }
    if (rc != 0) {
        error = "cannot reach the gateway service at " + FormatAddress(address) + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    // SendAll and recv expect a blocking socket. TCP_NODELAY sends small frames without delay.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

int ListenLoopback(std::uint16_t port, std::uint16_t& boundPort, std::string& error)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa = ToSockaddr(Address{ 0x7F000001, port });
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 16) != 0) {
        error = "cannot listen on port " + std::to_string(port) + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    boundPort = ntohs(sa.sin_port);
    return fd;
}

void CloseSocket(int fd)
{
    if (fd >= 0)
        close(fd);
}

bool SendAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL makes a closed peer fail the send instead of raising SIGPIPE. A send
        // timeout also ends in false.
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SendMessage(int fd, wire::MessageType type, const std::vector<std::uint8_t>& payload)
{
    const std::vector<std::uint8_t> frame = wire::EncodeFrame(type, payload);
    return SendAll(fd, frame.data(), frame.size());
}

// Bytes past the returned frame stay in decoder for the caller, which is why Open hands its
// decoder on. A negative timeout waits without limit.
bool ReceiveMessage(
    int fd, wire::FrameDecoder& decoder, wire::Message& message, int realTimeoutMs, std::string& error)
{
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so each pass waits only for the time left.
    const auto deadline = Clock::now() + std::chrono::milliseconds(realTimeoutMs < 0 ? 0 : realTimeoutMs);
    for (;;) {
        switch (decoder.Next(message)) {
        case wire::FrameDecoder::Status::Frame:
            return true;
        case wire::FrameDecoder::Status::Error:
            error = "malformed message from the peer: " + decoder.Error();
            return false;
        case wire::FrameDecoder::Status::NeedMore:
            break;
        }
        int wait = -1;
        if (realTimeoutMs >= 0) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                error = "no reply in time";
                return false;
            }
            wait = static_cast<int>(left);
        }
        pollfd p{ fd, POLLIN, 0 };
        const int rc = poll(&p, 1, wait);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc == 0)
            continue; // the deadline check above ends the wait
        std::uint8_t buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0) {
            error = "the peer closed the connection";
            return false;
        }
        if (n < 0) {
            error = std::string("receive failed: ") + std::strerror(errno);
            return false;
        }
        decoder.Feed(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace gateway::net
