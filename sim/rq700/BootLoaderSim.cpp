/*
 * Emulates the RQ700 boot loader's side of the download link. Bytes from the line go through
 * FrameReader, and each complete frame reaches OnFrame, which dispatches on its command. A connect
 * moves the phase from Idle to AwaitHeader, a valid header moves it to Data, and flash always ends
 * in Flashed. Data blocks collect compressed bytes, bounded by the header's size, and the flash
 * command inflates them with zlib and checks the sizes. Answers are sent either through
 * AnswerStep, where the configured step faults may mute, double, delay or drop them, or through
 * Reply, which honours the silent fault and the delay. Counters and the last check result feed
 * Summary.
 */
#include "BootLoaderSim.h"

#include <zlib.h>

#include <sstream>

namespace {

// A header may claim anything; the simulator refuses to reserve more than a controller's flash.
constexpr DWORD kLargestImage = 256u * 1024 * 1024;

} // namespace

// m_steps is built from the step faults of the options, so each simulator run starts its
// occurrence counts afresh.
BootLoaderSim::BootLoaderSim(const SimOptions& options, SimLine& line)
    : m_options(options)
    , m_line(line)
    , m_steps(options.faults.steps)
{
}

void BootLoaderSim::Receive(const BYTE* data, std::size_t size)
{
    // Feed reports how many bytes it used, so one read can hold several frames and the loop keeps
    // feeding the rest. Once a drop fault has fired, the remaining bytes are left unread.
    while (size > 0 && !m_steps.Dropped()) {
        std::size_t used = 0;
        const FrameReader::Result result = m_reader.Feed(data, size, used);
        data += used;
        size -= used;
        if (result == FrameReader::Result::Frame) {
            ++m_stats.frames;
            OnFrame(m_reader.Current());
        } else if (result == FrameReader::Result::BadChecksum || result == FrameReader::Result::BadLength) {
            ++m_stats.badFrames;
            // The PC starts over after a negative answer; whatever else is queued is stale.
            m_reader.Reset();
            m_line.DropPendingInput();
            Reply(LINK_NAK);
            return;
        }
    }
}

void BootLoaderSim::AnswerStep(std::string_view step, unsigned occurrence, std::optional<BYTE> answer)
{
    // A wrong answer is the negative one; a disconnect frame doubled is acknowledged twice.
    m_steps.Answer(*this, m_steps.Take(step, occurrence), { answer, LINK_NAK, LINK_ACK });
}

// The silent fault and a mute step both suppress the answer entirely; otherwise the configured
// delay comes before every answer, single or doubled.
void BootLoaderSim::Reply(BYTE answer)
{
    if (m_options.faults.silent || m_steps.Muted())
        return;
    if (m_options.delayMs != 0)
        m_line.Wait(m_options.delayMs);
    m_line.Answer(&answer, 1);
}

void BootLoaderSim::ReplyTwice(BYTE answer)
{
    if (m_options.faults.silent || m_steps.Muted())
        return;
    if (m_options.delayMs != 0)
        m_line.Wait(m_options.delayMs);
    const BYTE answers[2] = { answer, answer };
    m_line.Answer(answers, 2);
}

// Unknown commands are refused without changing the phase, so a transfer in progress survives
// them.
void BootLoaderSim::OnFrame(const FrameReader::Frame& frame)
{
    switch (frame.command) {
    case CMD_CONNECT:
        ++m_stats.connects;
        // A connect discards any partial image and restarts at the header. A connect that carries
        // a payload still does this, but it is answered negatively.
        m_phase = Phase::AwaitHeader;
        m_compressed.clear();
        AnswerStep("connect", m_stats.connects, frame.payload.empty() ? LINK_ACK : LINK_NAK);
        return;
    case CMD_DATA:
        OnData(frame.payload);
        return;
    case CMD_FLASH:
        OnFlash();
        return;
    case CMD_DISCONNECT:
        ++m_stats.disconnects;
        AnswerStep("disconnect", m_stats.disconnects, std::nullopt);
        // This is checked after AnswerStep because a drop on this step must end the run before the
        // phase reset and the disconnect callback.
        if (m_steps.Dropped())
            return;
        m_phase = Phase::Idle;
        if (onDisconnected)
            onDisconnected();
        return;
    default:
        Reply(LINK_NAK);
        return;
    }
}

void BootLoaderSim::OnData(const std::vector<BYTE>& payload)
{
    if (m_phase == Phase::AwaitHeader) {
        const auto header = DecodeImageHeader(payload);
        // The size limits are checked before reserve, so a header claiming gigabytes cannot make
        // the simulator allocate them.
        if (!header || header->compressedSize > kLargestImage || header->uncompressedSize > kLargestImage) {
            m_stats.check = "bad header";
            Reply(LINK_NAK);
            return;
        }
        ++m_stats.headers;
        m_header = *header;
        m_compressed.clear();
        m_compressed.reserve(header->compressedSize);
        m_phase = Phase::Data;
        AnswerStep("header", m_stats.headers, LINK_ACK);
        return;
    }
    // Data in Idle or Flashed is refused; only a new connect and header make blocks acceptable
    // again.
    if (m_phase != Phase::Data) {
        Reply(LINK_NAK);
        return;
    }
    // The counter rises before the overflow check, so a refused block still takes a number, and
    // later block faults count from it.
    ++m_stats.blocks;
    // For example, with a header of 10000 compressed bytes and 9000 already stored, a 2000-byte
    // block is refused and nothing of it is kept.
    if (m_compressed.size() + payload.size() > m_header.compressedSize) {
        m_stats.check = "more data than the header announced";
        Reply(LINK_NAK);
        return;
    }
    m_compressed.insert(m_compressed.end(), payload.begin(), payload.end());
    m_stats.bytes += payload.size();
    // Both lasting faults are off at zero because blocks count from 1. For their block they take
    // precedence over any step fault.
    if (m_stats.blocks == m_options.faults.wrongAckBlock)
        Reply(LINK_NAK);
    else if (m_stats.blocks == m_options.faults.doubleAckBlock)
        ReplyTwice(LINK_ACK);
    else
        AnswerStep("block", m_stats.blocks, LINK_ACK);
}

// The checks run in order and the first failure is returned; "passed" is the only success text,
// and OnFlash compares against it.
std::string BootLoaderSim::CheckImage(std::vector<BYTE>& image) const
{
    if (m_phase != Phase::Data)
        return "flash without an image";
    if (m_compressed.size() != m_header.compressedSize)
        return "compressed size differs from the header";
    // The buffer is sized from the header, so a stream that inflates to more than announced fails
    // instead of growing the image.
    image.resize(m_header.uncompressedSize);
    uLongf length = image.size();
    // uncompress also checks the stream's own Adler-32.
    const int status = uncompress(image.data(), &length, m_compressed.data(), m_compressed.size());
    if (status != Z_OK)
        return "stream does not inflate";
    // A stream that inflates to fewer bytes still returns Z_OK, so its length has to be compared
    // as well.
    if (length != m_header.uncompressedSize)
        return "uncompressed size differs from the header";
    return "passed";
}

void BootLoaderSim::OnFlash()
{
    ++m_stats.flashes;
    std::vector<BYTE> image;
    m_stats.check = CheckImage(image);
    const bool good = m_stats.check == "passed";
    // The flash time passes even for a failed check, so the negative answer comes as late as a
    // good one.
    m_line.Wait(m_options.flashMs);
    if (good && onFlashed)
        onFlashed(image);
    // Phase moves to Flashed whatever the outcome, so more data is refused until the next connect.
    m_phase = Phase::Flashed;
    // With no-flash-ack, the image is still checked and handed to onFlashed; only the answer is
    // withheld.
    if (!m_options.faults.noFlashAck)
        AnswerStep("flash", m_stats.flashes, good ? LINK_ACK : LINK_NAK);
}

std::string BootLoaderSim::Summary() const
{
    std::ostringstream line;
    line << "frames=" << m_stats.frames << " bad_frames=" << m_stats.badFrames
         << " connects=" << m_stats.connects << " headers=" << m_stats.headers << " blocks=" << m_stats.blocks
         << " bytes=" << m_stats.bytes << " flashes=" << m_stats.flashes
         << " disconnects=" << m_stats.disconnects << " check=" << m_stats.check;
    return line.str();
}
