// How ImageLoader reads its start-up arguments: the jump address, the language word and the
// memory-card directory. Pure functions over an already split argument list, so the same rules
// serve the program, the command-line tool and the tests. Not for splitting a command line.
#pragma once

#include <platform/types.h>

#include <string>
#include <string_view>
#include <vector>

// One argument as the framework's command-line parser hands it on: one leading "-" or "/"
// is stripped and marks the argument as a flag.
struct FrameworkArgument {
    std::string text;
    bool isFlag = false;
};
FrameworkArgument StripFrameworkSwitch(std::string_view argument);

class CMyCmdLineInfo {
public:
    // Language words are skipped; the first other argument that reads as a non-zero
    // hexadecimal number becomes the jump address. The flag mark is not used.
    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    DWORD m_dwJumpAddress = 0;
};

// Feeds every argument (program name excluded) through the framework's stripping to ParseParam.
void ParseCommandLine(CMyCmdLineInfo& info, const std::vector<std::string>& arguments);

// What start-up hands on to the download dialog.
struct ImageLoaderStartup {
    DWORD jumpAddress = 0;
    WORD language = 0; // LANG_GERMAN or LANG_ENGLISH
    LCID threadLocale = 0; // the language with the neutral sub-language
    std::string cardPath; // empty: the default card directory
};

// Both readings of the arguments: ParseParam for the jump address, and the positional one for
// the language (second argument, exactly "GERMAN") and the card path (third argument, verbatim).
// Missing arguments mean English and no card path.
ImageLoaderStartup ReadImageLoaderStartup(const std::vector<std::string>& arguments);

// The download dialog's title; a jump address adds the developer suffix.
std::string DownloadDialogTitle(DWORD jumpAddress);
