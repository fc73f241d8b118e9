/*
 * Loads a target-page plug-in as a shared library and looks up its property-sheet entry point. It
 * then asks that entry point to fill in a property sheet page whose lParam carries the host's
 * record. LoadPagePlugin must succeed first; AskPluginForPage then refuses a page that lacks a
 * template, a procedure or a title.
 */
#include <host/page_plugin.h>

#include <platform/modules.h>

#include <dlfcn.h>

#include <filesystem>

std::optional<LoadedPlugin> LoadPagePlugin(const std::string& path, std::string& error)
{
    std::error_code fsError;
    // Checked first, so a missing path gets a plain message instead of the loader's own text.
    if (!std::filesystem::is_regular_file(path, fsError)) {
        error = "cannot load the plug-in " + path + ": no such file";
        return std::nullopt;
    }
    // dlopen looks a name without "/" up on the library path; the user meant this file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW resolves all symbols at load, so unresolved ones fail here and not later;
    // RTLD_LOCAL keeps the plug-in's symbols from the libraries loaded after it.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        error = "cannot load the plug-in " + path + ": " + (why != nullptr ? why : "unknown reason");
        return std::nullopt;
    }
    void* entry = dlsym(library, GetPropertySheetExportName);
    if (entry == nullptr) {
        error = "the plug-in " + path + " has no entry point \"" + GetPropertySheetExportName
            + "\": it is not a target page";
        return std::nullopt;
    }
    LoadedPlugin plugin;
    plugin.path = path;
    plugin.getPropertySheet = reinterpret_cast<GetPropertySheetFunction>(entry);
    // The module holding the entry point serves as the instance handle for the page's and the
    // sheet's resources.
    plugin.module = ModuleOfAddress(entry);
    return plugin;
}

std::optional<PROPSHEETPAGEA> AskPluginForPage(
    const LoadedPlugin& plugin, TargetPageHostData* record, std::string& error)
{
    PROPSHEETPAGEA page;
    page.dwSize = PROPSHEETPAGEA_V2_SIZE;
    page.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    page.hInstance = plugin.module;
    page.lParam = reinterpret_cast<LPARAM>(record);
    plugin.getPropertySheet(&page);
    // Checked in this order, so only the first missing item is named.
    const char* missing = page.pResource == nullptr ? "dialog template"
        : page.pfnDlgProc == nullptr                ? "dialog procedure"
        : page.pszTitle == nullptr                  ? "title"
                                                    : nullptr;
    if (missing != nullptr) {
        error = "the plug-in " + plugin.path + " gave no " + missing + " for its page";
        return std::nullopt;
    }
    return page;
}
