// A page that adds a further page of its own plug-in to the host's sheet from its
// WM_INITDIALOG: a description built as the host builds one (template of the thread's language
// from the plug-in's resources, the title, the procedure, the same host record), created and sent
// to the sheet with PSM_ADDPAGE. General to every plug-in with more than one page.
#pragma once

#include <targetpages/page_language.h>

#include <platform/ui/propsheet.h>

struct FurtherPage {
    int dialogId = 0;
    PageText title;
    DLGPROC procedure = nullptr;
};

// Adds the page to the sheet that is `page`'s parent. False when the template is missing or the
// sheet did not take the page (it is then freed).
bool AddFurtherPage(HWND page, HINSTANCE module, const FurtherPage& further, LPARAM hostRecord);
