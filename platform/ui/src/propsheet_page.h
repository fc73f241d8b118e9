// Private: what a HPROPSHEETPAGE holds, and the look-ups the sheet makes on it.
#pragma once

#include "internal.h"

#include <platform/ui/propsheet.h>

#include <string>

struct PropSheetPage {
    // The sheet's copy; its address is the lParam of the page's WM_INITDIALOG.
    PROPSHEETPAGEA description;
    std::string title;
    std::string templateName; // keeps a text template name alive with the page
    bool inSheet = false;
    HWND window = nullptr;
};

namespace uidetail {

// Whether `page` is a live page made by CreatePropertySheetPageA (bytes from elsewhere are not).
bool IsLivePage(HPROPSHEETPAGE page);
// The page's dialog template: the locked one, or the one its module holds; null when missing.
const DialogTemplate* TemplateOfPage(const PropSheetPage& page);
// Frees the page whatever holds it (the sheet's end); tells its callback.
void FreePage(HPROPSHEETPAGE page);

} // namespace uidetail
