// The LM5EXT resources: the page template and the label texts of res/lm5ext.rc, and the three
// module pictures.
#include <targetpages/fieldbus/fieldbus_page.h>

#include "lm5ext_page_embedded.h"
#include "lm5ext_resource_symbols.h"

#include <platform/modules.h>
#include <platform/ui.h>
#include <platform/ui/resource_script.h>

#include <mutex>

void RegisterFieldbusPageResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ModuleResources resources
            = EmbeddedResourceScript(embedded_lm5ext_rc, "lm5ext.rc", lm5ext_resource_symbols).Resources();
        const LANGID english = 0x0409;
        resources.bitmaps = {
            { 101, english, embedded_glide31_dp_svg, 71, 170 },
            { 102, english, embedded_glide46_co_svg, 78, 198 },
            { 103, english, embedded_glide47_dn_svg, 71, 170 },
        };
        RegisterModuleResources(CORVANE_THIS_MODULE(), resources);
    });
}
