// Number readers with the exact edge behaviour that stored parameter texts rely on.
#include <platform/base.h>

#include <cctype>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

// Leading space, a sign and a "0x" prefix are skipped, and reading stops at the first non-hex
// character; a minus negates modulo 2^32, e.g. "-1" gives 0xFFFFFFFF. A value that is too large
// gives MAXDWORD whatever its sign.
DWORD ReadHexUnsigned(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // "0x" only counts as a prefix when a hex digit follows; otherwise the "0" is the number.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigitValue(p[2]) >= 0)
        p += 2;
    std::uint64_t value = 0;
    bool overflow = false;
    for (int d; (d = HexDigitValue(*p)) >= 0; ++p) {
        value = value * 16 + static_cast<unsigned>(d);
        // Clamping keeps the 64-bit accumulator from overflowing however many digits follow.
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value = 0xFFFFFFFFull;
        }
    }
    if (overflow)
        return MAXDWORD;
    const auto result = static_cast<DWORD>(value);
    return negative ? static_cast<DWORD>(0u - result) : result;
}

// Accepts only a whole text: optional space, an optional sign, at least one digit, then optional
// space; anything else, e.g. "12abc" or "", fails and leaves value at 0.
bool ReadSignedDecimal(std::string_view text, LONG& value)
{
    value = 0;
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t firstDigit = i;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // 2147483648 is let through so that "-2147483648" can be read; the positive form of it is
        // rejected further down.
        if (magnitude > 2147483648LL)
            return false;
    }
    if (i == firstDigit)
        return false;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    if (i != text.size())
        return false;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > 2147483647LL)
        return false;
    value = static_cast<LONG>(signedValue);
    return true;
}

// Never fails: digits are read up to the first non-digit and wrap modulo 2^32, e.g. "4294967297"
// gives 1, and a text with no digits gives 0.
DWORD ReadDecimalWrapped(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    DWORD value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<DWORD>(text[i] - '0');
    return negative ? 0u - value : value;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
