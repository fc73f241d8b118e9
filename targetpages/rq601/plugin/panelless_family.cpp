// The RQ601 plug-ins without an operator panel, RQ601_64DlgInt and RQ601_128DlgInt: one page,
// laid out by the plug-in's row of the variant table.
#include <targetpages/rq601/controller_page.h>
#include <targetpages/rq601/panelless_page.h>

#include <targetpages/plugin_variants.h>

#include <platform/modules.h>

#include <optional>

namespace {

HINSTANCE ThisPlugin()
{
    return CORVANE_THIS_MODULE();
}

// Made on loading, when the plug-in's row is known.
std::optional<ControllerPage> page;

INT_PTR PageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return page->Handle(window, message, wParam, lParam);
}

void Load(HINSTANCE module, const PluginVariant& plugin)
{
    RegisterPanelLessPageResources(module, PanelLessVariantOf(plugin));
    page.emplace(PanelLessPageLayout(PanelLessVariantOf(plugin)), nullptr, ThisPlugin);
}

TargetPageDescription Open(const PluginVariant& plugin)
{
    return { plugin.moduleFileName, plugin.dialogId, Rq601PageTitle, PageProcedure };
}

} // namespace

extern const TargetPageFamily ThisPluginFamily{ PageFamily::Rq601PanelLess, Load, Open };
