// The one export of every target-page plug-in and the description it hands back: the host
// fills dwSize, dwFlags (PSP_DLGINDIRECT | PSP_USETITLE), hInstance and lParam (its
// TargetPageHostData); the plug-in fills pResource, pszTitle and pfnDlgProc and nothing else.
#pragma once

#include <targetpages/page_language.h>

#include <platform/ui/propsheet.h>

// Exported by its plain name from every plug-in; a plug-in defines it with
// CORVANE_TARGET_PAGE_EXPORT void GetPropertySheet(PROPSHEETPAGEA* page) { ... }.
#define CORVANE_TARGET_PAGE_EXPORT extern "C" __attribute__((visibility("default")))
using GetPropertySheetFunction = void (*)(PROPSHEETPAGEA* page);
inline constexpr const char* GetPropertySheetExportName = "GetPropertySheet";

// What a plug-in's page is made of.
struct TargetPageDescription {
    const char* moduleFileName = ""; // the plug-in's file as the system names it: "RQ702Dlg.dll"
    int dialogId = 0; // RT_DIALOG resource of the plug-in
    PageText title; // the tab's title
    DLGPROC procedure = nullptr;
};

// Fills the three fields of `page` from the description: the dialog template of the thread's
// language found in the plug-in's resources, the title of the thread's language, the procedure.
// The plug-in is found by its file name; a plug-in file renamed by a user is still found through
// the procedure's own module. A null page is ignored.
void FillPropertySheetPage(PROPSHEETPAGEA* page, const TargetPageDescription& description);
