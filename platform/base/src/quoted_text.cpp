/*
 * Writes and reads the escaped quoted form. QuoteText turns backslash, quote and the three named
 * controls into two-character escapes, and every other control byte into \x followed by two
 * lowercase hex digits. ReadQuotedText undoes this from just after the opening quote to the
 * closing quote and sets end to where the line resumes. At the first fault it stops and sets an
 * error text.
 */
#include <platform/quoted_text.h>

#include <platform/base.h>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

} // namespace

std::string QuoteText(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Bytes 0x80 and above pass through unchanged, so UTF-8 text stays readable; byte
            // 0x01, for example, is written as \x01.
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\x";
                out += kHexDigits[byte >> 4];
                out += kHexDigits[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

QuotedText ReadQuotedText(std::string_view line, std::size_t start)
{
    QuotedText result;
    std::size_t i = start + 1;
    while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
            result.end = i;
            return result;
        }
        if (c != '\\') {
            result.text += c;
            continue;
        }
        // A backslash that is the line's last byte ends the loop, which then reports the text as
        // unterminated.
        if (i >= line.size())
            break;
        const char e = line[i++];
        switch (e) {
        case '\\':
            result.text += '\\';
            break;
        case '"':
            result.text += '"';
            break;
        case 'n':
            result.text += '\n';
            break;
        case 'r':
            result.text += '\r';
            break;
        case 't':
            result.text += '\t';
            break;
        case 'x': {
            // Each digit is checked against the end of the line before it is read; both letter
            // cases are accepted, e.g. \x1F gives byte 31.
            const int high = i < line.size() ? HexDigitValue(line[i]) : -1;
            const int low = i + 1 < line.size() ? HexDigitValue(line[i + 1]) : -1;
            if (high < 0 || low < 0) {
                result.error = "bad \\x escape";
                return result;
            }
            result.text += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            result.error = std::string("unknown escape \\") + e;
            return result;
        }
    }
    result.error = "unterminated quoted text";
    return result;
}
