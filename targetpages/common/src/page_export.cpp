/*
 * Fills the host's PROPSHEETPAGEA with the template, dialog procedure and title that a family
 * describes. Fields it does not set keep the values the host gave.
 */
#include <targetpages/page_export.h>

#include <platform/modules.h>
#include <platform/process.h>
#include <platform/ui/resources.h>

void FillPropertySheetPage(PROPSHEETPAGEA* page, const TargetPageDescription& description)
{
    if (page == nullptr)
        return;
    HINSTANCE module = GetModuleHandleA(description.moduleFileName);
    // If no module is loaded under the table's file name (for example, a renamed plug-in), the
    // module that contains the page's procedure is used instead.
    if (module == nullptr)
        module = ModuleOfAddress(reinterpret_cast<const void*>(description.procedure));
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(description.dialogId), RT_DIALOG);
    // Without the template, pResource keeps the host's value.
    if (found != nullptr)
        page->pResource = static_cast<LPCDLGTEMPLATEA>(LockResource(LoadResource(module, found)));
    page->pfnDlgProc = description.procedure;
    page->pszTitle = PageTextNow(description.title);
}
