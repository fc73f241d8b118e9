// The one export of every target-page plug-in: the family the plug-in links finds the plug-in's
// row in the variant table by the plug-in's own file name.
#include <targetpages/plugin_variants.h>

#include <platform/modules.h>

namespace {

const PluginVariant& ThisVariant()
{
    return PluginVariantOf(ThisPluginFamily.family, ModulePath(CORVANE_THIS_MODULE()));
}

// Registered on loading, so that the host finds the templates before it asks for the page.
[[maybe_unused]] const bool loaded = (ThisPluginFamily.load(CORVANE_THIS_MODULE(), ThisVariant()), true);

} // namespace

CORVANE_TARGET_PAGE_EXPORT void GetPropertySheet(PROPSHEETPAGEA* page)
{
    FillPropertySheetPage(page, ThisPluginFamily.open(ThisVariant()));
}
