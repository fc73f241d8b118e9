// The headless host's script: what a user does with the sheet, one action per line. Parsing is
// plain text work; running it acts on the real sheet through the platform's user actions.
//   tab N            click the tab of page N (0 = first); the current page is asked first
//   type ID TEXT     type TEXT (the rest of the line) into control ID of the current page
//   click ID         click button or check box ID
//   choose ID ENTRY  choose the drop-down entry whose text is ENTRY, else the entry at index ENTRY
//   leave            leave the current page as the sheet does (the page may refuse)
//   apply | ok | cancel   press the sheet's button
//   answer WORD      answer the next message box: ok, cancel, abort, retry, ignore, yes, no
//   dialog RESULT    answer the next dialog box of the page with RESULT (a number, ok or cancel)
//   dialog open      the next dialog box runs for real; the actions up to "dialog end" act in it
//   dialog end       (a dialog box still open after those actions is cancelled)
//   show ID          print the control's text and state
//   render FILE      write a PNG of the sheet as it is now
// Empty lines and lines starting with # are ignored.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind {
        Tab,
        Type,
        Click,
        Choose,
        Leave,
        Apply,
        Ok,
        Cancel,
        Answer,
        Dialog,
        DialogOpen,
        DialogEnd,
        Show,
        Render,
        File,
        Row
    };
    Kind kind = Kind::Leave;
    int control = 0; // control id, tab index, or the answer's number
    std::string text; // typed text, entry, file
    int line = 0;
    std::string source; // the line as written, for the echo
};

// Parses the script; nullopt with "<source>:<line>: ..." for the first bad line (an unbalanced
// "dialog open" / "dialog end" included).
std::optional<std::vector<ScriptCommand>> ParseScript(
    const std::vector<std::string>& lines, const std::string& sourceName, std::string& error);
// The button result a word stands for ("ok" 1, "cancel" 2, ... "no" 7); 0 when it is none.
int AnswerFromWord(const std::string& word);
