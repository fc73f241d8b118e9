// The rows of the Download program's string table: one id, its English, German and French text
// (null where the language has none and the look-up falls back to English).
#pragma once

#include <platform/types.h>

#include <span>

struct DownloadStringEntry {
    UINT id;
    const char* english;
    const char* german;
    const char* french;
};

std::span<const DownloadStringEntry> DownloadStringTable();

// A string-table text in kLanguageEnglish, kLanguageGerman or kLanguageFrench; null when that
// language has no such entry.
const char* DownloadString(UINT id, LANGID language);
