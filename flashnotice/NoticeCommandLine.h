// What the notice takes from its command line (the whole text after the program name, compared
// case-sensitively and as a whole): the language of its texts and which clip it plays. Plain
// logic without windows, so the rule is testable on its own.
#pragma once

#include <platform/types.h>

#include <string_view>

// "GERMAN" gives German (7), every other text English (9); the sub-language stays neutral so
// the German or English dialog resources are picked by their primary language.
LCID NoticeThreadLocale(std::string_view commandLine);

// "CHINESE" selects the second clip (134); every other text the turning sign (136).
UINT NoticeClipResource(std::string_view commandLine);
