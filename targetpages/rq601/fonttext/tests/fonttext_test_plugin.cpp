// A 128K RQ601Lumen plug-in with the font and text download, for the host end-to-end tests of
// this folder (the deliverable plug-ins take it over when they switch to FontTextVisualisation).
#include <fonttext/font_text_visualisation.h>

#include <rq601/controller_page.h>
#include <rq601/lumen_page.h>

#include <targetpages/page_export.h>

#include <platform/modules.h>

namespace {

const bool registered = [] {
    RegisterLumenPageResources(CORVANE_THIS_MODULE(), Lumen128Variant);
    RegisterProgressTemplate(CORVANE_THIS_MODULE());
    return true;
}();

HINSTANCE ThisPlugin()
{
    return CORVANE_THIS_MODULE();
}

FontTextVisualisation visualisation;
ControllerPage page(LumenPageLayout(Lumen128Variant), &visualisation, ThisPlugin);

INT_PTR PageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return page.Handle(window, message, wParam, lParam);
}

} // namespace

CORVANE_TARGET_PAGE_EXPORT void GetPropertySheet(PROPSHEETPAGEA* description)
{
    FillPropertySheetPage(description,
        { Lumen128Variant.moduleFileName, Lumen128Variant.dialogId,
            { "Weitere Parameter", "Autres paramètres", "Other Parameters" }, PageProcedure });
}
