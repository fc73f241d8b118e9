// The pages' language rule: the texts that code chooses (titles, messages, program arguments)
// follow the primary language of the thread locale; German, French where a French text exists,
// English for every other language. Texts inside dialog templates follow the resource language.
#pragma once

#include <platform/types.h>

// One text in the languages a page offers; `french` null where the page has no French text.
struct PageText {
    const char* german = "";
    const char* french = nullptr;
    const char* english = "";
};

// The text for a primary language number (7 German, 12 French, ...).
const char* TextForLanguage(const PageText& text, WORD primaryLanguage);
// The text for the calling thread's locale.
const char* PageTextNow(const PageText& text);
