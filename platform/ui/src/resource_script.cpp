// Reads resource scripts (see resource_script.h): one statement per line, each checked as it is
// read, so that the first fault is reported with its line.
#include <platform/ui/resource_script.h>

#include "platform_style_symbols.h"

#include <platform/base.h>
#include <platform/quoted_text.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

namespace {

// The ids every module may name without declaring them.
#define STANDARD_ID(name)                                                                                    \
    {                                                                                                        \
#name, name                                                                                          \
    }
// Looked up only after the module's symbols, so a module symbol of the same name wins.
const ResourceSymbol kStandardIds[] = { STANDARD_ID(IDOK), STANDARD_ID(IDCANCEL), STANDARD_ID(IDABORT),
    STANDARD_ID(IDRETRY), STANDARD_ID(IDIGNORE), STANDARD_ID(IDYES), STANDARD_ID(IDNO), STANDARD_ID(IDCLOSE),
    STANDARD_ID(IDC_STATIC) };
#undef STANDARD_ID

// The names LANGUAGE accepts; a number is accepted as well.
const ResourceSymbol kLanguages[] = { { "Neutral", MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL) },
    { "English", MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT) },
    { "German", MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT) },
    { "French", MAKELANGID(LANG_FRENCH, SUBLANG_DEFAULT) },
    { "Russian", MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT) } };

// The classes a dialog can make controls of; a template keeps the canonical spelling.
const char* const kControlClasses[]
    = { WC_BUTTONA, WC_EDITA, WC_STATICA, WC_COMBOBOXA, WC_LISTBOXA, WC_LISTVIEWA, PROGRESS_CLASSA,
          STATUSCLASSNAMEA, WC_IPADDRESSA, ANIMATE_CLASSA, DATETIMEPICK_CLASSA, WC_TABCONTROLA };

// Carries the line it concerns; ParseResourceScript turns it into "file:line: message".
struct ScriptFault : std::runtime_error {
    int line;
    ScriptFault(int at, const std::string& what)
        : std::runtime_error(what)
        , line(at)
    {
    }
};

// Word is any run without blanks, quotes, '|' or "//"; Text is a quoted string; Bar is a single
// '|'.
enum class TokenKind { Word, Text, Bar };

struct Token {
    TokenKind kind;
    std::string value;
};

// Checks only byte structure: the lead byte gives the count of continuation bytes, each of which
// must be 10xxxxxx. For example, C3 A9 passes with one continuation byte, while a lone C3 at the
// end fails because its follower is missing.
bool ValidUtf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int follow = c < 0x80 ? 0
            : (c >> 5) == 0x6       ? 1
            : (c >> 4) == 0xE       ? 2
            : (c >> 3) == 0x1E      ? 3
                                    : -1;
        if (follow < 0 || i + static_cast<std::size_t>(follow) >= s.size())
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

// For example, STYLE WS_CHILD|WS_VISIBLE // note gives Word, Word, Bar and Word. A "//" ends the
// line even in the middle of a word.
std::vector<Token> Tokenize(std::string_view line, int lineNumber)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (line.substr(i, 2) == "//") {
            break;
        } else if (c == '|') {
            tokens.push_back({ TokenKind::Bar, "|" });
            ++i;
        } else if (c == '"') {
            QuotedText quoted = ReadQuotedText(line, i);
            if (!quoted.error.empty())
                throw ScriptFault(lineNumber, quoted.error);
            // Templates and tables keep C strings: a NUL would cut the text short unseen.
            if (quoted.text.find('\0') != std::string::npos)
                throw ScriptFault(lineNumber, "string holds \\x00");
            if (!ValidUtf8(quoted.text))
                throw ScriptFault(lineNumber, "string is not UTF-8");
            tokens.push_back({ TokenKind::Text, std::move(quoted.text) });
            i = quoted.end;
        } else {
            const std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"'
                && line[i] != '|' && line.substr(i, 2) != "//")
                ++i;
            tokens.push_back({ TokenKind::Word, std::string(line.substr(start, i - start)) });
        }
    }
    return tokens;
}

const ResourceSymbol* FindSymbol(std::span<const ResourceSymbol> symbols, const std::string& name)
{
    for (const ResourceSymbol& s : symbols)
        if (name == s.name)
            return &s;
    return nullptr;
}

bool SameName(const ResourceName& a, const ResourceName& b)
{
    // A numeric name never equals a text name. Texts compare case-insensitively, so "About" and
    // "ABOUT" name the same dialog.
    if (a.text.empty() != b.text.empty())
        return false;
    return a.text.empty() ? a.id == b.id : strcasecmp(a.text.c_str(), b.text.c_str()) == 0;
}

std::string Describe(const ResourceName& name)
{
    return name.text.empty() ? std::to_string(name.id) : "\"" + name.text + "\"";
}

} // namespace

// One pass over the lines; `tokens_` and `at_` are the statement being read.
class ResourceScriptParser {
public:
    ResourceScriptParser(std::span<const ResourceSymbol> moduleSymbols, ResourceScript& script)
        : symbols_(moduleSymbols)
        , script_(script)
    {
    }

    // Lines are split on '\n', while '\r' is dropped by Tokenize. Blank and comment-only lines are
    // skipped. A block still open at the end is reported at the line that opened it.
    void Read(std::string_view text)
    {
        int lineNumber = 0;
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            const std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            line_ = ++lineNumber;
            tokens_ = Tokenize(line, line_);
            at_ = 0;
            if (!tokens_.empty())
                Statement();
        }
        if (block_ != Block::None)
            throw ScriptFault(blockLine_, "block has no END");
    }

private:
    enum class Block { None, DialogHeader, DialogBody, StringHeader, StringBody };

    // Every fault raised while reading carries the current line.
    [[noreturn]] void Fail(const std::string& what) const { throw ScriptFault(line_, what); }

    bool AtEnd() const { return at_ >= tokens_.size(); }

    const Token& Next(const char* what)
    {
        if (AtEnd())
            Fail(std::string("missing ") + what);
        return tokens_[at_++];
    }

    std::string Word(const char* what)
    {
        const Token& t = Next(what);
        if (t.kind != TokenKind::Word)
            Fail(std::string("expected ") + what + ", found "
                + (t.kind == TokenKind::Bar ? "'|'" : "a string"));
        return t.value;
    }

    std::string Text(const char* what)
    {
        const Token& t = Next(what);
        if (t.kind != TokenKind::Text)
            Fail(std::string("expected ") + what + " in quotes, found '" + t.value + "'");
        return t.value;
    }

    void EndOfStatement()
    {
        if (!AtEnd())
            Fail("unexpected '" + tokens_[at_].value + "' at end of line");
    }

    // A word starting with a digit or '-' counts as a number, so "1abc" fails in Number instead of
    // being looked up as a symbol.
    bool IsNumber(const std::string& word) const
    {
        return !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-');
    }

    long Number(const std::string& word, long low, long high, const char* what)
    {
        // Hex needs a 0x prefix and takes no sign; decimals may be negative. For example, "0x10"
        // gives 16, while "0x" alone is read as decimal and fails at the 'x'.
        const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
        const char* digits = word.c_str() + (hex ? 2 : 0);
        if (*digits == '\0' || (hex && *digits == '-'))
            Fail("bad number '" + word + "'");
        char* end = nullptr;
        // Cleared because strtoll sets errno only on overflow.
        errno = 0;
        const long long value = std::strtoll(digits, &end, hex ? 16 : 10);
        if (*end != '\0' || errno == ERANGE || (!hex && std::isspace(static_cast<unsigned char>(*digits))))
            Fail("bad number '" + word + "'");
        if (value < low || value > high)
            Fail(std::string(what) + " " + word + " out of range " + std::to_string(low) + " to "
                + std::to_string(high));
        return static_cast<long>(value);
    }

    long Id(long low, long high)
    {
        // Either a number, or a symbol from the module's table and then the standard ids; the
        // range applies in both cases.
        const std::string word = Word("id");
        if (IsNumber(word))
            return Number(word, low, high, "id");
        const ResourceSymbol* s = FindSymbol(symbols_, word);
        if (s == nullptr)
            s = FindSymbol(kStandardIds, word);
        if (s == nullptr)
            Fail("unknown id '" + word + "'");
        if (s->value < low || s->value > high)
            Fail("id " + word + " out of range");
        return s->value;
    }

    // A coordinate or size must fit a signed 16-bit value.
    short Coordinate(const char* what) { return static_cast<short>(Number(Word(what), -32768, 32767, what)); }

    // NAME | NAME | 0x10 ..., up to the end of the line or the word `stopAt`.
    DWORD Flags(const char* stopAt = nullptr)
    {
        DWORD flags = 0;
        for (;;) {
            const std::string word = Word("flag");
            if (IsNumber(word)) {
                flags |= static_cast<DWORD>(Number(word, 0, 0xFFFFFFFFL, "flag"));
            } else {
                const ResourceSymbol* s = FindSymbol(platform_style_symbols, word);
                if (s == nullptr)
                    Fail("unknown flag '" + word + "'");
                flags |= static_cast<DWORD>(s->value);
            }
            // Stops before stopAt without consuming it; Control skips that word itself.
            if (AtEnd() || (stopAt != nullptr && tokens_[at_].value == stopAt))
                return flags;
            if (tokens_[at_].kind != TokenKind::Bar)
                Fail("expected '|' between flags, found '" + tokens_[at_].value + "'");
            ++at_;
        }
    }

    // Stores the text in the script, since templates and tables keep only the returned char
    // pointer.
    const char* Keep(std::string text)
    {
        script_.texts_.push_back(std::move(text));
        return script_.texts_.back().c_str();
    }

    void Statement()
    {
        const std::string keyword = Word("keyword");
        // Dispatches by block state; Fail never returns, so no case falls through.
        switch (block_) {
        case Block::None:
            if (keyword == "LANGUAGE")
                return Language();
            if (keyword == "DIALOG")
                return DialogStart();
            if (keyword == "STRINGTABLE") {
                EndOfStatement();
                return Open(Block::StringHeader);
            }
            Fail("expected LANGUAGE, DIALOG or STRINGTABLE, found '" + keyword + "'");
        case Block::DialogHeader:
            return DialogAttribute(keyword);
        case Block::DialogBody:
            if (keyword == "END") {
                EndOfStatement();
                block_ = Block::None;
                return;
            }
            if (keyword != "CONTROL")
                Fail("expected CONTROL or END, found '" + keyword + "'");
            return Control();
        case Block::StringHeader:
            if (keyword != "BEGIN")
                Fail("expected BEGIN, found '" + keyword + "'");
            EndOfStatement();
            block_ = Block::StringBody;
            return;
        case Block::StringBody:
            if (keyword == "END") {
                EndOfStatement();
                block_ = Block::None;
                return;
            }
            // Steps back so that StringEntry reads the first word again as the id.
            --at_;
            return StringEntry();
        }
    }

    void Open(Block block)
    {
        block_ = block;
        // Remembered for the "block has no END" fault.
        blockLine_ = line_;
    }

    // One language, or several that share the blocks below (one template, one text each).
    void Language()
    {
        // Replaces the current set, and Word requires at least one entry. Before any LANGUAGE
        // statement, languages_ holds only 0.
        languages_.clear();
        do {
            const std::string word = Word("language");
            const ResourceSymbol* s = FindSymbol(kLanguages, word);
            if (s == nullptr && !IsNumber(word))
                Fail("unknown language '" + word + "'");
            languages_.push_back(
                static_cast<LANGID>(s != nullptr ? s->value : Number(word, 0, 0xFFFF, "language")));
        } while (!AtEnd());
    }

    void DialogStart()
    {
        ResourceName name;
        if (!AtEnd() && tokens_[at_].kind == TokenKind::Text)
            name = ResourceName(Text("dialog name").c_str());
        else
            name = ResourceName(static_cast<int>(Id(0, 0xFFFF)));
        // Duplicates are checked against every current language before anything is added. All
        // languages then share the one template.
        for (const DialogResource& d : script_.dialogs_)
            for (LANGID language : languages_)
                if (d.language == language && SameName(d.name, name))
                    Fail("duplicate dialog " + Describe(name) + " in language " + std::to_string(language));
        DialogTemplate& t = script_.templates_.emplace_back();
        t.x = Coordinate("x");
        t.y = Coordinate("y");
        t.cx = Coordinate("width");
        t.cy = Coordinate("height");
        EndOfStatement();
        for (LANGID language : languages_)
            script_.dialogs_.push_back({ name, language, &t });
        // Cleared per dialog, so each header attribute may appear once in each dialog.
        seen_.clear();
        Open(Block::DialogHeader);
    }

    void DialogAttribute(const std::string& keyword)
    {
        DialogTemplate& t = script_.templates_.back();
        if (keyword == "BEGIN") {
            EndOfStatement();
            block_ = Block::DialogBody;
            return;
        }
        if (keyword != "STYLE" && keyword != "EXSTYLE" && keyword != "CAPTION" && keyword != "FONT")
            Fail("expected STYLE, EXSTYLE, CAPTION, FONT or BEGIN, found '" + keyword + "'");
        if (!seen_.insert(keyword).second)
            Fail(keyword + " given twice");
        if (keyword == "STYLE")
            t.style = Flags();
        else if (keyword == "EXSTYLE")
            t.exStyle = Flags();
        else if (keyword == "CAPTION")
            t.caption = Keep(Text("caption"));
        else {
            // FONT takes its size first, then the name in quotes.
            t.fontPoints = static_cast<WORD>(Number(Word("font size"), 1, 0xFFFF, "font size"));
            t.fontName = Keep(Text("font name"));
        }
        EndOfStatement();
    }

    void Control()
    {
        DialogItemTemplate item;
        const std::string className = Word("control class");
        item.className = nullptr;
        for (const char* known : kControlClasses)
            if (strcasecmp(known, className.c_str()) == 0)
                item.className = known;
        if (item.className == nullptr)
            Fail("unknown control class '" + className + "'");
        item.text = Keep(Text("control text"));
        item.id = static_cast<int>(Id(-32768, 0xFFFF));
        item.x = Coordinate("x");
        item.y = Coordinate("y");
        item.cx = Coordinate("width");
        item.cy = Coordinate("height");
        item.style = Flags("EXSTYLE");
        if (!AtEnd()) {
            // Only EXSTYLE can be left here, since Flags stopped on it, so it is skipped.
            ++at_;
            item.exStyle = Flags();
        }
        EndOfStatement();
        script_.templates_.back().items.push_back(item);
    }

    void StringEntry()
    {
        const UINT id = static_cast<UINT>(Id(0, 0xFFFF));
        const char* text = Keep(Text("string"));
        EndOfStatement();
        // Every current language shares the same kept text pointer.
        for (LANGID language : languages_)
            AddString(language, id, text);
    }

    void AddString(LANGID language, UINT id, const char* text)
    {
        // A language's table is made with its first string; a repeated id within one language
        // fails.
        auto table = std::find_if(script_.stringTables_.begin(), script_.stringTables_.end(),
            [&](const StringTableResource& t) { return t.language == language; });
        if (table == script_.stringTables_.end())
            table = script_.stringTables_.insert(
                script_.stringTables_.end(), StringTableResource{ language, {} });
        for (const StringResource& s : table->strings)
            if (s.id == id)
                Fail("duplicate string " + std::to_string(id) + " in language " + std::to_string(language));
        table->strings.push_back({ id, text });
    }

    std::span<const ResourceSymbol> symbols_;
    ResourceScript& script_;
    std::vector<Token> tokens_;
    std::size_t at_ = 0;
    int line_ = 0;
    Block block_ = Block::None;
    int blockLine_ = 0;
    std::vector<LANGID> languages_{ 0 };
    std::set<std::string> seen_;
};

const DialogTemplate* ResourceScript::Dialog(const ResourceName& name, LANGID language) const
{
    // Needs an exact language match and returns the first one.
    for (const DialogResource& d : dialogs_)
        if (d.language == language && SameName(d.name, name))
            return d.dialog;
    return nullptr;
}

const char* ResourceScript::String(UINT id, LANGID language) const
{
    for (const StringTableResource& table : stringTables_)
        if (table.language == language)
            for (const StringResource& s : table.strings)
                if (s.id == id)
                    return s.text;
    return nullptr;
}

ModuleResources ResourceScript::Resources() const
{
    // The copied entries still point into this script, so the script must outlive them.
    ModuleResources r;
    r.dialogs = dialogs_;
    r.stringTables = stringTables_;
    return r;
}

ResourceScriptResult ParseResourceScript(
    std::string_view text, std::string_view fileName, std::span<const ResourceSymbol> moduleSymbols)
{
    auto script = std::make_unique<ResourceScript>();
    try {
        ResourceScriptParser(moduleSymbols, *script).Read(text);
    } catch (const ScriptFault& fault) {
        // A fault yields a null script and a message of the form "file:line: what".
        return { nullptr, std::string(fileName) + ":" + std::to_string(fault.line) + ": " + fault.what() };
    }
    return { std::move(script), {} };
}

const ResourceScript& EmbeddedResourceScript(
    const EmbeddedFile& file, const char* fileName, std::span<const ResourceSymbol> moduleSymbols)
{
    static std::mutex lock;
    // Kept for ever: registered templates point into the scripts.
    static auto* parsed = new std::map<const unsigned char*, std::unique_ptr<ResourceScript>>;
    std::lock_guard guard(lock);
    // Cached by data pointer, so later calls for the same file return the first parse whatever
    // symbols they pass. A parse fault prints the message and aborts.
    std::unique_ptr<ResourceScript>& slot = (*parsed)[file.data];
    if (slot == nullptr) {
        ResourceScriptResult result = ParseResourceScript(
            std::string_view(reinterpret_cast<const char*>(file.data), file.size), fileName, moduleSymbols);
        if (result.script == nullptr) {
            std::fprintf(stderr, "%s\n", result.error.c_str());
            std::abort();
        }
        slot = std::move(result.script);
    }
    return *slot;
}
