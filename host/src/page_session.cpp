#include <host/page_session.h>

#include <platform/ui/dialog.h>
#include <platform/ui/propsheet.h>
#include <platform/ui/window.h>

#include <map>

namespace {

PageSession* activeSession = nullptr;

// Pages the plug-in adds to the sheet itself (PSM_ADDPAGE) reach the host only once they exist:
// the host then stands between the sheet and their procedures too, through their DWL_DLGPROC.
std::map<HWND, DLGPROC> addedPageProcedures;
DLGPROC sheetProcedure = nullptr;
bool insideSheetProcedure = false;

// Posted by the page procedure after PSN_APPLY: it arrives once the sheet has applied every
// page, so one save holds what all of them wrote.
constexpr UINT SaveAppliedMessage = WM_APP + 0x31;

bool IsUserEdit(WPARAM wParam)
{
    const WORD code = HIWORD(wParam);
    return code == EN_CHANGE || code == BN_CLICKED || code == CBN_SELCHANGE;
}

} // namespace

PageSession::PageSession(std::string parameterPath, ParameterFile file, LoadedPlugin plugin)
    : m_parameterPath(std::move(parameterPath))
    , m_file(std::move(file))
    , m_plugin(std::move(plugin))
    , m_table(m_file)
{
}

PageSession::~PageSession()
{
    if (activeSession == this)
        activeSession = nullptr;
}

INT_PTR PageSession::Run(const std::string& caption, std::string& error)
{
    const std::optional<PROPSHEETPAGEA> asked = AskPluginForPage(m_plugin, m_table.Record(), error);
    if (!asked)
        return -1;
    PROPSHEETPAGEA page = *asked;
    m_pluginProcedure = page.pfnDlgProc;
    m_pageTitle = page.pszTitle;
    page.pfnDlgProc = &PageSession::PageProcedure;
    activeSession = this;
    m_applyPending = false;
    m_pageReady = false;

    HPROPSHEETPAGE handle = CreatePropertySheetPageA(&page);
    if (handle == nullptr) {
        error = "the page of " + m_plugin.path + " cannot be created";
        activeSession = nullptr;
        return -1;
    }
    PROPSHEETHEADERA header;
    header.hInstance = m_plugin.module;
    header.pszCaption = caption.c_str();
    header.nPages = 1;
    header.phpage = &handle;
    const INT_PTR result = PropertySheetA(&header);
    // OK closes the sheet before the posted save arrives.
    if (m_applyPending)
        SaveAppliedValues(nullptr);
    activeSession = nullptr;
    sheetProcedure = nullptr;
    addedPageProcedures.clear();
    if (result < 0)
        error = "the property sheet could not be shown";
    return result;
}

void PageSession::SaveAppliedValues(HWND owner)
{
    m_applyPending = false;
    m_table.StoreInto(m_file);
    std::string error;
    if (m_file.Save(m_parameterPath, error)) {
        if (report)
            report("saved " + m_parameterPath);
        return;
    }
    ++m_savesFailed;
    if (report)
        report("error: " + error);
    MessageBoxA(owner, error.c_str(), "Corvane host", MB_ICONERROR);
}

// Stands between the sheet and the plug-in's own procedure: every message goes to the plug-in
// unchanged; the host only watches for edits and applies.
INT_PTR PageSession::PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    PageSession* session = activeSession;
    if (session == nullptr)
        return FALSE;
    if (message == SaveAppliedMessage)
        return session->SaveIfApplied(page);
    const INT_PTR handled = session->m_pluginProcedure(page, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        session->m_pageReady = true;
        session->WatchSheet(GetParent(page));
    } else if (message == WM_DESTROY) {
        session->m_pageReady = false;
    } else if (session->m_pageReady) {
        session->Watch(page, message, wParam, lParam, handled);
    }
    return handled;
}

INT_PTR PageSession::AddedPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = addedPageProcedures.find(page);
    if (found == addedPageProcedures.end())
        return FALSE;
    PageSession* session = activeSession;
    if (session != nullptr && message == SaveAppliedMessage)
        return session->SaveIfApplied(page);
    const DLGPROC original = found->second;
    const INT_PTR handled = original(page, message, wParam, lParam);
    if (message == WM_DESTROY)
        addedPageProcedures.erase(page);
    else if (session != nullptr)
        session->Watch(page, message, wParam, lParam, handled);
    return handled;
}

INT_PTR PageSession::SheetProcedure(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam)
{
    const DLGPROC original = sheetProcedure;
    const INT_PTR result = original != nullptr ? original(sheet, message, wParam, lParam) : FALSE;
    // A page made by this message (a tab chosen, a page selected) is watched from now on.
    if (!insideSheetProcedure && message != WM_DESTROY && IsWindow(sheet)) {
        insideSheetProcedure = true;
        // Asking the sheet sets its message result; the result of the message being answered stays.
        const LONG_PTR answer = GetWindowLongPtrA(sheet, DWL_MSGRESULT);
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        SetWindowLongPtrA(sheet, DWL_MSGRESULT, answer);
        const auto current
            = reinterpret_cast<DLGPROC>(page != nullptr ? GetWindowLongPtrA(page, DWL_DLGPROC) : 0);
        if (current != nullptr && current != &PageSession::PageProcedure
            && current != &PageSession::AddedPageProcedure) {
            addedPageProcedures[page] = current;
            SetWindowLongPtrA(
                page, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(&PageSession::AddedPageProcedure));
        }
        insideSheetProcedure = false;
    }
    return result;
}

void PageSession::WatchSheet(HWND sheet)
{
    const auto current = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(sheet, DWL_DLGPROC));
    if (current == nullptr || current == &PageSession::SheetProcedure)
        return;
    sheetProcedure = current;
    SetWindowLongPtrA(sheet, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(&PageSession::SheetProcedure));
}

INT_PTR PageSession::SaveIfApplied(HWND page)
{
    if (m_applyPending)
        SaveAppliedValues(GetParent(page));
    return TRUE;
}

void PageSession::Watch(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR handled)
{
    if (message == WM_COMMAND && lParam != 0 && IsUserEdit(wParam)) {
        PropSheet_Changed(GetParent(page), page);
    } else if (message == WM_NOTIFY && lParam != 0) {
        const auto* note = reinterpret_cast<const NMHDR*>(lParam);
        const bool accepted = !handled || GetWindowLongPtrA(page, DWL_MSGRESULT) == PSNRET_NOERROR;
        if (note->code == PSN_APPLY && accepted) {
            m_applyPending = true;
            PostMessageA(page, SaveAppliedMessage, 0, 0);
        }
    }
}
