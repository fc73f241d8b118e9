// The Download program's texts as the command-line tool prints them: string-table entries in the
// chosen language, and dialog texts made fit for a terminal. Not for the image loader's texts.
#pragma once

#include <platform/types.h>

#include <string>

// A string-table text of the Download program in a primary language (LANG_GERMAN, LANG_FRENCH,
// else English); English where the language has none.
std::string DownloadText(UINT id, WORD primaryLanguage);

// Dialog texts carry "\r\n" line ends; a terminal wants "\n", and no trailing line ends (the
// printer adds its own).
std::string TerminalText(const std::string& dialogText);
