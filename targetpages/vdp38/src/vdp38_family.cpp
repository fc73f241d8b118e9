// VDP38Dlg: the target page of the VDP38 multi-function display.
#include <targetpages/vdp38/vdp38_page.h>

#include <targetpages/plugin_variants.h>

namespace {

void Load(HINSTANCE module, const PluginVariant&)
{
    RegisterModuleResources(module, Vdp38Resources());
}

TargetPageDescription Open(const PluginVariant&)
{
    return Vdp38PageDescription();
}

} // namespace

extern const TargetPageFamily ThisPluginFamily{ PageFamily::Vdp38, Load, Open };
