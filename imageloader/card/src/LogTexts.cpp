/*
 * Supplies log message texts from an embedded resource script, in English or German.
 */
#include "LogTexts.h"

#include <platform/base.h>

#include "imageloader_card_embedded.h"

#include <vector>

const ResourceScript& LogTextScript()
{
    // The ids are numbers only: the script names none of the module's constants.
    return EmbeddedResourceScript(embedded_log_texts_rc, "log_texts.rc", {});
}

std::span<const LogTextEntry> LogTextTable()
{
    // Built once on first call: one row per English string, paired with the German string of the
    // same id from the same script.
    static const std::vector<LogTextEntry> rows = [] {
        const ResourceScript& script = LogTextScript();
        const LANGID english = MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT);
        std::vector<LogTextEntry> entries;
        for (const StringTableResource& table : script.StringTables())
            if (table.language == english)
                for (const StringResource& s : table.strings)
                    entries.push_back(
                        { s.id, s.text, script.String(s.id, MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT)) });
        return entries;
    }();
    return rows;
}

const char* LogText(UINT id, WORD primaryLanguage)
{
    // Any language other than German falls back to English.
    return LogTextScript().String(
        id, MAKELANGID(primaryLanguage == LANG_GERMAN ? LANG_GERMAN : LANG_ENGLISH, SUBLANG_DEFAULT));
}
