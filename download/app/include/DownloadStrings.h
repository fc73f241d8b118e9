// The Download program's resource script (res/download.rc: its dialogs and string tables in
// English, German and French) and the rows of its string table: one id with its English, German
// and French text (null where the language has none and the look-up falls back to English).
#pragma once

#include <platform/types.h>
#include <platform/ui/resource_script.h>

#include <span>

const ResourceScript& DownloadResourceScript();

struct DownloadStringEntry {
    UINT id;
    const char* english;
    const char* german;
    const char* french;
};

// In the order of the English table.
std::span<const DownloadStringEntry> DownloadStringTable();

// A string-table text in kLanguageEnglish, kLanguageGerman or kLanguageFrench; null when that
// language has no such entry.
const char* DownloadString(UINT id, LANGID language);
