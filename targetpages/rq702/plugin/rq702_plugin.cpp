// RQ702Dlg and RQ702LumenDlg: the target page of the RQ-CPU702, alone or with a Lumen panel. The
// one source is built twice; RQ702_VARIANT names the plug-in's variant.
#include <rq702/rq702_page.h>

#include <platform/modules.h>

namespace {

const bool registered = [] {
    RegisterModuleResources(CORVANE_THIS_MODULE(), Rq702Resources());
    UseRq702Variant(RQ702_VARIANT);
    return true;
}();

} // namespace

CORVANE_TARGET_PAGE_EXPORT void GetPropertySheet(PROPSHEETPAGEA* page)
{
    UseRq702Variant(RQ702_VARIANT);
    FillPropertySheetPage(page, Rq702PageDescription());
}
