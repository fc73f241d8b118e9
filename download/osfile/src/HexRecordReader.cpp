/*
 * Walks a byte text line by line from a start position and decodes each line into a record it
 * keeps between calls. Next returns the decoded length or 0 at the end, and Line and Record expose
 * the last line and record until the next call.
 */
#include "HexRecordReader.h"

#include <algorithm>
#include <cstring>

namespace {

// The line starting at `position` (line feed excluded) and the position behind it.
std::string_view LineAt(std::span<const BYTE> text, std::size_t position, std::size_t& next)
{
    const BYTE* start = text.data() + position;
    const std::size_t rest = text.size() - position;
    // The line feed is left out of the line but a carriage return stays in it; the check and the
    // decoder each deal with it.
    const void* feed = std::memchr(start, '\n', rest);
    const std::size_t length = feed ? static_cast<std::size_t>(static_cast<const BYTE*>(feed) - start) : rest;
    // A last line without a line feed runs to the end of the text, so the position lands exactly
    // on the text size.
    next = position + length + (feed ? 1 : 0);
    return { reinterpret_cast<const char*>(start), length };
}

} // namespace

HexRecordReader::HexRecordReader(std::span<const BYTE> text, std::size_t position)
    : m_text(text)
{
    SetPosition(position);
}

void HexRecordReader::SetPosition(std::size_t position)
{
    // Clamping lets a position past the text mean the end, which LineAt relies on to keep its
    // start inside the buffer.
    m_position = std::min(position, m_text.size());
}

std::size_t HexRecordReader::Next()
{
    if (AtEnd())
        return 0;
    std::size_t next = 0;
    m_line = LineAt(m_text, m_position, next);
    m_position = next;
    // The decoded length is never 0 for a line, even a blank one, so 0 from Next only signals the
    // end.
    return DecodeHexLine(m_line, m_record);
}
