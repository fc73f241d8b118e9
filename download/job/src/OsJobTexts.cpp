/*
 * Turns ids and states into text: DownloadText maps a primary language to one of the built-in
 * string tables with English as fallback, and OsJobStateName gives each job state a lower-case
 * name for logs.
 */
#include "OsJob.h"

#include "DownloadResourceIds.h"
#include "DownloadStrings.h"

#include <platform/base.h>

std::string DownloadText(UINT id, WORD primaryLanguage)
{
    // Any primary language other than German or French uses English; a text missing in the chosen
    // table falls back to English, and an id with no text at all gives an empty string.
    LANGID language = kLanguageEnglish;
    if (primaryLanguage == LANG_GERMAN)
        language = kLanguageGerman;
    else if (primaryLanguage == LANG_FRENCH)
        language = kLanguageFrench;
    const char* text = DownloadString(id, language);
    if (text == nullptr)
        text = DownloadString(id, kLanguageEnglish);
    return text != nullptr ? text : "";
}

const char* OsJobStateName(OsJobState state)
{
    switch (state) {
    case OsJobState::Idle:
        return "idle";
    case OsJobState::Loading:
        return "loading";
    case OsJobState::Loaded:
        return "loaded";
    case OsJobState::Refused:
        return "refused";
    case OsJobState::Session:
        return "session";
    case OsJobState::Transfer:
        return "transfer";
    case OsJobState::CardFile:
        return "card-file";
    case OsJobState::Done:
        return "done";
    case OsJobState::Failed:
        return "failed";
    case OsJobState::Aborted:
        return "aborted";
    }
    // Reached only for a value outside the enumeration.
    return "unknown";
}
