// The record a host hands to a target page and the page's access to its parameter table: every
// value is a text in a host-owned buffer, read on WM_INITDIALOG and written back on apply (or at
// once, for the few settings the pages write while they are open). Not for the host's own
// storage of the table (see host/).
#pragma once

#include <platform/types.h>

#include <cstdint>
#include <string_view>

// One entry of the host's parameter table. The leading fields are the host's own; a page never
// reads or writes them.
struct TargetParameter {
    DWORD hostFields[5] = {};
    char* value = nullptr; // writable, NUL-terminated, at least TargetValueBufferBytes long
};

// What the host passes in PROPSHEETPAGEA::lParam. The page reads the record and writes only into
// the value buffers it points to.
struct TargetPageHostData {
    DWORD hostFields[4] = {};
    DWORD parameterCount = 0;
    TargetParameter* parameters = nullptr; // parameterCount contiguous entries
    const char* targetDescription = nullptr; // holds the model name between "<name>" and "</name>"
};

// Size of a value buffer, terminator included: a value text holds at most 254 bytes.
inline constexpr std::size_t TargetValueBufferBytes = 255;

// ---- Reading ------------------------------------------------------------------------------

// Whether entry `index` exists in the table (index < parameterCount, with a buffer). Pages test
// their bound with this before they touch the higher entries of an older project's table.
bool HasParameter(const TargetPageHostData* host, DWORD index);
// The entry's text; "" for an entry that does not exist (never reads past parameterCount).
std::string_view ParameterText(const TargetPageHostData* host, DWORD index);
// The entry as a decimal number as the pages read it: optional blanks and sign, then digits up
// to the first other character, taken modulo 2^32 (or 2^64); empty or non-numeric text is 0.
LONG ParameterNumber(const TargetPageHostData* host, DWORD index);
std::int64_t ParameterNumber64(const TargetPageHostData* host, DWORD index);

// ---- Writing ------------------------------------------------------------------------------
// Each returns false and changes nothing when the entry does not exist.

// Copies the text into the entry's buffer, cut to fit it without splitting a UTF-8 sequence.
bool WriteParameterText(const TargetPageHostData* host, DWORD index, std::string_view text);
// Writes the number in plain signed decimal ("-12", "65536"; no leading zeros).
bool WriteParameterNumber(const TargetPageHostData* host, DWORD index, std::int64_t number);

// ---- The target description -----------------------------------------------------------------

// The device's model name: the text between the first "<name>" and the next "</name>"; empty
// when the description has none.
std::string_view TargetModelName(const TargetPageHostData* host);
