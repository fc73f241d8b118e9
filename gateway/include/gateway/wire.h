// The messages between the gateway client library and the gateway service: framing, message
// types and the payload layouts, as pure encode/decode functions that need no socket.
// Not for the controller's own service bytes: those travel inside ServiceRequest/ServiceReply
// unchanged and are the business of the callers and of the simulated controller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gateway::wire {

// Largest type byte + payload that either side accepts. The biggest request callers send is a
// 5000-byte memory-card block, so this leaves ample room while bounding every allocation.
inline constexpr std::uint32_t kMaxMessageSize = 64 * 1024;
inline constexpr std::size_t kLengthFieldSize = 4;
inline constexpr std::uint16_t kProtocolVersion = 1;

enum class MessageType : std::uint8_t {
    Hello = 0x01,
    GetDeviceTable = 0x02,
    OpenChannel = 0x03,
    SymbolService = 0x10,
    ServiceRequest = 0x11,
    HelloReply = 0x81,
    DeviceTableReply = 0x82,
    OpenChannelReply = 0x83,
    SymbolResult = 0x90,
    ServiceReply = 0x91,
    ChannelFailed = 0xE0,
};
bool IsKnownMessageType(std::uint8_t type);

// The controller operations that have no bytes of their own; the numbers are the callers' step codes.
enum class SymbolOp : std::uint8_t { Login = 1, Logout = 2, Stop = 3, Start = 4, ResetOrigin = 6 };
bool IsKnownSymbolOp(std::uint8_t op);
const char* SymbolOpName(SymbolOp op);

struct Message {
    MessageType type{};
    std::vector<std::uint8_t> payload;
};

// Length field (little-endian, counts the type byte and the payload), type byte, payload.
// The payload must be shorter than kMaxMessageSize.
std::vector<std::uint8_t> EncodeFrame(MessageType type, std::span<const std::uint8_t> payload);
std::vector<std::uint8_t> EncodeFrame(const Message& message);

// Cuts a byte stream into messages. Any frame that is empty, longer than kMaxMessageSize or of
// an unknown type is an error, after which the decoder stays failed: the stream cannot be
// resynchronised and the connection must be dropped.
class FrameDecoder {
public:
    enum class Status { NeedMore, Frame, Error };
    void Feed(const std::uint8_t* data, std::size_t size);
    Status Next(Message& out);
    const std::string& Error() const { return error_; }
    std::size_t Buffered() const { return buffer_.size() - consumed_; }

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t consumed_ = 0;
    std::string error_;
};

// ---- Payloads -----------------------------------------------------------------------------
// Every Decode function checks the exact size: short or trailing bytes give nullopt.

struct Hello {
    std::uint16_t version = kProtocolVersion;
    std::uint32_t password = 0;
};
std::vector<std::uint8_t> EncodeHello(const Hello& hello);
std::optional<Hello> DecodeHello(std::span<const std::uint8_t> payload);

struct HelloReply {
    std::uint16_t version = kProtocolVersion;
    std::uint32_t status = 0; // 0 accepted
};
std::vector<std::uint8_t> EncodeHelloReply(const HelloReply& reply);
std::optional<HelloReply> DecodeHelloReply(std::span<const std::uint8_t> payload);

struct ParameterRecord {
    std::uint32_t id = 0;
    std::uint32_t type = 0;
    std::string value;
};
struct DeviceRecord {
    std::string name;
    std::uint32_t flags = 0;
    std::vector<ParameterRecord> parameters;
};
std::vector<std::uint8_t> EncodeDeviceTable(const std::vector<DeviceRecord>& devices);
std::optional<std::vector<DeviceRecord>> DecodeDeviceTable(std::span<const std::uint8_t> payload);

struct OpenChannel {
    std::string device;
    std::uint32_t option = 0;
};
std::vector<std::uint8_t> EncodeOpenChannel(const OpenChannel& request);
std::optional<OpenChannel> DecodeOpenChannel(std::span<const std::uint8_t> payload);

// Status of OpenChannelReply and reason of ChannelFailed: 0 success, otherwise an error number.
enum : std::uint32_t { kChannelOk = 0, kNoSuchDevice = 1, kControllerUnreachable = 2, kProtocolError = 3 };
std::vector<std::uint8_t> EncodeStatus(std::uint32_t status);
std::optional<std::uint32_t> DecodeStatus(std::span<const std::uint8_t> payload);

std::vector<std::uint8_t> EncodeSymbolService(SymbolOp op);
std::optional<SymbolOp> DecodeSymbolService(std::span<const std::uint8_t> payload);

struct SymbolResult {
    SymbolOp op{};
    std::uint32_t result = 0;
};
std::vector<std::uint8_t> EncodeSymbolResult(const SymbolResult& result);
std::optional<SymbolResult> DecodeSymbolResult(std::span<const std::uint8_t> payload);

} // namespace gateway::wire
