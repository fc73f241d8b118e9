/*
 * Builds the plug-in's resources from the embedded lm5r.rc text and its symbol table.
 */
#include <targetpages/lm5r/lm5r_pages.h>

#include <platform/ui/resource_script.h>

#include "lm5r_resource_symbols.h"
#include "targetpages_lm5r_embedded.h"

ModuleResources Lm5rResources()
{
    return EmbeddedResourceScript(embedded_lm5r_rc, "lm5r.rc", lm5r_resource_symbols).Resources();
}
