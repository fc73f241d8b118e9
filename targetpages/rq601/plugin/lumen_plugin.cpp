// The RQ601Lumen plug-ins: built twice, as RQ601LumenDlgInt (128K) and RQ601Lumen64DlgInt (64K),
// with LUMEN_VARIANT naming the variant of lumen_page.h.
#include <rq601/controller_page.h>
#include <rq601/lumen_page.h>
#include <rq601/visualisation_group.h>

#include <fonttext/font_text_visualisation.h>
#include <fonttext/progress_window.h>

#include <targetpages/page_export.h>

#include <platform/modules.h>

#ifndef LUMEN_VARIANT
#error "LUMEN_VARIANT names the plug-in's variant"
#endif

namespace {

const bool registered = [] {
    RegisterLumenPageResources(CORVANE_THIS_MODULE(), LUMEN_VARIANT);
    RegisterProgressTemplate(CORVANE_THIS_MODULE());
    return true;
}();

HINSTANCE ThisPlugin()
{
    return CORVANE_THIS_MODULE();
}

// The Visualisation group with the font and text download to the panel's memory card.
FontTextVisualisation visualisation;
ControllerPage page(LumenPageLayout(LUMEN_VARIANT), &visualisation, ThisPlugin);

INT_PTR PageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return page.Handle(window, message, wParam, lParam);
}

} // namespace

CORVANE_TARGET_PAGE_EXPORT void GetPropertySheet(PROPSHEETPAGEA* description)
{
    FillPropertySheetPage(description,
        { LUMEN_VARIANT.moduleFileName, LUMEN_VARIANT.dialogId,
            { "Weitere Parameter", "Autres paramètres", "Other Parameters" }, PageProcedure });
}
