// LM5EXT: the target-page plug-in for the fieldbus slave modules.
#include <fieldbus/fieldbus_page.h>

namespace {

// Registered on loading, so that the host finds the templates before it asks for the page.
[[maybe_unused]] const bool registered = (RegisterFieldbusPageResources(), true);

} // namespace

CORVANE_TARGET_PAGE_EXPORT void GetPropertySheet(PROPSHEETPAGEA* page)
{
    RegisterFieldbusPageResources();
    FillPropertySheetPage(page, FieldbusPageDescription());
}
