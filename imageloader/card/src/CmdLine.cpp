/*
 * Turns the program's arguments into startup settings: the jump address, language, thread locale
 * and card path. Each argument has a leading switch character stripped before
 * CMyCmdLineInfo::ParseParam sees it, while the language and card path are taken by position.
 */
#include "CmdLine.h"

#include <platform/base.h>

FrameworkArgument StripFrameworkSwitch(std::string_view argument)
{
    if (!argument.empty() && (argument.front() == '-' || argument.front() == '/'))
        return { std::string(argument.substr(1)), true };
    return { std::string(argument), false };
}

void CMyCmdLineInfo::ParseParam(const char* pszParam, BOOL /*bFlag*/, BOOL /*bLast*/)
{
    if (pszParam == nullptr)
        return;
    // Language words are skipped in any letter case. Only the first argument that reads as a
    // nonzero hex value sets the jump address, because a zero result leaves the next argument free
    // to try.
    if (EqualsNoCase(pszParam, "german") || EqualsNoCase(pszParam, "english"))
        return;
    if (m_dwJumpAddress == 0)
        m_dwJumpAddress = ReadHexUnsigned(pszParam);
}

void ParseCommandLine(CMyCmdLineInfo& info, const std::vector<std::string>& arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const FrameworkArgument argument = StripFrameworkSwitch(arguments[i]);
        info.ParseParam(
            argument.text.c_str(), argument.isFlag ? TRUE : FALSE, i + 1 == arguments.size() ? TRUE : FALSE);
    }
}

ImageLoaderStartup ReadImageLoaderStartup(const std::vector<std::string>& arguments)
{
    CMyCmdLineInfo info;
    ParseCommandLine(info, arguments);

    ImageLoaderStartup startup;
    startup.jumpAddress = info.m_dwJumpAddress;
    // The language word is the second argument and the card path the third, both taken unstripped.
    const std::string_view languageWord
        = arguments.size() > 1 ? std::string_view(arguments[1]) : std::string_view();
    startup.language = LanguageFromWord(languageWord, false);
    startup.threadLocale = MAKELCID(MAKELANGID(startup.language, SUBLANG_NEUTRAL), SORT_DEFAULT);
    if (arguments.size() > 2)
        startup.cardPath = arguments[2];
    return startup;
}

std::string DownloadDialogTitle(DWORD jumpAddress)
{
    std::string title = "RQ700-Series Operating System Download Tool";
    if (jumpAddress != 0)
        title += " [for developers only with jump address support, you know what you're doing, right?]";
    return title;
}
