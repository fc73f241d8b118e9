// Request bytes as the Download program and the panel page write them, for the service tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace requests {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first and keeps only the low 16 bits of value. For example, 4000 (0x0FA0)
// becomes A0 0F.
inline void PutU16(Bytes& bytes, std::size_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Builds a 0x92 byte, four zero bytes, the word, then a terminating zero; "metrics" gives 5 + 7 +
// 1 = 13 bytes.
inline Bytes Command(const std::string& word)
{
    Bytes r = { 0x92, 0, 0, 0, 0 };
    r.insert(r.end(), word.begin(), word.end());
    r.push_back(0);
    return r;
}

inline Bytes InfoFirst()
{
    return Command("metrics");
}
inline Bytes Update()
{
    return Command("sysupdate");
}

// Builds 0x92, 1, 0 followed by the part count, five bytes in all.
inline Bytes InfoNext(std::uint16_t partCount)
{
    Bytes r = { 0x92, 1, 0 };
    PutU16(r, partCount);
    return r;
}

inline Bytes CardFirst(const std::string& name, const Bytes& block, bool more)
{
    // Rounds the name plus its zero up to an even length, so a five-letter name takes 6 bytes and
    // a six-letter name takes 8. There is always at least one zero after the name.
    const std::size_t field = (name.size() + 2) & ~std::size_t(1);
    Bytes r = { 0x2F, static_cast<std::uint8_t>(more ? 1 : 0) };
    PutU16(r, block.size());
    PutU16(r, field);
    r.insert(r.end(), name.begin(), name.end());
    // Fills the space between the name's end and the field's end with zeros.
    r.resize(r.size() + field - name.size(), 0);
    r.insert(r.end(), block.begin(), block.end());
    return r;
}

inline Bytes CardNext(const Bytes& block, bool more)
{
    Bytes r = { 0x30, static_cast<std::uint8_t>(more ? 1 : 0) };
    PutU16(r, block.size());
    r.insert(r.end(), block.begin(), block.end());
    return r;
}

// The whole request sequence of a card file: blocks of 4000 bytes, more = the block is full.
inline std::vector<Bytes> CardSequence(const std::string& name, const Bytes& file)
{
    std::vector<Bytes> sequence;
    std::size_t offset = 0;
    // Because this is a do-while, an empty file still gives one CardFirst with an empty block and
    // more false. A file of exactly 8000 bytes gives two full blocks and then an empty CardNext.
    do {
        const std::size_t n = std::min<std::size_t>(4000, file.size() - offset);
        const Bytes block(file.begin() + static_cast<std::ptrdiff_t>(offset),
            file.begin() + static_cast<std::ptrdiff_t>(offset + n));
        sequence.push_back(sequence.empty() ? CardFirst(name, block, n == 4000) : CardNext(block, n == 4000));
        offset += n;
        if (n < 4000)
            break;
    } while (true);
    return sequence;
}

inline Bytes PanelHeader(std::uint8_t command, const std::string& name, std::size_t size)
{
    Bytes r = { command, 1 };
    PutU16(r, 1);
    PutU16(r, size);
    PutU16(r, name.size());
    r.insert(r.end(), name.begin(), name.end());
    r.push_back(0);
    return r;
}

// Block numbers are given by the caller; PanelSequence starts data at 2 because the header carries
// 1.
inline Bytes PanelData(std::uint8_t command, bool more, std::uint16_t block, const Bytes& data)
{
    Bytes r = { command, static_cast<std::uint8_t>(more ? 1 : 0) };
    PutU16(r, block);
    PutU16(r, data.size());
    r.insert(r.end(), data.begin(), data.end());
    r.insert(r.end(), { 0xA5, 0xA5, 0xA5, 0xA5 }); // trailing bytes without meaning
    return r;
}

// Header and data packets of one panel file, as the page sends them.
inline std::vector<Bytes> PanelSequence(std::uint8_t command, const std::string& name, const Bytes& file)
{
    std::vector<Bytes> sequence = { PanelHeader(command, name, file.size()) };
    // This rounds up: 2500 bytes give blocks of 1024, 1024 and 452, numbered 2 to 4, with more set
    // on the first two. An empty file gives the header alone.
    const std::size_t blocks = (file.size() + 1023) / 1024;
    for (std::size_t i = 0; i < blocks; ++i) {
        const std::size_t begin = i * 1024;
        const std::size_t end = std::min(file.size(), begin + 1024);
        sequence.push_back(PanelData(command, i + 1 < blocks, static_cast<std::uint16_t>(i + 2),
            Bytes(file.begin() + static_cast<std::ptrdiff_t>(begin),
                file.begin() + static_cast<std::ptrdiff_t>(end))));
    }
    return sequence;
}

inline Bytes Pattern(std::size_t size, unsigned seed = 7)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 31 + seed + i / 251) & 0xFF);
    return bytes;
}

inline std::string TextAt7(const Bytes& reply)
{
    // Replies shorter than 8 bytes give an empty string. Without a zero, the text runs to the
    // reply's end.
    if (reply.size() < 8)
        return {};
    std::string text;
    for (std::size_t i = 7; i < reply.size() && reply[i] != 0; ++i)
        text += static_cast<char>(reply[i]);
    return text;
}

} // namespace requests
