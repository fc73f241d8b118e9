// RQ702Dlg and RQ702LumenDlg: the target page of the RQ-CPU702, alone or with a Lumen panel; the
// plug-in's row of the variant table gives its bounds and captions.
#include <targetpages/rq702/rq702_page.h>

#include <targetpages/plugin_variants.h>

namespace {

void Load(HINSTANCE module, const PluginVariant& plugin)
{
    RegisterModuleResources(module, Rq702Resources());
    UseRq702Variant(Rq702VariantOf(plugin));
}

TargetPageDescription Open(const PluginVariant& plugin)
{
    UseRq702Variant(Rq702VariantOf(plugin));
    return Rq702PageDescription();
}

} // namespace

extern const TargetPageFamily ThisPluginFamily{ PageFamily::Rq702, Load, Open };
