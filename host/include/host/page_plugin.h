// Loading a target-page plug-in (.so) and asking it for its page, as the programming system
// does: dlopen, the "GetPropertySheet" export, and a PROPSHEETPAGEA the host prepared.
#pragma once

#include <targetpages/host_record.h>
#include <targetpages/page_export.h>

#include <platform/ui/propsheet.h>

#include <optional>
#include <string>

struct LoadedPlugin {
    std::string path;
    HINSTANCE module = nullptr;
    GetPropertySheetFunction getPropertySheet = nullptr;
};

// Loads the plug-in and finds its export. nullopt with a message for a missing or unloadable
// file and for a library that is no target page. The library stays loaded for the process.
std::optional<LoadedPlugin> LoadPagePlugin(const std::string& path, std::string& error);

// The page description the host prepares (size, flags, instance, the record as lParam) and the
// plug-in completes. nullopt with a message when the plug-in left out its template, title or
// procedure.
std::optional<PROPSHEETPAGEA> AskPluginForPage(
    const LoadedPlugin& plugin, TargetPageHostData* record, std::string& error);
