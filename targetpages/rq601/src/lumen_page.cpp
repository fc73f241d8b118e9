/*
 * Describes the Lumen plug-ins' controller page: two variants told apart by their plug-in layout,
 * the ControllerPageLayout placing their settings in the parameter table, and the dialog template
 * and resources taken from the embedded lumen.rc script. Its lockedControls include the
 * visualisation group's controls, so an older project locks those too.
 */
#include <targetpages/rq601/lumen_page.h>
#include <targetpages/rq601/visualisation_group.h>

#include <platform/ui.h>

#include "page_templates.h"
#include "rq601_page_embedded.h"
#include "rq601_resource_symbols.h"

const LumenVariant Lumen128Variant{ PluginVariantNamed("RQ601LumenDlgInt.dll") };
const LumenVariant Lumen64Variant{ PluginVariantNamed("RQ601Lumen64DlgInt.dll") };

const ResourceScript& LumenResourceScript()
{
    return EmbeddedResourceScript(embedded_lumen_rc, "lumen.rc", rq601_resource_symbols);
}

const LumenVariant& LumenVariantOf(const PluginVariant& plugin)
{
    // Any plug-in whose layout differs from the 64 variant's is treated as the 128 variant.
    return plugin.layout == Lumen64Variant.plugin.layout ? Lumen64Variant : Lumen128Variant;
}

ControllerPageLayout LumenPageLayout(const LumenVariant& variant)
{
    ControllerPageLayout layout;
    layout.firstInterruptEntry = 8;
    layout.interruptMaskEntry = 12;
    layout.canBaudRateEntry = 13;
    layout.nodeIdEntry = 14;
    // Node id at entry 14 is the last entry the page uses, so a table of 14 entries or fewer
    // counts as an older project.
    layout.currentTableEntries = 15;
    layout.toolboxButton = ToolboxButton;
    layout.interruptLists = LumenInterruptLists;
    layout.lightningFrames = LumenLightningFrames;
    layout.canBaudRateList = LumenCanBaudRateList;
    layout.nodeIdEdit = LumenNodeIdEdit;
    layout.lockedControls = { 1000, 1001, 1002, 1022, 1023, 1024, 1025, 1004, FontList, ChangeFontButton,
        DeleteFontButton, TextDatabaseField, ChooseTextDatabaseButton, RemoveTextDatabaseButton,
        ToolboxButton, DownloadFilesButton, LumenCanBaudRateList, LumenNodeIdEdit };
    layout.eventFileName = variant.plugin.targetXmlName;
    // Icons count in ascending id order: 105, 107, 108, 109, 110, 112, then the lightning 113.
    layout.lightningIconIndex = 6;
    return layout;
}

const DialogTemplate& LumenPageTemplate(const LumenVariant& variant, LANGID language)
{
    // Looked up by the variant's numeric id in German, French or English, English for any other
    // language.
    return *LumenResourceScript().Dialog(
        variant.plugin.dialogId, rq601_templates::TemplateLanguage(language));
}

void RegisterLumenPageResources(HINSTANCE module, const LumenVariant& variant)
{
    const ResourceScript& script = LumenResourceScript();
    ModuleResources resources;
    // The plug-in's own page only: the other's id is no template of this plug-in, and the
    // progress window is the download's to register.
    for (const DialogResource& dialog : script.Dialogs())
        if (dialog.name.text.empty() && dialog.name.id == variant.plugin.dialogId)
            resources.dialogs.push_back(dialog);
    resources.stringTables = script.StringTables();
    resources.icons = { { 105, 0, embedded_row_0_svg }, { 107, 0, embedded_row_1_svg },
        { 108, 0, embedded_row_2_svg }, { 109, 0, embedded_row_3_svg }, { 110, 0, embedded_row_4_svg },
        { RemoveIcon, 0, embedded_remove_cross_svg }, { LightningIcon, 0, embedded_lightning_svg } };
    RegisterModuleResources(module, resources);
}
