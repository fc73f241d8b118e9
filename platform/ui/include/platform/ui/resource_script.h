// Resource scripts: a module's dialog templates and string tables written as text, compiled into
// the module (corvane_embed_files) and read at start. Not for pictures: bitmaps, icons and clips
// stay embedded files that the module registers beside what its script gives.
//
//   // comment
//   LANGUAGE German                         (Neutral, English, German, French, Russian or a number;
//                                            several: the blocks below are in each of them)
//   DIALOG IDD_NOTICE 0 0 247 102           (id or "NAME", then x y cx cy in dialog units)
//     STYLE WS_POPUP | WS_VISIBLE | DS_SETFONT
//     EXSTYLE WS_EX_APPWINDOW               (STYLE, EXSTYLE, CAPTION, FONT are optional)
//     CAPTION "Notice"
//     FONT 8 "MS Sans Serif"
//   BEGIN
//     CONTROL STATIC "Text" IDC_TEXT 90 13 150 32 WS_VISIBLE | SS_LEFT [EXSTYLE flags]
//   END
//   STRINGTABLE
//   BEGIN
//     IDS_HELLO "Hello,\r\nworld"           (escapes: \n \r \t \" \\ \xHH)
//   END
//
// Ids are names of the module's constants (a generated table, see corvane_resource_symbols),
// of the platform's standard ids (IDOK, IDC_STATIC, ...) or numbers; flags are the names of
// <platform/ui/styles.h> or numbers. Every block takes the language of the last LANGUAGE line.
// The script is not trusted: anything malformed is reported with file, line and what is wrong.
#pragma once

#include <platform/ui/dialog.h>
#include <platform/ui/resources.h>

#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A constant that a script may name.
struct ResourceSymbol {
    const char* name;
    long value;
};

// What a script gives: dialogs and string tables per language. It owns every text the
// templates point at, so it must outlive their registration.
class ResourceScript {
public:
    const std::vector<DialogResource>& Dialogs() const { return dialogs_; }
    const std::vector<StringTableResource>& StringTables() const { return stringTables_; }
    // The dialog or text in exactly that language; null when the script has none.
    const DialogTemplate* Dialog(const ResourceName& name, LANGID language) const;
    const char* String(UINT id, LANGID language) const;
    // Dialogs and string tables, for RegisterModuleResources (pictures added by the module).
    ModuleResources Resources() const;

private:
    friend class ResourceScriptParser;
    std::deque<std::string> texts_;
    std::deque<DialogTemplate> templates_;
    std::vector<DialogResource> dialogs_;
    std::vector<StringTableResource> stringTables_;
};

struct ResourceScriptResult {
    std::unique_ptr<ResourceScript> script; // null when the script is malformed
    std::string error; // "file:line: what is wrong"
};

ResourceScriptResult ParseResourceScript(
    std::string_view text, std::string_view fileName, std::span<const ResourceSymbol> moduleSymbols);

// A script compiled into the module, parsed on first use and kept for the life of the process.
// A broken one is a fault of the build, not of a user: its error goes to stderr and the
// process stops.
const ResourceScript& EmbeddedResourceScript(
    const EmbeddedFile& file, const char* fileName, std::span<const ResourceSymbol> moduleSymbols);

// Dialogs and string tables as a script that ParseResourceScript reads back: numbers for ids,
// flags and languages, dialogs ordered by name then language, strings by language then id.
std::string WriteResourceScript(
    const std::vector<DialogResource>& dialogs, const std::vector<StringTableResource>& stringTables);
