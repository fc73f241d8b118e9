/*
 * Finds the plug-in a parameter file asks for: the first comment line whose text after '#' starts
 * with "plug-in:" gives a name. That name is taken only as a bare file name ending in .so and is
 * joined to the host's folder. On each failure a message is left in error and no path is returned.
 */
#include <host/named_plugin.h>

#include <fstream>
#include <iterator>
#include <string_view>

namespace {

constexpr std::string_view Blanks = " \t\r";

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    // Both ends are cut at space, tab and carriage return; e.g. "  a.so\r" gives "a.so", and
    // all-blank text gives an empty view.
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

bool IsPlainPluginName(std::string_view name)
{
    // Refuses any slash or backslash, a leading dot and ".so" alone, so the joined path names a
    // file directly in hostFolder.
    return name.size() > 3 && name.ends_with(".so") && name.front() != '.'
        && name.find_first_of("/\\") == std::string_view::npos;
}

} // namespace

std::string PluginNamedInParameters(const std::string& text)
{
    constexpr std::string_view Key = "plug-in:";
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = Trimmed(rest.substr(0, end));
        // The last line needs no line break: find gives npos there, and rest becomes empty, which
        // ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.starts_with('#'))
            continue;
        const std::string_view comment = Trimmed(line.substr(1));
        // The key match is case-sensitive and the first match wins; e.g. "#  plug-in:  a.so"
        // yields "a.so".
        if (comment.starts_with(Key))
            return std::string(Trimmed(comment.substr(Key.size())));
    }
    return {};
}

std::optional<std::string> NamedPluginPath(
    const std::string& paramsPath, const std::string& hostFolder, std::string& error)
{
    std::ifstream in(paramsPath, std::ios::binary);
    if (!in) {
        error = "cannot read the parameter file " + paramsPath;
        return std::nullopt;
    }
    const std::string text{ std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    const std::string name = PluginNamedInParameters(text);
    if (name.empty()) {
        error = "no --plugin given, and " + paramsPath + " names none in a line \"# plug-in: NAME.so\"";
        return std::nullopt;
    }
    if (!IsPlainPluginName(name)) {
        error = paramsPath + " names the plug-in \"" + name
            + "\": only a file name ending in .so is taken, from the host's own folder";
        return std::nullopt;
    }
    return hostFolder + "/" + name;
}
