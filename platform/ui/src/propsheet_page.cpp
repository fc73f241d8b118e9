// Page descriptions: copying a PROPSHEETPAGEA into a page the sheet can keep, checking handles
// that come back from callers, and freeing pages.
#include "propsheet_page.h"

#include <platform/base.h>

#include <mutex>
#include <set>

namespace uidetail {
namespace {

std::mutex livePagesMutex;
// Every page made by CreatePropertySheetPageA and not yet freed, guarded by livePagesMutex.
std::set<const PropSheetPage*> livePages;

std::string TitleOf(const PROPSHEETPAGEA& description, const DialogTemplate* tmpl)
{
    // Without PSP_USETITLE the template's caption is used. Otherwise pszTitle is used as text, or
    // as a string id loaded into 256 bytes.
    if (!(description.dwFlags & PSP_USETITLE))
        return tmpl != nullptr && tmpl->caption != nullptr ? tmpl->caption : "";
    if (description.pszTitle == nullptr)
        return std::string();
    if (!IS_INTRESOURCE(description.pszTitle))
        return description.pszTitle;
    char text[256] = {};
    const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(description.pszTitle));
    LoadStringA(description.hInstance, id, text, sizeof text);
    return text;
}

} // namespace

bool IsLivePage(HPROPSHEETPAGE page)
{
    std::lock_guard lock(livePagesMutex);
    // Only the set is consulted and the handle is never dereferenced, so any value can be checked.
    return page != nullptr && livePages.count(page) != 0;
}

const DialogTemplate* TemplateOfPage(const PropSheetPage& page)
{
    const PROPSHEETPAGEA& d = page.description;
    // PSP_DLGINDIRECT uses the caller's template directly; otherwise an RT_DIALOG resource is
    // looked up in hInstance.
    if (d.dwFlags & PSP_DLGINDIRECT)
        return d.pResource;
    if (d.pszTemplate == nullptr)
        return nullptr;
    HRSRC found = FindResourceA(d.hInstance, d.pszTemplate, RT_DIALOG);
    return found != nullptr
        ? static_cast<const DialogTemplate*>(LockResource(LoadResource(d.hInstance, found)))
        : nullptr;
}

void FreePage(HPROPSHEETPAGE page)
{
    {
        std::lock_guard lock(livePagesMutex);
        // Erasing first, under the lock, makes a second FreePage of the same handle return before
        // any callback or delete.
        if (livePages.erase(page) == 0)
            return;
    }
    if ((page->description.dwFlags & PSP_USECALLBACK) && page->description.pfnCallback != nullptr)
        page->description.pfnCallback(nullptr, PSPCB_RELEASE, &page->description);
    delete page;
}

} // namespace uidetail

using namespace uidetail;

HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA description)
{
    const bool indirect = description != nullptr && (description->dwFlags & PSP_DLGINDIRECT) != 0;
    // Rejects a null description, a dwSize below the first version's size, a missing dialog
    // procedure, and a missing template of the kind the flags ask for.
    if (description == nullptr || description->dwSize < PROPSHEETPAGEA_V1_SIZE
        || description->pfnDlgProc == nullptr
        || (indirect ? description->pResource == nullptr : description->pszTemplate == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* page = new PropSheetPage;
    page->description = *description;
    PROPSHEETPAGEA& copy = page->description;
    // A text template name is copied into the page and the pointer is redirected to that copy;
    // integer ids stay as they are.
    if (!indirect && !IS_INTRESOURCE(copy.pszTemplate)) {
        page->templateName = copy.pszTemplate;
        copy.pszTemplate = page->templateName.c_str();
    }
    page->title = TitleOf(copy, TemplateOfPage(*page));
    // A text title likewise points at the page's own copy afterwards.
    if ((copy.dwFlags & PSP_USETITLE) && copy.pszTitle != nullptr && !IS_INTRESOURCE(copy.pszTitle))
        copy.pszTitle = page->title.c_str();
    {
        std::lock_guard lock(livePagesMutex);
        livePages.insert(page);
    }
    if ((copy.dwFlags & PSP_USECALLBACK) && copy.pfnCallback != nullptr)
        copy.pfnCallback(nullptr, PSPCB_ADDREF, &copy);
    return page;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page)
{
    // Pages held by a sheet are refused, because the sheet frees them when it ends.
    if (!IsLivePage(page) || page->inSheet) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FreePage(page);
    return TRUE;
}
