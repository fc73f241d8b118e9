/*
 * Looks up Download program strings by id in German, French or English, falling back to English
 * and then to an empty string. TerminalText strips carriage returns and trailing newlines from
 * dialog texts.
 */
#include "OsTexts.h"

#include "DownloadResourceIds.h"
#include "DownloadStrings.h"

#include <platform/base.h>

std::string DownloadText(UINT id, WORD primaryLanguage)
{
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

std::string TerminalText(const std::string& dialogText)
{
    std::string text;
    text.reserve(dialogText.size());
    for (char c : dialogText) {
        if (c != '\r')
            text += c;
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}
