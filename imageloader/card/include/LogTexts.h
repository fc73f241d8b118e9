// The image loader's string table (ids 101..148) in English and German, from res/log_texts.rc, so
// that the download dialog and the command-line tool log the same lines. Not for dialog captions
// or button texts: those belong to the dialog templates.
#pragma once

#include <platform/types.h>
#include <platform/ui/resource_script.h>

#include <span>

// The script itself: its string tables are the program's.
const ResourceScript& LogTextScript();

struct LogTextEntry {
    UINT id;
    const char* english;
    const char* german;
};

// Every entry of the table, ordered by id.
std::span<const LogTextEntry> LogTextTable();

// The text of an id in a primary language: German for LANG_GERMAN, English for any other.
// Null when the id has no text, so that callers can add nothing, as the log list does.
const char* LogText(UINT id, WORD primaryLanguage);
