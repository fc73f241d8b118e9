// The templates and strings of res/rq702.rc, the edge and controller pictures and the interrupt
// icon.
#include <targetpages/rq702/rq702_page.h>

#include <platform/ui.h>
#include <platform/ui/resource_script.h>

#include "rq702_page_embedded.h"
#include "rq702_resource_symbols.h"

ModuleResources Rq702Resources()
{
    ModuleResources resources
        = EmbeddedResourceScript(embedded_rq702_rc, "rq702.rc", rq702_resource_symbols).Resources();
    resources.bitmaps = { { ControllerBitmapId, 0, embedded_controller_svg, 150, 105 },
        { RisingEdgeBitmapId, 0, embedded_rising_edge_svg, 22, 22 },
        { FallingEdgeBitmapId, 0, embedded_falling_edge_svg, 22, 22 } };
    resources.icons = { { InterruptIconId, 0, embedded_lightning_svg } };
    return resources;
}
