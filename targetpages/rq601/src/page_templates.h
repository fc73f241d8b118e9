// What the RQ601 page templates have in common: the three languages their scripts give them in
// (res/lumen.rc, res/panelless.rc), and the choice of a language's template.
#pragma once

#include <platform/ui.h>

namespace rq601_templates {

constexpr LANGID German = 0x0407;
constexpr LANGID English = 0x0409;
constexpr LANGID French = 0x040C;

// German and French for those languages, English for every other.
constexpr LANGID TemplateLanguage(LANGID language)
{
    return language == German || language == French ? language : English;
}

} // namespace rq601_templates
