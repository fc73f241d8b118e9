/*
 * Decodes and checks single Intel HEX text lines. DecodeHexLine turns a line into the header
 * bytes, the data bytes and a running byte sum without judging it, while CheckHexLine judges a
 * line without decoding it into a record. Both read fixed character positions through
 * ReadHexField, which stops quietly at a non-digit or at the line end. HexFaultText turns each
 * fault from the check into readable text.
 */
#include "HexRecord.h"

#include <cstring>

namespace {

// Gives 0 to 15 for a hexadecimal digit of either case and -1 for any other character, which
// callers use as the stop or fault signal.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A field of `width` characters at `position`; stops at the first non-digit.
unsigned ReadHexField(std::string_view line, std::size_t position, std::size_t width)
{
    unsigned value = 0;
    // A field cut short by the line end or by a non-digit keeps only the digits read so far:
    // ":1G…" reads count 1, and a field wholly past the end reads 0.
    for (std::size_t i = 0; i < width; ++i) {
        if (position + i >= line.size())
            break;
        const int digit = HexDigitValue(line[position + i]);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

// Character positions in ":LLAAAATT<data>CC", where the mark ':' sits at 0 and the data digits
// begin at 9.
constexpr std::size_t COUNT_POSITION = 1;
constexpr std::size_t ADDRESS_POSITION = 3;
constexpr std::size_t TYPE_POSITION = 7;
constexpr std::size_t DATA_POSITION = 9;
// ':' + count + address + type + checksum.
constexpr std::size_t MIN_LINE_DIGITS = 2 + 4 + 2 + 2;

} // namespace

std::size_t DecodeHexLine(std::string_view line, HexRecord& record)
{
    // Zeroing the whole buffer first keeps bytes of an earlier, longer record from showing behind
    // this one.
    std::memset(record.bytes, 0, sizeof record.bytes);
    const auto count = static_cast<BYTE>(ReadHexField(line, COUNT_POSITION, 2));
    const auto address = static_cast<WORD>(ReadHexField(line, ADDRESS_POSITION, 4));
    const auto type = static_cast<BYTE>(ReadHexField(line, TYPE_POSITION, 2));
    record.bytes[0] = count;
    record.bytes[1] = static_cast<BYTE>(address >> 8);
    record.bytes[2] = static_cast<BYTE>(address & 0xFF);
    record.bytes[3] = type;
    // The stored sum is the plain byte sum of header and data modulo 256; the checksum digits on
    // the line are never read here.
    BYTE sum = static_cast<BYTE>(count + record.bytes[1] + record.bytes[2] + type);
    // End records keep only header and sum, so ":00000001FF" gives 00 00 00 01 01 and length 5
    // even if data digits follow.
    if (type == HEX_TYPE_END) {
        record.bytes[HEX_RECORD_HEADER_SIZE] = sum;
        return HEX_RECORD_HEADER_SIZE + 1;
    }
    // Data digits missing from the line read as 0, so a count of 0xFF on a short line still fills
    // 255 data bytes without reading past the line.
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = static_cast<BYTE>(ReadHexField(line, DATA_POSITION + 2 * i, 2));
        record.bytes[HEX_RECORD_HEADER_SIZE + i] = value;
        sum = static_cast<BYTE>(sum + value);
    }
    record.bytes[HEX_RECORD_HEADER_SIZE + count] = sum;
    return HEX_RECORD_HEADER_SIZE + count + 1;
}

HexFault CheckHexLine(std::string_view line)
{
    // Only one trailing carriage return is taken off; a second one is then judged as a non-digit.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty())
        return HexFault::BlankLine;
    if (line[0] != ':')
        return HexFault::NoRecordMark;
    const std::string_view digits = line.substr(1);
    // The order of checks decides which fault is reported: a bad character wins over odd length,
    // and odd length wins over any length fault.
    for (const char c : digits) {
        if (HexDigitValue(c) < 0)
            return HexFault::NotHexDigit;
    }
    if (digits.size() % 2 != 0)
        return HexFault::OddLength;
    if (digits.size() < MIN_LINE_DIGITS)
        return HexFault::Truncated;
    // The count field can be read safely here because at least ten digits are known to exist;
    // count 4 expects 10 + 8 = 18 digits.
    const std::size_t expected = MIN_LINE_DIGITS + 2 * ReadHexField(line, COUNT_POSITION, 2);
    if (digits.size() < expected)
        return HexFault::Truncated;
    if (digits.size() > expected)
        return HexFault::TooLong;
    BYTE sum = 0;
    // The checksum byte is included, so a good line sums to 0: 04+00+10+00+01+02+03+04 = 0x1E,
    // plus E2 gives 0x100, which is 0.
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        sum = static_cast<BYTE>(sum + ReadHexField(digits, i, 2));
    }
    return sum == 0 ? HexFault::None : HexFault::BadChecksum;
}

const char* HexFaultText(HexFault fault)
{
    switch (fault) {
    case HexFault::None:
        return "no fault";
    case HexFault::BlankLine:
        return "blank line";
    case HexFault::NoRecordMark:
        return "line does not start with ':'";
    case HexFault::NotHexDigit:
        return "character that is not a hexadecimal digit";
    case HexFault::OddLength:
        return "odd number of hexadecimal digits";
    case HexFault::Truncated:
        return "line shorter than its byte count";
    case HexFault::TooLong:
        return "characters behind the checksum";
    case HexFault::BadChecksum:
        return "checksum mismatch";
    case HexFault::MissingEndRecord:
        return "no end record, the file is cut short";
    }
    // Reached only for a value outside the listed enumerators.
    return "unknown fault";
}
