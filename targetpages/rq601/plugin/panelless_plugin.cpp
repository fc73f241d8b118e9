// The RQ601 plug-ins without an operator panel: built twice, as RQ601_64DlgInt and
// RQ601_128DlgInt, with PANELLESS_VARIANT naming the variant of panelless_page.h.
#include <rq601/controller_page.h>
#include <rq601/panelless_page.h>

#include <targetpages/page_export.h>

#include <platform/modules.h>

#ifndef PANELLESS_VARIANT
#error "PANELLESS_VARIANT names the plug-in's variant"
#endif

namespace {

const bool registered = [] {
    RegisterPanelLessPageResources(CORVANE_THIS_MODULE(), PANELLESS_VARIANT);
    return true;
}();

HINSTANCE ThisPlugin()
{
    return CORVANE_THIS_MODULE();
}

ControllerPage page(PanelLessPageLayout(PANELLESS_VARIANT), nullptr, ThisPlugin);

INT_PTR PageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return page.Handle(window, message, wParam, lParam);
}

} // namespace

CORVANE_TARGET_PAGE_EXPORT void GetPropertySheet(PROPSHEETPAGEA* description)
{
    FillPropertySheetPage(description,
        { PANELLESS_VARIANT.moduleFileName, PANELLESS_VARIANT.dialogId,
            { "Weitere Parameter", "Autres paramètres", "Other Parameters" }, PageProcedure });
}
