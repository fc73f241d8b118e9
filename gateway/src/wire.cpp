// Encoding and checked decoding of the service messages.
#include <gateway/wire.h>

#include <cstring>

namespace gateway::wire {

namespace {

// Writes little-endian: U32(0x01020304) appends 04 03 02 01.
class ByteWriter {
public:
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void U16(std::uint16_t v)
    {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v)
    {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    // Texts longer than 65535 bytes are cut; no name or value of a device comes near that.
    void Text(const std::string& text)
    {
        // A text is a 16-bit length followed by its raw bytes with no terminator: "ab" becomes 02
        // 00 61 62.
        const std::size_t n = text.size() > 0xFFFF ? 0xFFFF : text.size();
        U16(static_cast<std::uint16_t>(n));
        bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // Moves the bytes out; each encoder below uses its writer once and calls Take once.
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Every read checks the remaining length first; once a read fails, all later reads fail too.
class ByteReader {
public:
    // Keeps a view of the payload, not a copy, so the payload must outlive the reader.
    explicit ByteReader(std::span<const std::uint8_t> data)
        : data_(data)
    {
    }
    bool U8(std::uint8_t& v)
    {
        if (!Have(1))
            return false;
        v = data_[pos_++];
        return true;
    }
    bool U16(std::uint16_t& v)
    {
        if (!Have(2))
            return false;
        v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool U32(std::uint32_t& v)
    {
        std::uint16_t lo = 0, hi = 0;
        if (!U16(lo) || !U16(hi))
            return false;
        v = lo | (static_cast<std::uint32_t>(hi) << 16);
        return true;
    }
    bool Text(std::string& text)
    {
        std::uint16_t n = 0;
        // The length is checked against what remains before copying, so a length claiming more
        // than is left fails without reading past the end.
        if (!U16(n) || !Have(n))
            return false;
        text.assign(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    // Decoders call this last, so a payload with trailing bytes, or one where any read failed, is
    // refused.
    bool AtEnd() const { return ok_ && pos_ == data_.size(); }
    std::size_t Remaining() const { return data_.size() - pos_; }

private:
    // pos_ never passes data_.size(), because every read calls this first and advances only on
    // success.
    bool Have(std::size_t n)
    {
        if (!ok_ || data_.size() - pos_ < n)
            ok_ = false;
        return ok_;
    }
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Smallest encoded device and parameter, to refuse counts that cannot fit before allocating.
constexpr std::size_t kMinDeviceBytes = 2 + 4 + 2;
// A device takes at least its name length, flags and parameter count (8 bytes), and a parameter at
// least id, type and value length (10 bytes); a count of 1000 devices thus needs 8000 remaining
// bytes, or the table is refused before 1000 records are allocated.
constexpr std::size_t kMinParameterBytes = 4 + 4 + 2;

} // namespace

// Any byte value not listed falls out of the switch and is refused.
bool IsKnownMessageType(std::uint8_t type)
{
    switch (static_cast<MessageType>(type)) {
    case MessageType::Hello:
    case MessageType::GetDeviceTable:
    case MessageType::OpenChannel:
    case MessageType::SymbolService:
    case MessageType::ServiceRequest:
    case MessageType::HelloReply:
    case MessageType::DeviceTableReply:
    case MessageType::OpenChannelReply:
    case MessageType::SymbolResult:
    case MessageType::ServiceReply:
    case MessageType::ChannelFailed:
        return true;
    }
    return false;
}

bool IsKnownSymbolOp(std::uint8_t op)
{
    switch (static_cast<SymbolOp>(op)) {
    case SymbolOp::Login:
    case SymbolOp::Logout:
    case SymbolOp::Stop:
    case SymbolOp::Start:
    case SymbolOp::ResetOrigin:
        return true;
    }
    return false;
}

// Values outside the listed operations give "?".
const char* SymbolOpName(SymbolOp op)
{
    switch (op) {
    case SymbolOp::Login:
        return "login";
    case SymbolOp::Logout:
        return "logout";
    case SymbolOp::Stop:
        return "stop";
    case SymbolOp::Start:
        return "start";
    case SymbolOp::ResetOrigin:
        return "reset-origin";
    }
    return "?";
}

// Frame: a 4-byte little-endian length, the type byte, then the payload; the length counts the
// type byte, so a 6-byte payload gives length 7 and an 11-byte frame.
std::vector<std::uint8_t> EncodeFrame(MessageType type, std::span<const std::uint8_t> payload)
{
    ByteWriter w;
    w.U32(static_cast<std::uint32_t>(payload.size() + 1));
    w.U8(static_cast<std::uint8_t>(type));
    std::vector<std::uint8_t> frame = w.Take();
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

std::vector<std::uint8_t> EncodeFrame(const Message& message)
{
    return EncodeFrame(message.type, message.payload);
}

void FrameDecoder::Feed(const std::uint8_t* data, std::size_t size)
{
    // After an error the decoder takes no more data, and Next keeps returning Error.
    if (!error_.empty() || size == 0)
        return;
    // Drop what has been handed out before growing, so a long-lived connection stays small.
    if (consumed_ > 0 && consumed_ == buffer_.size()) {
        // Everything has been handed out: the buffer empties without moving bytes.
        buffer_.clear();
        consumed_ = 0;
    } else if (consumed_ > kMaxMessageSize) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed_));
        consumed_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

FrameDecoder::Status FrameDecoder::Next(Message& out)
{
    if (!error_.empty())
        return Status::Error;
    // NeedMore consumes nothing; the same bytes are looked at again after the next Feed.
    const std::size_t available = buffer_.size() - consumed_;
    if (available < kLengthFieldSize)
        return Status::NeedMore;
    // Taken afresh on each call, because Feed may reallocate buffer_.
    const std::uint8_t* p = buffer_.data() + consumed_;
    const std::uint32_t length = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    // A frame must hold at least its type byte, so length 0 is an error; errors stay in error_ and
    // every later call returns Error.
    if (length == 0) {
        error_ = "empty frame";
        return Status::Error;
    }
    if (length > kMaxMessageSize) {
        error_ = "frame of " + std::to_string(length) + " bytes exceeds the limit of "
            + std::to_string(kMaxMessageSize);
        return Status::Error;
    }
    // A length of 3 needs kLengthFieldSize + 3 bytes: the type byte and 2 payload bytes; until
    // they are all there, nothing is taken.
    if (available < kLengthFieldSize + length)
        return Status::NeedMore;
    if (!IsKnownMessageType(p[kLengthFieldSize])) {
        error_ = "unknown message type " + std::to_string(p[kLengthFieldSize]);
        return Status::Error;
    }
    out.type = static_cast<MessageType>(p[kLengthFieldSize]);
    // The payload is length - 1 bytes, the ones after the type byte.
    out.payload.assign(p + kLengthFieldSize + 1, p + kLengthFieldSize + length);
    consumed_ += kLengthFieldSize + length;
    return Status::Frame;
}

std::vector<std::uint8_t> EncodeHello(const Hello& hello)
{
    ByteWriter w;
    w.U16(hello.version);
    w.U32(hello.password);
    return w.Take();
}

std::optional<Hello> DecodeHello(std::span<const std::uint8_t> payload)
{
    ByteReader r(payload);
    Hello h;
    // Exactly 6 bytes are accepted: version, then password, then nothing.
    if (!r.U16(h.version) || !r.U32(h.password) || !r.AtEnd())
        return std::nullopt;
    return h;
}

std::vector<std::uint8_t> EncodeHelloReply(const HelloReply& reply)
{
    ByteWriter w;
    w.U16(reply.version);
    w.U32(reply.status);
    return w.Take();
}

std::optional<HelloReply> DecodeHelloReply(std::span<const std::uint8_t> payload)
{
    ByteReader r(payload);
    HelloReply h;
    if (!r.U16(h.version) || !r.U32(h.status) || !r.AtEnd())
        return std::nullopt;
    return h;
}

std::vector<std::uint8_t> EncodeDeviceTable(const std::vector<DeviceRecord>& devices)
{
    ByteWriter w;
    w.U16(static_cast<std::uint16_t>(devices.size()));
    for (const DeviceRecord& d : devices) {
        w.Text(d.name);
        w.U32(d.flags);
        w.U16(static_cast<std::uint16_t>(d.parameters.size()));
        for (const ParameterRecord& p : d.parameters) {
            w.U32(p.id);
            w.U32(p.type);
            w.Text(p.value);
        }
    }
    return w.Take();
}

std::optional<std::vector<DeviceRecord>> DecodeDeviceTable(std::span<const std::uint8_t> payload)
{
    ByteReader r(payload);
    std::uint16_t count = 0;
    // A count that cannot fit in the remaining bytes is refused before the vector is made.
    if (!r.U16(count) || count * kMinDeviceBytes > r.Remaining())
        return std::nullopt;
    std::vector<DeviceRecord> devices(count);
    for (DeviceRecord& d : devices) {
        std::uint16_t params = 0;
        // The same bound, per device, before its parameter list is sized.
        if (!r.Text(d.name) || !r.U32(d.flags) || !r.U16(params)
            || params * kMinParameterBytes > r.Remaining())
            return std::nullopt;
        d.parameters.resize(params);
        for (ParameterRecord& p : d.parameters) {
            if (!r.U32(p.id) || !r.U32(p.type) || !r.Text(p.value))
                return std::nullopt;
        }
    }
    // Bytes left over after the last device fail the whole decode.
    if (!r.AtEnd())
        return std::nullopt;
    return devices;
}

std::vector<std::uint8_t> EncodeOpenChannel(const OpenChannel& request)
{
    ByteWriter w;
    w.Text(request.device);
    w.U32(request.option);
    return w.Take();
}

std::optional<OpenChannel> DecodeOpenChannel(std::span<const std::uint8_t> payload)
{
    ByteReader r(payload);
    OpenChannel o;
    if (!r.Text(o.device) || !r.U32(o.option) || !r.AtEnd())
        return std::nullopt;
    return o;
}

std::vector<std::uint8_t> EncodeStatus(std::uint32_t status)
{
    ByteWriter w;
    w.U32(status);
    return w.Take();
}

std::optional<std::uint32_t> DecodeStatus(std::span<const std::uint8_t> payload)
{
    ByteReader r(payload);
    std::uint32_t status = 0;
    if (!r.U32(status) || !r.AtEnd())
        return std::nullopt;
    return status;
}

std::vector<std::uint8_t> EncodeSymbolService(SymbolOp op)
{
    // A single byte holds the whole message; DecodeSymbolService accepts exactly one byte carrying
    // a known operation.
    return { static_cast<std::uint8_t>(op) };
}

std::optional<SymbolOp> DecodeSymbolService(std::span<const std::uint8_t> payload)
{
    if (payload.size() != 1 || !IsKnownSymbolOp(payload[0]))
        return std::nullopt;
    return static_cast<SymbolOp>(payload[0]);
}

std::vector<std::uint8_t> EncodeSymbolResult(const SymbolResult& result)
{
    ByteWriter w;
    w.U8(static_cast<std::uint8_t>(result.op));
    w.U32(result.result);
    return w.Take();
}

std::optional<SymbolResult> DecodeSymbolResult(std::span<const std::uint8_t> payload)
{
    ByteReader r(payload);
    std::uint8_t op = 0;
    SymbolResult s;
    // The operation byte is checked before the result is read, and nothing may follow the result.
    if (!r.U8(op) || !IsKnownSymbolOp(op) || !r.U32(s.result) || !r.AtEnd())
        return std::nullopt;
    s.op = static_cast<SymbolOp>(op);
    return s;
}

} // namespace gateway::wire
