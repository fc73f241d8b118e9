/*
 * Turns script text into ScriptCommand values without touching any window. The first word of each
 * line is looked up in a table that gives the command kind and the shape of its arguments. The
 * shape decides how the rest of the line is read and whether leftover words are an error. Parsing
 * stops at the first bad line with a message, and a final check requires every "dialog open" to be
 * closed.
 */
#include <host/headless_script.h>

#include <cstdlib>
#include <map>

namespace {

bool ReadNumber(const std::string& word, int& number)
{
    // At most nine characters, so atoi cannot overflow an int: the largest value accepted is
    // 999999999. One leading minus is allowed, a plus sign is not, and "-" alone is rejected.
    if (word.empty() || word.size() > 9)
        return false;
    std::size_t start = word[0] == '-' ? 1 : 0;
    if (start == word.size())
        return false;
    for (std::size_t i = start; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9')
            return false;
    number = std::atoi(word.c_str());
    return true;
}

// The first word of `text` (after blanks) and what follows it after one blank.
std::string NextWord(std::string& text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) {
        text.clear();
        return {};
    }
    const std::size_t end = text.find_first_of(" \t", start);
    std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Only the one blank after the word is dropped, so "type 3  hi" leaves " hi" to be typed, with
    // its second blank kept.
    text = end == std::string::npos ? std::string() : text.substr(end + 1);
    return word;
}

struct Verb {
    ScriptCommand::Kind kind;
    // Bare takes nothing, Number one number, NumberAndText a number and the trimmed rest,
    // NumberAndRest a number and the rest as written, Text the trimmed rest, and Word a single
    // answer word.
    enum Shape { Bare, Number, NumberAndText, NumberAndRest, Text, Word } shape;
};

const std::map<std::string, Verb>& Verbs()
{
    using K = ScriptCommand::Kind;
    static const std::map<std::string, Verb> verbs = {
        { "tab", { K::Tab, Verb::Number } },
        { "type", { K::Type, Verb::NumberAndRest } },
        { "click", { K::Click, Verb::Number } },
        { "choose", { K::Choose, Verb::NumberAndText } },
        { "leave", { K::Leave, Verb::Bare } },
        { "apply", { K::Apply, Verb::Bare } },
        { "ok", { K::Ok, Verb::Bare } },
        { "cancel", { K::Cancel, Verb::Bare } },
        { "answer", { K::Answer, Verb::Word } },
        { "dialog", { K::Dialog, Verb::Word } },
        { "show", { K::Show, Verb::Number } },
        { "render", { K::Render, Verb::Text } },
        { "file", { K::File, Verb::Text } },
        { "row", { K::Row, Verb::NumberAndText } },
    };
    return verbs;
}

} // namespace

int AnswerFromWord(const std::string& word)
{
    static const std::map<std::string, int> answers = { { "ok", 1 }, { "cancel", 2 }, { "abort", 3 },
        { "retry", 4 }, { "ignore", 5 }, { "yes", 6 }, { "no", 7 } };
    const auto found = answers.find(word);
    return found != answers.end() ? found->second : 0;
}

std::optional<std::vector<ScriptCommand>> ParseScript(
    const std::vector<std::string>& lines, const std::string& sourceName, std::string& error)
{
    std::vector<ScriptCommand> commands;
    int openDialogLine = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string rest = lines[i];
        // Drops the carriage return that a CRLF file leaves at the end of each line.
        if (!rest.empty() && rest.back() == '\r')
            rest.pop_back();
        const std::string where = sourceName + ":" + std::to_string(i + 1) + ": ";
        const std::string verbWord = NextWord(rest);
        // Blank lines and lines whose first word starts with # are skipped; blanks before the # do
        // not matter.
        if (verbWord.empty() || verbWord[0] == '#')
            continue;
        const auto verb = Verbs().find(verbWord);
        if (verb == Verbs().end()) {
            error = where + "unknown action \"" + verbWord + "\"";
            return std::nullopt;
        }
        ScriptCommand command;
        command.kind = verb->second.kind;
        command.line = static_cast<int>(i + 1);
        command.source = lines[i];
        switch (verb->second.shape) {
        case Verb::Bare:
            break;
        case Verb::Number:
        case Verb::NumberAndText:
        case Verb::NumberAndRest: {
            const std::string number = NextWord(rest);
            if (!ReadNumber(number, command.control)) {
                error = where + verbWord + " needs a number, not \"" + number + "\"";
                return std::nullopt;
            }
            if (verb->second.shape == Verb::NumberAndText) {
                command.text = rest.substr(std::min(rest.size(), rest.find_first_not_of(" \t")));
                if (command.text.empty()) {
                    error = where + verbWord + " needs an entry";
                    return std::nullopt;
                }
            } else if (verb->second.shape == Verb::NumberAndRest) {
                command.text = rest; // typed exactly as written, blanks included
            }
            break;
        }
        case Verb::Text:
            command.text = rest.substr(std::min(rest.size(), rest.find_first_not_of(" \t")));
            if (command.text.empty()) {
                error = where + verbWord + " needs a file name";
                return std::nullopt;
            }
            break;
        case Verb::Word: {
            const std::string word = NextWord(rest);
            // "open" and "end" turn "dialog" into kinds of their own. Any other word must be an
            // answer word, and only "dialog" also accepts a number, so "dialog 12" gives control
            // 12 while "answer 12" is an error.
            if (command.kind == ScriptCommand::Kind::Dialog && (word == "open" || word == "end")) {
                command.kind
                    = word == "open" ? ScriptCommand::Kind::DialogOpen : ScriptCommand::Kind::DialogEnd;
                command.text = word;
                break;
            }
            command.text = word;
            command.control = AnswerFromWord(word);
            if (command.control == 0
                && !(command.kind == ScriptCommand::Kind::Dialog && ReadNumber(word, command.control))) {
                error = where + verbWord + " needs ok, cancel, abort, retry, ignore, yes or no"
                    + (command.kind == ScriptCommand::Kind::Dialog ? ", a number, open or end" : "");
                return std::nullopt;
            }
            break;
        }
        }
        // Shapes that take the rest of the line are exempt; the others fail on any leftover word,
        // as in "click 5 6".
        if (verb->second.shape != Verb::NumberAndRest && verb->second.shape != Verb::NumberAndText
            && verb->second.shape != Verb::Text && !NextWord(rest).empty()) {
            error = where + "too many words for " + verbWord;
            return std::nullopt;
        }
        if (command.kind == ScriptCommand::Kind::DialogOpen) {
            // Only one box at a time: a second open before the end is rejected, which lets
            // RunActions take the first "dialog end" that follows as the match.
            if (openDialogLine != 0) {
                error = where + "a dialog box is already open for the actions since line "
                    + std::to_string(openDialogLine);
                return std::nullopt;
            }
            openDialogLine = command.line;
        } else if (command.kind == ScriptCommand::Kind::DialogEnd) {
            if (openDialogLine == 0) {
                error = where + "\"dialog end\" without \"dialog open\"";
                return std::nullopt;
            }
            openDialogLine = 0;
        }
        commands.push_back(std::move(command));
    }
    // The message points at the unclosed open line, not at the end of the script.
    if (openDialogLine != 0) {
        error
            = sourceName + ":" + std::to_string(openDialogLine) + ": \"dialog open\" without \"dialog end\"";
        return std::nullopt;
    }
    return commands;
}
