/*
 * Describes the two panel-less plug-ins' controller page: variants chosen by plug-in layout, with
 * only the 128 variant initialising common controls, their table layout with interrupt entries
 * from 3, and one page template from the embedded panelless.rc script. Every dialog of that script
 * is registered under the variant's own dialog id, so both plug-ins serve the same page.
 */
#include <targetpages/rq601/panelless_page.h>

#include <platform/ui.h>
#include <platform/ui/resource_script.h>

#include "page_templates.h"
#include "rq601_page_embedded.h"
#include "rq601_resource_symbols.h"

const PanelLessVariant PanelLess64Variant{ PluginVariantNamed("RQ601_64DlgInt.dll"), false };
const PanelLessVariant PanelLess128Variant{ PluginVariantNamed("RQ601_128DlgInt.dll"), true };

const PanelLessVariant& PanelLessVariantOf(const PluginVariant& plugin)
{
    // Any layout other than the 128 variant's falls back to the 64 variant.
    return plugin.layout == PanelLess128Variant.plugin.layout ? PanelLess128Variant : PanelLess64Variant;
}

namespace {

// Both plug-ins' page, registered under each plug-in's own template id.
constexpr const char* PageName = "PAGE";

const ResourceScript& Script()
{
    return EmbeddedResourceScript(embedded_panelless_rc, "panelless.rc", rq601_resource_symbols);
}

} // namespace

ControllerPageLayout PanelLessPageLayout(const PanelLessVariant& variant)
{
    ControllerPageLayout layout;
    // Inputs start at entry 3, right after the three settings an older table already holds; mask,
    // CAN rate and node id follow at 7, 8 and 9.
    layout.firstInterruptEntry = 3;
    layout.interruptMaskEntry = 7;
    layout.canBaudRateEntry = 8;
    layout.nodeIdEntry = 9;
    // The older project's table ends after entry 2; one that stops between 3 and 9 lacks the
    // routing or inputs the page would write, so it is treated the same way.
    layout.currentTableEntries = PanelLessTableEntries;
    layout.interruptLists = PanelLessInterruptLists;
    layout.lightningFrames = PanelLessLightningFrames;
    layout.canBaudRateList = PanelLessCanBaudRateList;
    layout.nodeIdEdit = PanelLessNodeIdEdit;
    layout.lockedControls
        = { 1000, 1001, 1002, 1005, 1006, 1007, 1008, 1004, PanelLessCanBaudRateList, PanelLessNodeIdEdit };
    layout.eventFileName = variant.plugin.targetXmlName;
    layout.lightningIconIndex = 0; // the module's only icon, 108
    layout.oldProjectStringId = PanelLessOldProjectStringId;
    layout.initCommonControls = variant.initCommonControls;
    return layout;
}

const DialogTemplate& PanelLessPageTemplate(LANGID language)
{
    return *Script().Dialog(PageName, rq601_templates::TemplateLanguage(language));
}

void RegisterPanelLessPageResources(HINSTANCE module, const PanelLessVariant& variant)
{
    ModuleResources resources;
    for (const DialogResource& dialog : Script().Dialogs())
        resources.dialogs.push_back({ variant.plugin.dialogId, dialog.language, dialog.dialog });
    resources.stringTables = Script().StringTables();
    resources.icons = { { PanelLessLightningIcon, 0, embedded_lightning_svg } };
    RegisterModuleResources(module, resources);
}
