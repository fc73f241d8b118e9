// The answers a program gives before it starts anything (a window, a port, a server): its
// version and its usage. Not a command-line parser; each program keeps its own.
#pragma once

#include <programinfo/version.h>

#include <cstdio>
#include <string_view>

// True when an argument is "--version", or "--help" or "-h" while usage is given, after printing
// the answer ("PROGRAM VERSION", or the usage) on stdout; the program then ends with exit code 0.
inline bool AnswerVersionOrHelp(int argc, char** argv, const char* program, const char* usage)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--version") {
            std::printf("%s %s\n", program, CorvaneVersion);
            return true;
        }
        if (usage != nullptr && (argument == "--help" || argument == "-h")) {
            std::fputs(usage, stdout);
            return true;
        }
    }
    return false;
}
