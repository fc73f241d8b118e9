// The RQ601 pages of the controllers without an operator panel (RQ-CPU601 64K and 128K): the
// variant table, the page layout both plug-ins share and their resources (res/panelless.rc: one
// page template each in English, German and French, the old-project string; the lightning icon). The page
// logic itself is ControllerPage's; the Lumen panel's pages are in lumen_page.h.
#pragma once

#include <targetpages/rq601/controller_page.h>

#include <targetpages/plugin_variants.h>

#include <platform/ui/resources.h>

// The layout of one RQ601 plug-in without a panel (its row's layout index picks it).
struct PanelLessVariant {
    const PluginVariant& plugin; // the plug-in file, its template id and target XML file
    bool initCommonControls;
};

extern const PanelLessVariant PanelLess64Variant;
extern const PanelLessVariant PanelLess128Variant;
// The layout of a PageFamily::Rq601PanelLess row.
const PanelLessVariant& PanelLessVariantOf(const PluginVariant& plugin);

inline constexpr std::array<int, InterruptInputCount> PanelLessInterruptLists{ 1005, 1006, 1007, 1008 };
inline constexpr std::array<int, InterruptInputCount> PanelLessLightningFrames{ 1009, 1010, 1011, 1012 };
inline constexpr int PanelLessCanBaudRateList = 1014;
inline constexpr int PanelLessNodeIdEdit = 1015;
inline constexpr int PanelLessLightningIcon = 108;
// Entries 0 to 9; a shorter table is an older project's.
inline constexpr DWORD PanelLessTableEntries = 10;

ControllerPageLayout PanelLessPageLayout(const PanelLessVariant& variant);

// The page template of a language (1031, 1033, 1036; others get the English one). Both variants
// show the same template under their own dialog id.
const DialogTemplate& PanelLessPageTemplate(LANGID language);
// Registers the variant's templates, the string table and the icon as the module's resources.
void RegisterPanelLessPageResources(HINSTANCE module, const PanelLessVariant& variant);
