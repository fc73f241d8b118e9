// Thread locale and languages, the platform clock and its time scale, last-error numbers,
// the number readers whose exact behaviour callers depend on, and bounded UTF-8 text copies.
// Not for windows, files or devices: those live in the other platform areas.
#pragma once

#include <platform/types.h>

#include <string>
#include <string_view>

// ---- Thread locale and language ids -------------------------------------------------------

inline constexpr WORD LANG_NEUTRAL = 0x00;
inline constexpr WORD LANG_GERMAN = 0x07;
inline constexpr WORD LANG_ENGLISH = 0x09;
inline constexpr WORD LANG_FRENCH = 0x0C;
inline constexpr WORD LANG_ITALIAN = 0x10;
inline constexpr WORD LANG_RUSSIAN = 0x19;
inline constexpr WORD LANG_SPANISH = 0x0A;
inline constexpr WORD SUBLANG_NEUTRAL = 0x00;
inline constexpr WORD SUBLANG_DEFAULT = 0x01;
inline constexpr WORD SORT_DEFAULT = 0x0;

inline constexpr LANGID MAKELANGID(WORD primary, WORD sub)
{
    return static_cast<LANGID>((sub << 10) | primary);
}
inline constexpr WORD PRIMARYLANGID(LANGID lang)
{
    return static_cast<WORD>(lang & 0x3FF);
}
inline constexpr WORD SUBLANGID(LANGID lang)
{
    return static_cast<WORD>(lang >> 10);
}
inline constexpr LCID MAKELCID(LANGID lang, WORD sort)
{
    return (static_cast<DWORD>(sort) << 16) | lang;
}
inline constexpr LANGID LANGIDFROMLCID(LCID lcid)
{
    return static_cast<LANGID>(lcid & 0xFFFF);
}

// The locale of the calling thread. A new thread starts with the process default, which is
// English unless CORVANE_LANGUAGE names a primary language number (for example 7).
LCID GetThreadLocale();
BOOL SetThreadLocale(LCID locale);
// Primary language (low 10 bits) of the calling thread's locale.
WORD ThreadPrimaryLanguage();

// The language rule of the programs: "GERMAN" -> German, "FRENCH" -> French when the program
// offers French, anything else -> English. The comparison is exact (case-sensitive).
WORD LanguageFromWord(std::string_view word, bool frenchOffered);
// The language rule of the pages: German and (where a French text exists) French are kept,
// every other primary language reads as English.
WORD PageLanguage(WORD primaryLanguage, bool frenchOffered);

// ---- Clock, sleep and the time scale ------------------------------------------------------
//
// Platform time runs 1/scale times faster than real time. With scale 1 (the default) the two
// agree; tests set a scale such as 0.01 so that a wait of 2000 ms takes 20 ms of real time
// while every caller still reasons in its own milliseconds. CORVANE_TIME_SCALE sets the scale
// of a process at start-up.

void SetTimeScale(double scale);
double GetTimeScale();
// Real milliseconds for a platform duration (at least 1 for any non-zero duration).
DWORD ScaledMilliseconds(DWORD platformMs);
// Milliseconds since the system started, wrapping at 2^32. Real time: the scale does not
// change it (a stamp written into a file is the system's tick count).
DWORD GetTickCount();
// Milliseconds of platform time since some fixed point, wrapping at 2^32: what a wait or a
// time-out measures, so that a shortened time scale shortens it too.
DWORD PlatformTickCount();
void Sleep(DWORD platformMs);

// ---- Last error ---------------------------------------------------------------------------

DWORD GetLastError();
void SetLastError(DWORD error);
// Our error number for a POSIX errno value (ENOENT -> 2, EACCES -> 5, EBADF -> 6, ...).
DWORD ErrorFromErrno(int err);
// The system's text for an error number, without a trailing line break.
std::string ErrorText(DWORD error);

// ---- Number readers -----------------------------------------------------------------------

// The value of one hexadecimal digit (either letter case); -1 for any other character.
int HexDigitValue(char c);

// Unsigned hexadecimal as the run-time library reads it: leading white space, an optional
// sign, an optional "0x"/"0X"; stops at the first non-hex character; no digits give 0; a value
// beyond 32 bits gives 0xFFFFFFFF; a minus sign negates the result modulo 2^32.
DWORD ReadHexUnsigned(const char* text);

// Signed decimal as a dialog reads its integer fields: optional white space and sign, digits,
// optional trailing white space, and nothing else. Returns false (value 0) for anything that is
// not such a number or that does not fit 32 bits signed.
bool ReadSignedDecimal(std::string_view text, LONG& value);

// Decimal with 32-bit wrap-around: an optional sign and digits, taken modulo 2^32, reading
// stops at the first non-digit. "2147483649" gives 0x80000001.
DWORD ReadDecimalWrapped(std::string_view text);

// ---- Bounded UTF-8 text -------------------------------------------------------------------

// Number of characters (code points) in a UTF-8 text.
std::size_t Utf8Length(std::string_view text);
// The longest prefix of at most maxChars characters; never splits a sequence.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxChars);
// The longest prefix of at most maxBytes bytes that does not split a sequence.
std::string_view Utf8PrefixBytes(std::string_view text, std::size_t maxBytes);
// Copies into a buffer of bufferChars characters, terminator included, as a Windows
// string call does: at most bufferChars-1 characters and never more than bufferBytes-1 bytes.
// Returns the number of bytes copied (without the terminator). A zero-size buffer gets nothing.
std::size_t CopyTextBounded(
    char* buffer, std::size_t bufferBytes, std::size_t bufferChars, std::string_view text);
// Case-insensitive comparison of ASCII letters (other bytes compare exactly).
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
