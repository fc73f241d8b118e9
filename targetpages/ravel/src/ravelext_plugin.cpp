// RavelExt: the information page for controllers that take the Ravel I/O bus expansion.
#include <ravel/ravel_page.h>

namespace {

// Registered on loading, so that the host finds the templates before it asks for the page.
[[maybe_unused]] const bool registered = (RegisterRavelPageResources(), true);

} // namespace

CORVANE_TARGET_PAGE_EXPORT void GetPropertySheet(PROPSHEETPAGEA* page)
{
    RegisterRavelPageResources();
    FillPropertySheetPage(page, RavelPageDescription());
}
