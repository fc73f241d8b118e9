// The RQ601Lumen pages (controller RQ-CPU601 with a Lumen operator panel, 128K and 64K): the
// variant table, the page layout shared by both plug-ins and their resources (page templates in
// English, German and French, string table, icons).
#pragma once

#include <targetpages/rq601/controller_page.h>

#include <targetpages/plugin_variants.h>

#include <platform/ui/resources.h>

// The layout of one RQ601Lumen plug-in (its row's layout index picks it).
struct LumenVariant {
    const PluginVariant& plugin; // the plug-in file, its template id and target XML file
    const char* germanInterruptGroup;
    const char* frenchInterruptGroup;
    short frenchHeight; // dialog units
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

// The page templates of the variant, by language (1031, 1033, 1036).
const DialogTemplate& LumenPageTemplate(const LumenVariant& variant, LANGID language);
// Registers the variant's templates, the string table and the icons as the module's resources.
void RegisterLumenPageResources(HINSTANCE module, const LumenVariant& variant);
