// VDP38Dlg: the target page of the VDP38 multi-function display.
#include <targetpages/vdp38_page.h>

#include <platform/modules.h>

namespace {

const bool registered = [] {
    RegisterModuleResources(CORVANE_THIS_MODULE(), Vdp38Resources());
    return true;
}();

} // namespace

CORVANE_TARGET_PAGE_EXPORT void GetPropertySheet(PROPSHEETPAGEA* page)
{
    FillPropertySheetPage(page, Vdp38PageDescription());
}
