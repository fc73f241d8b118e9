// Thread locales and the language rules of the programs and pages.
#include <platform/base.h>

#include <cstdlib>

namespace {

LCID ProcessDefaultLocale()
{
    // Computed once per process: CORVANE_LANGUAGE may give a primary language in any base strtol
    // accepts (decimal, octal or 0x-prefixed hex), and values outside 1 to 0x3FF fall back to
    // English.
    static const LCID locale = [] {
        WORD primary = LANG_ENGLISH;
        if (const char* env = std::getenv("CORVANE_LANGUAGE")) {
            const long value = std::strtol(env, nullptr, 0);
            if (value > 0 && value < 0x400)
                primary = static_cast<WORD>(value);
        }
        return MAKELCID(MAKELANGID(primary, SUBLANG_DEFAULT), SORT_DEFAULT);
    }();
    return locale;
}

// Zero means this thread never set a locale, so GetThreadLocale falls back to the process default;
// SetThreadLocale refuses zero for the same reason.
thread_local LCID t_locale = 0;

} // namespace

LCID GetThreadLocale()
{
    return t_locale != 0 ? t_locale : ProcessDefaultLocale();
}

BOOL SetThreadLocale(LCID locale)
{
    if (locale == 0)
        return FALSE;
    t_locale = locale;
    return TRUE;
}

WORD ThreadPrimaryLanguage()
{
    return PRIMARYLANGID(LANGIDFROMLCID(GetThreadLocale()));
}

// An unknown word gives English, and so does FRENCH when French is not offered.
WORD LanguageFromWord(std::string_view word, bool frenchOffered)
{
    if (word == "GERMAN")
        return LANG_GERMAN;
    if (frenchOffered && word == "FRENCH")
        return LANG_FRENCH;
    return LANG_ENGLISH;
}

WORD PageLanguage(WORD primaryLanguage, bool frenchOffered)
{
    if (primaryLanguage == LANG_GERMAN)
        return LANG_GERMAN;
    if (frenchOffered && primaryLanguage == LANG_FRENCH)
        return LANG_FRENCH;
    return LANG_ENGLISH;
}
