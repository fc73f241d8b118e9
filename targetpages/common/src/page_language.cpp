/*
 * Picks a page text by language, using PageLanguage with the thread's primary language and whether
 * the page has a French text.
 */
#include <targetpages/page_language.h>

#include <platform/base.h>

const char* TextForLanguage(const PageText& text, WORD primaryLanguage)
{
    switch (PageLanguage(primaryLanguage, text.french != nullptr)) {
    case LANG_GERMAN:
        return text.german;
    case LANG_FRENCH:
        // Reached only when PageLanguage answers French.
        return text.french;
    default:
        return text.english;
    }
}

const char* PageTextNow(const PageText& text)
{
    return TextForLanguage(text, ThreadPrimaryLanguage());
}
