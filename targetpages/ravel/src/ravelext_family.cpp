// RavelExt: the information page for controllers that take the Ravel I/O bus expansion.
#include <targetpages/ravel/ravel_page.h>

#include <targetpages/plugin_variants.h>

namespace {

void Load(HINSTANCE, const PluginVariant&)
{
    RegisterRavelPageResources();
}

TargetPageDescription Open(const PluginVariant&)
{
    RegisterRavelPageResources();
    return RavelPageDescription();
}

} // namespace

extern const TargetPageFamily ThisPluginFamily{ PageFamily::Ravel, Load, Open };
