// Character-counted text limits over UTF-8, the platform's 8-bit code page.
#include <platform/base.h>

#include <cstring>

namespace {

// A byte of the form 10xxxxxx continues a multi-byte sequence.
bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the sequence that starts with lead byte c; a stray byte counts as one character.
std::size_t SequenceLength(unsigned char c)
{
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0)
        return 2;
    if ((c & 0xF0) == 0xE0)
        return 3;
    if ((c & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// Byte length of the next character at text[i], clipped to the text and to real continuations.
std::size_t NextCharBytes(std::string_view text, std::size_t i)
{
    // A lead byte promises up to four bytes, but counting stops at the text's end or at the first
    // byte that is not a continuation, so every call advances at least one byte and malformed
    // input never runs past the text.
    const std::size_t want = SequenceLength(static_cast<unsigned char>(text[i]));
    std::size_t n = 1;
    while (n < want && i + n < text.size() && IsContinuation(static_cast<unsigned char>(text[i + n])))
        ++n;
    return n;
}

} // namespace

std::size_t Utf8Length(std::string_view text)
{
    std::size_t chars = 0;
    // Each step covers one character, e.g. "aé" (three bytes) counts as 2.
    for (std::size_t i = 0; i < text.size(); i += NextCharBytes(text, i))
        ++chars;
    return chars;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t maxChars)
{
    std::size_t i = 0;
    for (std::size_t chars = 0; i < text.size() && chars < maxChars; ++chars)
        i += NextCharBytes(text, i);
    return text.substr(0, i);
}

std::string_view Utf8PrefixBytes(std::string_view text, std::size_t maxBytes)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t n = NextCharBytes(text, i);
        // Stops before any character that would not fit whole, so the prefix never ends inside a
        // sequence.
        if (i + n > maxBytes)
            break;
        i += n;
    }
    return text.substr(0, i);
}

std::size_t CopyTextBounded(
    char* buffer, std::size_t bufferBytes, std::size_t bufferChars, std::string_view text)
{
    if (buffer == nullptr || bufferBytes == 0 || bufferChars == 0)
        return 0;
    // One unit of each limit is kept for the terminator: a 10-byte, 4-character buffer gets at
    // most 3 characters, then at most 9 bytes, and never a split character. The return value is
    // the number of bytes copied, terminator excluded.
    std::string_view part = Utf8Prefix(text, bufferChars - 1);
    part = Utf8PrefixBytes(part, bufferBytes - 1);
    std::memcpy(buffer, part.data(), part.size());
    buffer[part.size()] = '\0';
    return part.size();
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only ASCII letters are folded; all other bytes must match exactly.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}
