// LM5R_300Dlg: the target pages of the LM5R-341 and LM5R-342 controllers.
#include <targetpages/lm5r/lm5r_pages.h>

#include <platform/modules.h>

namespace {

const bool registered = [] {
    RegisterModuleResources(CORVANE_THIS_MODULE(), Lm5rResources());
    return true;
}();

} // namespace

CORVANE_TARGET_PAGE_EXPORT void GetPropertySheet(PROPSHEETPAGEA* page)
{
    InitialiseLm5rControls();
    FillPropertySheetPage(page, Lm5rPageDescription());
}
