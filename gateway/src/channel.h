// A channel to one controller: its own connection to the service and a reader thread that
// turns replies, failures and time-outs into notifications. Private to the library.
#pragma once

#include <gateway/net.h>
#include <gateway/wire.h>
#include <platform/types.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gateway {

class Channel {
public:
    // Connects to the service and asks it for a channel to the device; null with the reason
    // in error when the service or the device cannot be reached.
    static std::unique_ptr<Channel> Open(const net::Address& address, const std::string& device, DWORD option,
        HWND window, UINT message, std::string& error);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Stops the reader; afterwards nothing of this channel is notified any more. Returns false
    // when called from the reader itself (a sink that closes the channel): the reader then ends
    // after the sink returns, and the caller must hand its last reference to KeepUntilReaderEnds.
    bool Close();
    void KeepUntilReaderEnds(std::shared_ptr<Channel> self);

    void SetProgress(bool on) { progress_ = on; }
    void SetReplyTimeout(DWORD platformMs) { timeoutMs_ = platformMs; }

    bool SendSymbol(wire::SymbolOp op);
    bool SendRequest(const std::uint8_t* bytes, std::size_t length);
    DWORD SymbolResult(wire::SymbolOp op) const;
    DWORD ReadReply(void* buffer, DWORD length) const;

private:
    enum class Pending { None, Symbol, Service };

    Channel(int fd, HWND window, UINT message);
    void StartReader();
    bool Send(
        wire::MessageType type, const std::vector<std::uint8_t>& payload, Pending kind, wire::SymbolOp op);
    void ReaderLoop();
    bool HandleMessage(const wire::Message& message, std::string& error);
    void Lose(const std::string& reason);
    void Post(WPARAM kind, LPARAM value);
    void Wake();

    int fd_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    HWND window_;
    UINT message_;
    std::thread reader_;
    std::shared_ptr<Channel> keepAlive_;

    // Held while notifying, and by a writer for its whole request, so that the write progress
    // of a request is always posted before the completion of that request.
    std::recursive_mutex postOrder_;

    mutable std::mutex lock_;
    Pending pending_ = Pending::None;
    wire::SymbolOp pendingOp_{};
    bool awaitingReply_ = false;
    std::chrono::steady_clock::time_point deadline_{};
    std::vector<std::uint8_t> reply_;
    std::map<wire::SymbolOp, DWORD> results_;

    std::atomic<bool> closed_{ false };
    std::atomic<bool> lost_{ false };
    std::atomic<bool> progress_{ false };
    std::atomic<DWORD> timeoutMs_{ 5000 };
};

} // namespace gateway
