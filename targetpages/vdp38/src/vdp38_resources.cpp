/*
 * Builds the page's module resources from the embedded resource script text and its symbol table.
 */
#include <targetpages/vdp38/vdp38_page.h>

#include <platform/ui/resource_script.h>

#include "targetpages_vdp38_embedded.h"
#include "vdp38_resource_symbols.h"

ModuleResources Vdp38Resources()
{
    return EmbeddedResourceScript(embedded_vdp38_rc, "vdp38.rc", vdp38_resource_symbols).Resources();
}
