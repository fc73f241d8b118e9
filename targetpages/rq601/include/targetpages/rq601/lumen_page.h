// The RQ601Lumen pages (controller RQ-CPU601 with a Lumen operator panel, 128K and 64K): the
// variant table, the page layout shared by both plug-ins and their resources (res/lumen.rc: page
// templates in English, German and French, the progress window, the string table; the icons).
#pragma once

#include <targetpages/rq601/controller_page.h>

#include <targetpages/plugin_variants.h>

#include <platform/ui/resource_script.h>
#include <platform/ui/resources.h>

// One RQ601Lumen plug-in (its row's layout index picks it); its page differs from the other's in
// the script only.
struct LumenVariant {
    const PluginVariant& plugin; // the plug-in file, its template id and target XML file
};

extern const LumenVariant Lumen128Variant;
extern const LumenVariant Lumen64Variant;
// The layout of a PageFamily::Rq601Lumen row.
const LumenVariant& LumenVariantOf(const PluginVariant& plugin);

// Controls of the page outside the Visualisation group.
inline constexpr int ToolboxButton = 1003;
inline constexpr std::array<int, InterruptInputCount> LumenInterruptLists{ 1022, 1023, 1024, 1025 };
inline constexpr std::array<int, InterruptInputCount> LumenLightningFrames{ 1028, 1029, 1030, 1031 };
inline constexpr int LumenCanBaudRateList = 1032;
inline constexpr int LumenNodeIdEdit = 1033;
inline constexpr int LightningIcon = 113;

ControllerPageLayout LumenPageLayout(const LumenVariant& variant);

// Both plug-ins' templates and strings; the download's progress window takes its template from here.
const ResourceScript& LumenResourceScript();
// The page templates of the variant, by language (1031, 1033, 1036; others get the English one).
const DialogTemplate& LumenPageTemplate(const LumenVariant& variant, LANGID language);
// Registers the variant's templates, the string table and the icons as the module's resources.
void RegisterLumenPageResources(HINSTANCE module, const LumenVariant& variant);
