/*
 * Matches a module's file name to a row of the variant table. IsPluginFile compares file stems
 * without regard to case, and accepts a ".so" or ".dll" file as the same plug-in. PluginVariantOf
 * falls back to the family's first row when nothing matches.
 */
#include <targetpages/plugin_variants.h>

#include <platform/base.h>

namespace {

std::string_view FileStem(std::string_view path)
{
    // Example: "C:\x\RQ702Dlg.dll" becomes "RQ702Dlg"; only the last extension is cut.
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    const std::size_t dot = path.find_last_of('.');
    return dot == std::string_view::npos ? path : path.substr(0, dot);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

} // namespace

bool IsPluginFile(std::string_view modulePath, const PluginVariant& variant)
{
    const std::size_t slash = modulePath.find_last_of("/\\");
    const std::string_view file = slash == std::string_view::npos ? modulePath : modulePath.substr(slash + 1);
    // Any other extension is refused before the stems are compared. Example: "rq702dlg.SO" matches
    // the row "RQ702Dlg.dll", but "RQ702Dlg.exe" does not.
    if (!EndsWithNoCase(file, ".so") && !EndsWithNoCase(file, ".dll"))
        return false;
    return EqualsNoCase(FileStem(file), FileStem(variant.moduleFileName));
}

const PluginVariant& PluginVariantOf(PageFamily family, std::string_view modulePath)
{
    const PluginVariant* first = nullptr;
    for (const PluginVariant& variant : PluginVariantTable) {
        if (variant.family != family)
            continue;
        if (IsPluginFile(modulePath, variant))
            return variant;
        if (first == nullptr)
            first = &variant;
    }
    // Every PageFamily value has at least one row in the table, so `first` is set here for any
    // family in it.
    return *first;
}
