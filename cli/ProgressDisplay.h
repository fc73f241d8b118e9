// What corvane-flash shows while it works: the program's own log texts in the chosen language,
// and a progress bar that redraws in place on a terminal and prints plain lines otherwise.
#pragma once

#include <platform/types.h>

#include <cstdio>
#include <string>

class ProgressDisplay {
public:
    // interactive: redraw one bar line; otherwise print a line whenever the percentage changes.
    ProgressDisplay(std::FILE* out, WORD language, bool interactive);

    // One log line with the text of a string-table id; ids without text print nothing.
    void Log(UINT id);
    // A message of the tool's own (usage, file names), outside the string table.
    void Note(const std::string& text);
    // A failure of the tool's own, on the error stream.
    void Error(const std::string& text);
    void Progress(int percent);

private:
    void EndBar();

    std::FILE* m_out;
    WORD m_language;
    bool m_interactive;
    bool m_barShown = false;
    int m_lastPercent = -1;
};
