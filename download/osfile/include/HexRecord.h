// One line of an Intel HEX OS file decoded into the bytes the boot loader receives, and the
// check of a line against the Intel HEX rules. Decoding is deliberately lenient (the boot
// loader's acknowledgement is what stops a wrong file); the check says what is wrong with a
// line so that a caller can warn or refuse before anything is sent. Not for files or cursors.
#pragma once

#include <platform/types.h>

#include <cstddef>
#include <string_view>

// A count byte can announce up to 255 data bytes; the record has room for all of them, so no
// line, however long or malformed, can write past it.
inline constexpr std::size_t HEX_RECORD_HEADER_SIZE = 4;
inline constexpr std::size_t HEX_RECORD_MAX_DATA = 255;
inline constexpr std::size_t HEX_RECORD_CAPACITY = HEX_RECORD_HEADER_SIZE + HEX_RECORD_MAX_DATA + 1;
inline constexpr BYTE HEX_TYPE_DATA = 0;
inline constexpr BYTE HEX_TYPE_END = 1;

// Count, address high, address low, type, data, then the plain 8-bit sum of all of those.
struct HexRecord {
    BYTE bytes[HEX_RECORD_CAPACITY] = {};

    BYTE Count() const { return bytes[0]; }
    WORD Address() const { return static_cast<WORD>((bytes[1] << 8) | bytes[2]); }
    BYTE Type() const { return bytes[3]; }
    const BYTE* Data() const { return bytes + HEX_RECORD_HEADER_SIZE; }
    // Data bytes carried by the record: none for the end record, whatever its count says.
    std::size_t DataLength() const { return Type() == HEX_TYPE_END ? 0 : Count(); }
    // Bytes to send: header, data and sum.
    std::size_t SendLength() const { return HEX_RECORD_HEADER_SIZE + DataLength() + 1; }
    BYTE Sum() const { return bytes[HEX_RECORD_HEADER_SIZE + DataLength()]; }
};

// Clears the record and decodes one line (its line feed excluded; a carriage return may stay).
// The first character is taken for the record mark without looking at it; each field is read
// as hex digits up to the first other character, positions behind the line read as no digit,
// a field without digits is 0. Returns the number of bytes to send (N + 5, or 5 for type 1).
std::size_t DecodeHexLine(std::string_view line, HexRecord& record);

// What is wrong with a line, the first finding in this order.
enum class HexFault {
    None,
    BlankLine, // nothing but an optional carriage return
    NoRecordMark, // the first character is not ':'
    NotHexDigit, // a character behind ':' that is no hexadecimal digit
    OddLength, // an odd number of digits behind ':'
    Truncated, // fewer digits than the count byte announces
    TooLong, // digits behind the checksum field
    BadChecksum, // the line's checksum does not make its bytes sum to 0
    MissingEndRecord, // whole-file finding: no end record (type 1), the file was cut short
};

// English text of a fault for logs and the command-line tool.
const char* HexFaultText(HexFault fault);

// Checks one line (its line feed excluded) against the Intel HEX rules.
HexFault CheckHexLine(std::string_view line);
