// Channel requests, the reader thread and the notifications they produce.
#include "channel.h"

#include <gateway/notify.h>
#include <platform/base.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gateway {

namespace {

// Requests go out in pieces of this size so that long ones report their progress.
constexpr std::size_t kProgressChunk = 128;
// Opening a channel waits this long (platform time) for the service's answer.
constexpr DWORD kOpenTimeoutMs = 5000;
// A peer that stops reading must not block a writer for ever.
constexpr int kSendTimeoutSeconds = 10;

// This writes only when the variable exists. Its value is never looked at.
void Trace(const std::string& text)
{
    if (std::getenv("CORVANE_GATEWAY_TRACE"))
        std::fprintf(stderr, "GATEWAY %s\n", text.c_str());
}

} // namespace

// The channel gets its own connection. Open sends one OpenChannel request and waits for one
// answer, then checks its type and status. Only then does it build the Channel and start its
// reader. Every failure closes the socket and returns null with error filled in.
std::unique_ptr<Channel> Channel::Open(const net::Address& address, const std::string& device, DWORD option,
    HWND window, UINT message, std::string& error)
{
    // The one converted timeout bounds both the connect and the wait for the answer.
    const int timeout = static_cast<int>(ScaledMilliseconds(kOpenTimeoutMs));
    const int fd = net::Connect(address, timeout, error);
    if (fd < 0)
        return nullptr;
    wire::FrameDecoder decoder;
    wire::Message reply;
    if (!net::SendMessage(fd, wire::MessageType::OpenChannel, wire::EncodeOpenChannel({ device, option }))
        || !net::ReceiveMessage(fd, decoder, reply, timeout, error)) {
        // SendMessage reports no text, so a failed send leaves error empty and gets this default.
        // A failed receive always sets its own reason.
        if (error.empty())
            error = "the service closed the connection";
        net::CloseSocket(fd);
        return nullptr;
    }
    const auto status = wire::DecodeStatus(reply.payload);
    if (reply.type != wire::MessageType::OpenChannelReply || !status) {
        error = "malformed answer to the channel request";
        net::CloseSocket(fd);
        return nullptr;
    }
    if (*status != wire::kChannelOk) {
        error = "the service refused a channel to \"" + device + "\" (" + std::to_string(*status) + ")";
        net::CloseSocket(fd);
        return nullptr;
    }
    // With SO_SNDTIMEO, a send that stays blocked for 10 s fails. SendAll then returns false, and
    // Send loses the channel instead of hanging.
    timeval tv{ kSendTimeoutSeconds, 0 };
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    std::unique_ptr<Channel> channel(new Channel(fd, window, message));
    // Bytes that came with the answer (a failure right after opening) belong to the reader.
    if (decoder.Buffered() > 0) {
        wire::Message early;
        while (decoder.Next(early) == wire::FrameDecoder::Status::Frame) {
            std::string why;
            if (!channel->HandleMessage(early, why)) {
                // Lose sets lost_, so StartReader below starts no thread and every later Send is
                // refused.
                channel->Lose(why);
                break;
            }
        }
    }
    channel->StartReader();
    return channel;
}

// If pipe2 fails, both wake ends stay -1. Wake then does nothing and ReaderLoop polls only the
// socket, so Close relies on the shutdown alone.
Channel::Channel(int fd, HWND window, UINT message)
    : fd_(fd)
    , window_(window)
    , message_(message)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
    }
}

Channel::~Channel()
{
    // Close joins the reader before the descriptors are closed, unless this destructor runs on the
    // reader itself. In that case Close returns at once, because the reader was already detached
    // when its last reference was handed over.
    Close();
    net::CloseSocket(fd_);
    net::CloseSocket(wakeRead_);
    net::CloseSocket(wakeWrite_);
}

void Channel::StartReader()
{
    // A channel lost while handling early frames gets no reader thread at all.
    if (!lost_)
        reader_ = std::thread([this] {
            ReaderLoop();
            // keepAlive_ is moved out under the lock, but the reference is dropped only when the
            // lambda ends. If it was the last one, the destructor runs on this thread after lock_
            // is released.
            std::shared_ptr<Channel> self;
            {
                std::lock_guard guard(lock_);
                self = std::move(keepAlive_);
            }
        });
}

// The exchange is made under postOrder_, so a Post already under way on another thread finishes
// first, and no Post after it notifies. The mutex is recursive, so a sink that calls Close from
// inside Post on the reader can take it again.
bool Channel::Close()
{
    {
        std::lock_guard order(postOrder_);
        if (closed_.exchange(true))
            return true;
    }
    // shutdown makes the reader's poll report the socket and recv return 0. The reader then sees
    // closed_ and ends without posting GATEWAY_CONNECTION_LOST.
    shutdown(fd_, SHUT_RDWR);
    Wake();
    if (reader_.joinable()) {
        // A thread cannot join itself. The reader is detached instead, and the false result tells
        // the caller to hand over its reference.
        if (reader_.get_id() == std::this_thread::get_id()) {
            reader_.detach();
            return false;
        }
        reader_.join();
    }
    return true;
}

void Channel::KeepUntilReaderEnds(std::shared_ptr<Channel> self)
{
    std::lock_guard guard(lock_);
    keepAlive_ = std::move(self);
}

void Channel::Wake()
{
    if (wakeWrite_ >= 0) {
        const char b = 1;
        [[maybe_unused]] const ssize_t n = write(wakeWrite_, &b, 1);
    }
}

void Channel::Post(WPARAM kind, LPARAM value)
{
    // Holding postOrder_ keeps Close from setting closed_ between the check and Notify.
    std::lock_guard order(postOrder_);
    if (!closed_)
        Notify(window_, message_, kind, value);
}

// The pending request is cleared on every call. Only the first call traces and posts
// GATEWAY_CONNECTION_LOST.
void Channel::Lose(const std::string& reason)
{
    {
        std::lock_guard guard(lock_);
        pending_ = Pending::None;
        awaitingReply_ = false;
    }
    if (lost_.exchange(true))
        return;
    Trace("channel lost: " + reason);
    Post(GATEWAY_CONNECTION_LOST, 0);
}

bool Channel::SendSymbol(wire::SymbolOp op)
{
    return Send(wire::MessageType::SymbolService, wire::EncodeSymbolService(op), Pending::Symbol, op);
}

bool Channel::SendRequest(const std::uint8_t* bytes, std::size_t length)
{
    // Empty requests and requests of wire::kMaxMessageSize bytes or more are refused without
    // sending.
    if (bytes == nullptr || length == 0 || length >= wire::kMaxMessageSize)
        return false;
    return Send(wire::MessageType::ServiceRequest, std::vector<std::uint8_t>(bytes, bytes + length),
        Pending::Service, {});
}

// Only one request may be outstanding. pending_ is set before any byte goes out, so a fast reply
// from the reader is accepted. awaitingReply_ stays false while writing, so no deadline applies
// until the whole frame is sent.
bool Channel::Send(
    wire::MessageType type, const std::vector<std::uint8_t>& payload, Pending kind, wire::SymbolOp op)
{
    std::lock_guard order(postOrder_);
    {
        std::lock_guard guard(lock_);
        if (closed_ || lost_ || pending_ != Pending::None)
            return false;
        pending_ = kind;
        pendingOp_ = op;
        awaitingReply_ = false;
        reply_.clear();
    }
    const std::vector<std::uint8_t> frame = wire::EncodeFrame(type, payload);
    // The header size is the frame size minus the payload size. The header goes out first, without
    // progress. The payload then goes in 128-byte pieces: for 300 bytes that is 128, 128 and 44,
    // with progress posts of 128, 256 and 300.
    const std::size_t header = frame.size() - payload.size();
    bool ok = net::SendAll(fd_, frame.data(), header);
    const bool report = progress_ && kind == Pending::Service;
    for (std::size_t sent = 0; ok && sent < payload.size();) {
        const std::size_t n = std::min(kProgressChunk, payload.size() - sent);
        ok = net::SendAll(fd_, frame.data() + header + sent, n);
        sent += n;
        if (ok && report)
            Post(GATEWAY_WRITE_PROGRESS, static_cast<LPARAM>(sent));
    }
    if (!ok) {
        Lose("the request could not be sent");
        return false;
    }
    {
        std::lock_guard guard(lock_);
        // If the reader has already handled the reply, pending_ is None and no deadline is armed.
        if (pending_ == kind) {
            awaitingReply_ = true;
            // The timeout read here is the one current at send time, so SetReplyTimeout affects
            // only later requests.
            deadline_ = std::chrono::steady_clock::now()
                + std::chrono::milliseconds(ScaledMilliseconds(timeoutMs_));
        }
    }
    // The reader may be blocked in poll with no limit. Waking it makes it recompute its wait from
    // the new deadline.
    Wake();
    return true;
}

DWORD Channel::SymbolResult(wire::SymbolOp op) const
{
    std::lock_guard guard(lock_);
    const auto it = results_.find(op);
    // Results are kept per operation and outlive later operations. A result never received reads
    // as 0.
    return it == results_.end() ? 0 : it->second;
}

// The reply is not consumed: every read returns the same bytes until the next request clears
// reply_. At most length bytes are copied.
DWORD Channel::ReadReply(void* buffer, DWORD length) const
{
    if (buffer == nullptr)
        return 0;
    std::lock_guard guard(lock_);
    const std::size_t n = std::min<std::size_t>(length, reply_.size());
    if (n > 0)
        std::memcpy(buffer, reply_.data(), n);
    return static_cast<DWORD>(n);
}

// This runs on the reader, or in Open for early frames. Any message that does not answer the
// pending request returns false, and the caller loses the channel. The notification value is
// sizeof(DWORD) for an operation result and the payload size for a service reply.
bool Channel::HandleMessage(const wire::Message& message, std::string& error)
{
    LPARAM length = 0;
    switch (message.type) {
    case wire::MessageType::SymbolResult: {
        const auto result = wire::DecodeSymbolResult(message.payload);
        std::lock_guard guard(lock_);
        // The result must answer the operation that was sent. A Login result while Stop is pending
        // is rejected.
        if (!result || pending_ != Pending::Symbol || result->op != pendingOp_) {
            error = "unexpected operation result";
            return false;
        }
        results_[result->op] = result->result;
        pending_ = Pending::None;
        awaitingReply_ = false;
        length = sizeof(DWORD);
        break;
    }
    case wire::MessageType::ServiceReply: {
        std::lock_guard guard(lock_);
        if (pending_ != Pending::Service) {
            error = "reply without a request";
            return false;
        }
        reply_ = message.payload;
        pending_ = Pending::None;
        awaitingReply_ = false;
        length = static_cast<LPARAM>(reply_.size());
        break;
    }
    case wire::MessageType::ChannelFailed:
        error = "the service reports the controller connection failed";
        return false;
    default:
        error = "unexpected message type " + std::to_string(static_cast<int>(message.type));
        return false;
    }
    // Post runs after lock_ is released. It blocks on postOrder_ while a writer is still sending,
    // so progress always comes first.
    Post(GATEWAY_REPLY_READY, length);
    return true;
}

// Complete frames are drained before polling again, because one recv can carry several frames.
void Channel::ReaderLoop()
{
    wire::FrameDecoder decoder;
    for (;;) {
        wire::Message message;
        const auto status = decoder.Next(message);
        if (status == wire::FrameDecoder::Status::Error) {
            Lose("malformed message: " + decoder.Error());
            return;
        }
        if (status == wire::FrameDecoder::Status::Frame) {
            std::string error;
            if (!HandleMessage(message, error)) {
                Lose(error);
                return;
            }
            continue;
        }
        // closed_ is checked only once no complete frame is left.
        if (closed_)
            return;
        // A wait of -1 means no reply is due, so poll blocks until data arrives or a wake.
        int wait = -1;
        {
            std::lock_guard guard(lock_);
            if (awaitingReply_) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline_ - std::chrono::steady_clock::now())
                                      .count();
                // The cast truncates, so less than 1 ms left gives 0, which counts as expired.
                wait = left > 0 ? static_cast<int>(left) : 0;
            }
        }
        if (wait == 0) {
            Lose("no reply in time");
            return;
        }
        pollfd fds[2] = { { fd_, POLLIN, 0 }, { wakeRead_, POLLIN, 0 } };
        const int rc = poll(fds, wakeRead_ >= 0 ? 2 : 1, wait);
        if (rc < 0 && errno != EINTR) {
            Lose(std::string("poll failed: ") + std::strerror(errno));
            return;
        }
        // A timeout or an interrupted poll loops back, so the deadline is checked again.
        if (rc <= 0)
            continue;
        if (fds[1].revents & POLLIN) {
            char drain[64];
            // The pipe is non-blocking, so draining stops once it is empty.
            while (read(wakeRead_, drain, sizeof drain) > 0) { }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            std::uint8_t buffer[4096];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // After Close, the shutdown makes recv return 0. Because closed_ is set, that ends
                // the reader without a lost notification.
                if (!closed_)
                    Lose(n == 0 ? "the service closed the connection" : std::strerror(errno));
                return;
            }
            decoder.Feed(buffer, static_cast<std::size_t>(n));
        }
    }
}

} // namespace gateway
