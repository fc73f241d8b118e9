#include "NoticeCommandLine.h"

#include "ResourceIds.h"

#include <platform/base.h>

LCID NoticeThreadLocale(std::string_view commandLine)
{
    // The notice has no French texts: "FRENCH" falls back to English like any other word.
    const WORD language = LanguageFromWord(commandLine, false);
    return MAKELCID(MAKELANGID(language, SUBLANG_NEUTRAL), SORT_DEFAULT);
}

UINT NoticeClipResource(std::string_view commandLine)
{
    return commandLine == "CHINESE" ? IDR_CLIP_CHINESE : IDR_CLIP_TURNING_SIGN;
}
