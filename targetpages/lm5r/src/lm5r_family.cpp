// LM5R_300Dlg: the target pages of the LM5R-341 and LM5R-342 controllers.
#include <targetpages/lm5r/lm5r_pages.h>

#include <targetpages/plugin_variants.h>

namespace {

void Load(HINSTANCE module, const PluginVariant&)
{
    RegisterModuleResources(module, Lm5rResources());
}

TargetPageDescription Open(const PluginVariant&)
{
    InitialiseLm5rControls();
    return Lm5rPageDescription();
}

} // namespace

extern const TargetPageFamily ThisPluginFamily{ PageFamily::Lm5r, Load, Open };
