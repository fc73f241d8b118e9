/*
 * Adds a further page to the sheet that holds `page`. Its template comes from the module's
 * resources and its title follows the thread's language. The host record goes in as lParam, so the
 * new page's WM_INITDIALOG hands it to KeepHostRecord as the first page does.
 */
#include <targetpages/further_page.h>

#include <platform/ui.h>

bool AddFurtherPage(HWND page, HINSTANCE module, const FurtherPage& further, LPARAM hostRecord)
{
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(further.dialogId), RT_DIALOG);
    // Without the template no page is created, and the caller gets false.
    if (found == nullptr)
        return false;
    PROPSHEETPAGEA description;
    description.dwSize = PROPSHEETPAGEA_V2_SIZE;
    description.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    description.hInstance = module;
    description.pResource = static_cast<LPCDLGTEMPLATEA>(LockResource(LoadResource(module, found)));
    description.hIcon = nullptr;
    description.pszTitle = PageTextNow(further.title);
    description.pfnDlgProc = further.procedure;
    description.lParam = hostRecord;
    HPROPSHEETPAGE created = CreatePropertySheetPageA(&description);
    if (created == nullptr)
        return false;
    if (PropSheet_AddPage(GetParent(page), created))
        return true;
    // The sheet did not take the page, so it still belongs to this function and is destroyed here.
    DestroyPropertySheetPage(created);
    return false;
}
