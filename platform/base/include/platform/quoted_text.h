// Texts in double quotes as the project's own text files write them (the registry's hive files,
// resource scripts): a backslash escapes \\ \" \n \r \t, and \xHH any other control byte, so
// that a quoted text is one line whatever it holds. Not for command lines or C strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `text` in quotes, escaped so that ReadQuotedText gives it back unchanged.
std::string QuoteText(std::string_view text);

struct QuotedText {
    std::string text;
    // Empty when the text was read; else "unterminated quoted text", "unknown escape \q" or
    // "bad \x escape".
    std::string error;
    std::size_t end = 0; // where the line goes on after the closing quote
};

// Reads the quoted text whose opening quote is line[start].
QuotedText ReadQuotedText(std::string_view line, std::size_t start);
