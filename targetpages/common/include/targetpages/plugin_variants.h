// Which target-page plug-in a module is: every deliverable plug-in file with its page family, its
// page template, the target XML file its page reads and which of the family's layouts it takes.
// Plug-ins that differ only by these facts are one family's code; the one plug-in entry
// (plugin_entry.cpp) finds its row by its own file name. Not for a page's controls or entries.
#pragma once

#include <targetpages/page_export.h>

#include <platform/types.h>

#include <span>
#include <string_view>

enum class PageFamily { Rq702, Lm5r, Vdp38, Fieldbus, Ravel, Rq601Lumen, Rq601PanelLess };

struct PluginVariant {
    const char* moduleFileName; // the plug-in's file as the system names it: "RQ702Dlg.dll"
    PageFamily family;
    int dialogId; // the page's template among the plug-in's resources
    const char* targetXmlName; // read one folder above the plug-in; "" for a page without one
    int layout; // which of the family's layouts (0 in a family of one plug-in)
};

inline constexpr PluginVariant PluginVariantTable[] = {
    { "RQ702Dlg.dll", PageFamily::Rq702, 105, "RQ-CPU702.XML", 0 },
    { "RQ702LumenDlg.dll", PageFamily::Rq702, 105, "RQ-CPU702.XML", 1 },
    { "LM5R_300Dlg.dll", PageFamily::Lm5r, 101, "", 0 },
    { "VDP38Dlg.dll", PageFamily::Vdp38, 101, "", 0 },
    { "LM5EXT.dll", PageFamily::Fieldbus, 104, "", 0 },
    { "RavelExt.dll", PageFamily::Ravel, 101, "", 0 },
    { "RQ601LumenDlgInt.dll", PageFamily::Rq601Lumen, 101, "RQ-CPU601_128K_LUMEN.XML", 0 },
    { "RQ601Lumen64DlgInt.dll", PageFamily::Rq601Lumen, 103, "RQ-CPU601_64K_LUMEN.XML", 1 },
    { "RQ601_64DlgInt.dll", PageFamily::Rq601PanelLess, 101, "RQ-CPU601_64K.XML", 0 },
    { "RQ601_128DlgInt.dll", PageFamily::Rq601PanelLess, 105, "RQ-CPU601_128K.XML", 1 },
};

// The row of a file name as the table spells it; a name the table lacks does not compile.
consteval const PluginVariant& PluginVariantNamed(std::string_view moduleFileName)
{
    for (const PluginVariant& variant : PluginVariantTable)
        if (std::string_view(variant.moduleFileName) == moduleFileName)
            return variant;
    throw "no such plug-in";
}

// Whether a module's file (a path, "X.so" standing for "X.dll") is the row's file, in any case.
bool IsPluginFile(std::string_view modulePath, const PluginVariant& variant);
// The row of `family` for a module's file; the family's first row for a file a user renamed.
const PluginVariant& PluginVariantOf(PageFamily family, std::string_view modulePath);

// What a family gives the one plug-in entry; each plug-in links exactly one family's definition.
struct TargetPageFamily {
    PageFamily family;
    // On loading, so that the host finds the templates before it asks for the page.
    void (*load)(HINSTANCE module, const PluginVariant& variant);
    // The page the plug-in hands out from GetPropertySheet.
    TargetPageDescription (*open)(const PluginVariant& variant);
};
extern const TargetPageFamily ThisPluginFamily;
