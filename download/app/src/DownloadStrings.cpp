/*
 * Reads the dialog's texts from the embedded resource script. The table pairs each English string
 * with the German and French texts of the same id.
 */
#include "DownloadStrings.h"

#include "DownloadResourceIds.h"

#include "download_resource_symbols.h"
#include "download_rules_embedded.h"

#include <vector>

const ResourceScript& DownloadResourceScript()
{
    return EmbeddedResourceScript(embedded_download_rc, "download.rc", download_resource_symbols);
}

std::span<const DownloadStringEntry> DownloadStringTable()
{
    // Built once, on first call, and kept for the process; the returned span points into this
    // static vector.
    static const std::vector<DownloadStringEntry> rows = [] {
        const ResourceScript& script = DownloadResourceScript();
        std::vector<DownloadStringEntry> entries;
        for (const StringTableResource& table : script.StringTables())
            if (table.language == kLanguageEnglish)
                for (const StringResource& s : table.strings)
                    entries.push_back({ s.id, s.text, script.String(s.id, kLanguageGerman),
                        script.String(s.id, kLanguageFrench) });
        return entries;
    }();
    return rows;
}

const char* DownloadString(UINT id, LANGID language)
{
    // Any other language yields nullptr without consulting the script.
    if (language != kLanguageEnglish && language != kLanguageGerman && language != kLanguageFrench)
        return nullptr;
    return DownloadResourceScript().String(id, language);
}
