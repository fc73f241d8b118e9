// Command-line splitting with the run-time library's rules, and finding a program's file.
#include <platform/base.h>
#include <platform/modules.h>
#include <platform/process.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Quotes only toggle grouping and are dropped; backslashes are copied as they are. The word stops
// at the first unquoted blank and leaves pos on it, so "C:\My Prog\x.exe" -a gives C:\My
// Prog\x.exe.
std::string ProgramWord(std::string_view text, std::size_t& pos)
{
    std::string word;
    bool quoted = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && IsBlank(c))
            break;
        word += c;
    }
    return word;
}

// Counts each run of backslashes, then decides by what follows. For a\\\"b the three backslashes
// before the quote give one backslash and a literal quote, a\"b. For \\"x y" the two give one
// backslash and the quote opens a group, \x y.
std::string ArgumentWord(std::string_view text, std::size_t& pos)
{
    std::string word;
    bool quoted = false;
    while (pos < text.size()) {
        std::size_t backslashes = 0;
        while (pos < text.size() && text[pos] == '\\') {
            ++backslashes;
            ++pos;
        }
        if (pos < text.size() && text[pos] == '"') {
            word.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1) {
                word += '"';
                ++pos;
            } else if (quoted && pos + 1 < text.size() && text[pos + 1] == '"') {
                word += '"';
                pos += 2;
            } else {
                quoted = !quoted;
                ++pos;
            }
            continue;
        }
        // Backslashes not followed by a quote are kept in full, so a path ending in a backslash
        // keeps it.
        word.append(backslashes, '\\');
        if (pos >= text.size() || (!quoted && IsBlank(text[pos])))
            break;
        word += text[pos++];
    }
    return word;
}

bool EndsWithExe(std::string_view name)
{
    // Requires more than four characters so a bare ".exe" is never stripped to an empty name.
    return name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".exe");
}

bool IsProgramFile(const std::string& path)
{
    struct stat st { };
    // Only a regular file the caller may execute counts, so a directory with the right name is
    // passed over.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> FindIn(const std::string& folder, std::string_view name)
{
    // An empty folder means the name is used as given, which is how names containing a slash are
    // checked.
    const std::string base = folder.empty() ? std::string() : folder + "/";
    if (std::string path = base + std::string(name); IsProgramFile(path))
        return path;
    if (EndsWithExe(name)) {
        if (std::string path = base + std::string(name.substr(0, name.size() - 4)); IsProgramFile(path))
            return path;
    }
    return std::nullopt;
}

} // namespace

// Blanks between words are skipped, and a blank or empty line gives no words. Only the first word
// follows the program rule, and only with firstIsProgram. A quoted empty argument "" still yields
// an empty word.
std::vector<std::string> SplitCommandLine(std::string_view commandLine, bool firstIsProgram)
{
    std::vector<std::string> words;
    std::size_t pos = 0;
    for (;;) {
        while (pos < commandLine.size() && IsBlank(commandLine[pos]))
            ++pos;
        if (pos >= commandLine.size())
            break;
        words.push_back(
            firstIsProgram && words.empty() ? ProgramWord(commandLine, pos) : ArgumentWord(commandLine, pos));
    }
    return words;
}

std::optional<std::string> FindProgram(std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string_view::npos)
        return FindIn("", name);
    // The calling program's own folder is searched before any PATH entry.
    const std::string self = ModulePath(nullptr);
    if (const std::size_t slash = self.rfind('/'); slash != std::string::npos) {
        if (auto found = FindIn(self.substr(0, slash), name))
            return found;
    }
    const char* path = std::getenv("PATH");
    // This fixed folder list is used only when PATH is not set at all.
    const std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The <= bound makes a trailing colon yield one last empty entry. Empty entries mean the
    // current folder, so "/bin:" checks /bin and then ".".
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder(folders.substr(start, end - start));
        if (auto found = FindIn(folder.empty() ? "." : folder, name))
            return found;
        start = end + 1;
    }
    return std::nullopt;
}
