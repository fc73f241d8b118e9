/*
 * Builds JSON text by hand. JsonString quotes and escapes a byte string: valid UTF-8 sequences
 * pass through, and any other high byte is re-encoded as if it were Latin-1, so every byte ends up
 * as valid UTF-8. JsonObject appends key-value pairs to its text, with Key adding the separating
 * comma.
 */
#include "JsonText.h"

#include <cmath>
#include <cstdio>

namespace {

// Length of the valid UTF-8 sequence starting at text[i], 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned value = 0;
    // Lead bytes 0xC0, 0xC1 and those above 0xF4 are left out because they could only start
    // overlong forms or values above 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u)
            return 0;
        value = (value << 6) | (byte(i + k) & 0x3Fu);
    }
    // Traced: E2 82 AC decodes to 0x20AC and gives 3. E0 80 80 decodes to 0, below the 0x800
    // minimum, so it is rejected as overlong. ED A0 80 lands in the surrogate range and is
    // rejected too.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c >= 0x80) {
            if (const std::size_t length = Utf8SequenceLength(text, i); length != 0) {
                out.append(text.substr(i, length));
                i += length;
                continue;
            }
            // A Latin-1 character, written as its two-byte UTF-8 form.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
    return out;
}

void JsonObject::Key(std::string_view key)
{
    // A comma goes before every key but the first, judged by the text having grown past its first
    // character.
    if (m_text.size() > 1)
        m_text += ',';
    m_text += JsonString(key);
    m_text += ':';
}

JsonObject& JsonObject::Add(std::string_view key, std::string_view value)
{
    Key(key);
    m_text += JsonString(value);
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, std::int64_t value)
{
    Key(key);
    m_text += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, std::uint64_t value)
{
    Key(key);
    m_text += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, double value)
{
    Key(key);
    // JSON has no NaN or infinity, so those become null; finite values get three decimals, so
    // 1.23456 gives 1.235.
    if (!std::isfinite(value)) {
        m_text += "null";
        return *this;
    }
    char number[32];
    std::snprintf(number, sizeof number, "%.3f", value);
    m_text += number;
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, bool value)
{
    Key(key);
    m_text += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::AddNull(std::string_view key)
{
    Key(key);
    m_text += "null";
    return *this;
}
