// What the RQ601 page templates have in common: the three languages they come in, the styles of
// their controls, and the choice of a language's template.
#pragma once

#include <platform/ui.h>

#include <vector>

namespace rq601_templates {

constexpr LANGID German = 0x0407;
constexpr LANGID English = 0x0409;
constexpr LANGID French = 0x040C;

constexpr DWORD Label = WS_VISIBLE | SS_LEFT;
constexpr DWORD Group = WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD Button = WS_VISIBLE | WS_TABSTOP;
constexpr DWORD DropDown = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD NumberEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL;

// A page's template in each language; kept for the life of the module, as registered resources
// point into it.
struct LanguageTemplates {
    DialogTemplate german;
    DialogTemplate english;
    DialogTemplate french;

    // German and French for those languages, English for every other.
    const DialogTemplate& For(LANGID language) const
    {
        if (language == German)
            return german;
        if (language == French)
            return french;
        return english;
    }
    std::vector<DialogResource> Resources(int dialogId) const
    {
        return { { dialogId, German, &german }, { dialogId, English, &english },
            { dialogId, French, &french } };
    }
};

} // namespace rq601_templates
