// The RQ601Lumen plug-ins, RQ601LumenDlgInt (128K) and RQ601Lumen64DlgInt (64K): one page with
// the Visualisation group, laid out by the plug-in's row of the variant table.
#include <targetpages/rq601/controller_page.h>
#include <targetpages/rq601/lumen_page.h>

#include <targetpages/fonttext/font_text_visualisation.h>
#include <targetpages/fonttext/progress_window.h>

#include <targetpages/plugin_variants.h>

#include <platform/modules.h>

#include <optional>

namespace {

HINSTANCE ThisPlugin()
{
    return CORVANE_THIS_MODULE();
}

// The Visualisation group with the font and text download to the panel's memory card.
FontTextVisualisation visualisation;
// Made on loading, when the plug-in's row is known.
std::optional<ControllerPage> page;

INT_PTR PageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return page->Handle(window, message, wParam, lParam);
}

void Load(HINSTANCE module, const PluginVariant& plugin)
{
    RegisterLumenPageResources(module, LumenVariantOf(plugin));
    RegisterProgressTemplate(module);
    page.emplace(LumenPageLayout(LumenVariantOf(plugin)), &visualisation, ThisPlugin);
}

TargetPageDescription Open(const PluginVariant& plugin)
{
    return { plugin.moduleFileName, plugin.dialogId, Rq601PageTitle, PageProcedure };
}

} // namespace

extern const TargetPageFamily ThisPluginFamily{ PageFamily::Rq601Lumen, Load, Open };
