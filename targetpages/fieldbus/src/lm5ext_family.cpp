// LM5EXT: the target-page plug-in for the fieldbus slave modules.
#include <targetpages/fieldbus/fieldbus_page.h>

#include <targetpages/plugin_variants.h>

namespace {

void Load(HINSTANCE, const PluginVariant&)
{
    RegisterFieldbusPageResources();
}

TargetPageDescription Open(const PluginVariant&)
{
    RegisterFieldbusPageResources();
    return FieldbusPageDescription();
}

} // namespace

extern const TargetPageFamily ThisPluginFamily{ PageFamily::Fieldbus, Load, Open };
