// Property sheets: pages described by PROPSHEETPAGEA (a dialog template and its procedure),
// and the modal sheet that shows them behind tabs with OK, Cancel and Apply. The sheet asks a
// page before it is left (PSN_KILLACTIVE) and tells every created page to keep its values
// (PSN_APPLY) or to forget them (PSN_RESET). Pages are created when first shown. Not for
// wizards: there are no Back/Next/Finish buttons.
#pragma once

#include <platform/ui/dialog.h>
#include <platform/ui/messages.h>
#include <platform/ui/types.h>
#include <platform/ui/window.h>

struct PROPSHEETPAGEA;
struct PropSheetPage;
// A page description the sheet owns once it has been added to one.
using HPROPSHEETPAGE = PropSheetPage*;

// ---- Pages ----------------------------------------------------------------------------------
inline constexpr DWORD PSP_DEFAULT = 0x0000;
inline constexpr DWORD PSP_DLGINDIRECT = 0x0001; // pResource holds the template, not pszTemplate
inline constexpr DWORD PSP_USEHICON = 0x0002;
inline constexpr DWORD PSP_USEICONID = 0x0004;
inline constexpr DWORD PSP_USETITLE = 0x0008; // pszTitle names the tab, not the template's caption
inline constexpr DWORD PSP_RTLREADING = 0x0010;
inline constexpr DWORD PSP_HASHELP = 0x0020;
inline constexpr DWORD PSP_USEREFPARENT = 0x0040;
inline constexpr DWORD PSP_USECALLBACK = 0x0080; // pfnCallback hears PSPCB_* for the page

// pfnCallback messages; PSPCB_CREATE returning 0 keeps the page from being created.
inline constexpr UINT PSPCB_ADDREF = 0;
inline constexpr UINT PSPCB_RELEASE = 1;
inline constexpr UINT PSPCB_CREATE = 2;
using LPFNPSPCALLBACKA = UINT (*)(HWND, UINT, PROPSHEETPAGEA*);

// The sizes older callers put in dwSize (the first description, then with header texts); any
// dwSize from the first up is accepted, the structure is always read whole.
inline constexpr DWORD PROPSHEETPAGEA_V1_SIZE = 40;
inline constexpr DWORD PROPSHEETPAGEA_V2_SIZE = 48;

// One page. The page's procedure receives the sheet's copy of this structure as the lParam of
// WM_INITDIALOG, so its own lParam travels with it.
struct PROPSHEETPAGEA {
    DWORD dwSize = sizeof(PROPSHEETPAGEA);
    DWORD dwFlags = PSP_DEFAULT;
    HINSTANCE hInstance = nullptr;
    LPCSTR pszTemplate = nullptr; // resource name in hInstance (without PSP_DLGINDIRECT)
    LPCDLGTEMPLATEA pResource = nullptr; // a locked template (with PSP_DLGINDIRECT)
    HICON hIcon = nullptr;
    LPCSTR pszIcon = nullptr;
    LPCSTR pszTitle = nullptr; // text or MAKEINTRESOURCEA string id of hInstance
    DLGPROC pfnDlgProc = nullptr;
    LPARAM lParam = 0;
    LPFNPSPCALLBACKA pfnCallback = nullptr;
    UINT* pcRefParent = nullptr;
    LPCSTR pszHeaderTitle = nullptr;
    LPCSTR pszHeaderSubTitle = nullptr;
};
using LPPROPSHEETPAGEA = PROPSHEETPAGEA*;
using LPCPROPSHEETPAGEA = const PROPSHEETPAGEA*;

// Copies the description (texts included) into a new page. Null when it is unusable: no
// structure, dwSize below the first size, no template, or no procedure (GetLastError says
// ERROR_INVALID_PARAMETER). With PSP_USECALLBACK, pfnCallback hears PSPCB_ADDREF.
HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA page);
// Frees a page that was never given to a sheet (a sheet frees its own pages when it closes).
// FALSE for a page a sheet holds or for something that is no page.
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);

// ---- The sheet ------------------------------------------------------------------------------
inline constexpr DWORD PSH_DEFAULT = 0x0000;
inline constexpr DWORD PSH_PROPTITLE = 0x0001; // caption "Properties for <pszCaption>"
inline constexpr DWORD PSH_USEHICON = 0x0002;
inline constexpr DWORD PSH_USEICONID = 0x0004;
inline constexpr DWORD PSH_PROPSHEETPAGE = 0x0008; // ppsp holds descriptions, not phpage handles
inline constexpr DWORD PSH_NOAPPLYNOW = 0x0080; // no Apply button
inline constexpr DWORD PSH_USEPSTARTPAGE = 0x0800; // pStartPage names the first page by its title

struct PROPSHEETHEADERA {
    DWORD dwSize = sizeof(PROPSHEETHEADERA);
    DWORD dwFlags = PSH_DEFAULT;
    HWND hwndParent = nullptr;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    LPCSTR pszIcon = nullptr;
    LPCSTR pszCaption = nullptr;
    UINT nPages = 0;
    UINT nStartPage = 0;
    LPCSTR pStartPage = nullptr;
    LPCPROPSHEETPAGEA ppsp = nullptr; // nPages descriptions (with PSH_PROPSHEETPAGE)
    HPROPSHEETPAGE* phpage = nullptr; // nPages pages; the sheet takes them over
};
using LPCPROPSHEETHEADERA = const PROPSHEETHEADERA*;

// Shows the sheet modally over hwndParent and returns when it closes: 1 when the values were
// applied (OK, or an Apply earlier), 0 when it was cancelled with nothing applied, -1 when the
// header is unusable or a page cannot be made. Runs through the modal seam (modal.h), so a
// scripted user can answer it or act inside it. Handles given in phpage are freed whenever
// the header itself is readable (dwSize and nPages), whatever the outcome.
INT_PTR PropertySheetA(LPCPROPSHEETHEADERA header);

// ---- Messages to the sheet -------------------------------------------------------------------
inline constexpr UINT PSM_SETCURSEL
    = WM_USER + 101; // wParam index, or lParam the page; FALSE when the page refused to be left
inline constexpr UINT PSM_ADDPAGE = WM_USER + 103; // lParam HPROPSHEETPAGE; TRUE when added
inline constexpr UINT PSM_CHANGED = WM_USER + 104; // wParam the page window; enables Apply
inline constexpr UINT PSM_UNCHANGED = WM_USER + 109; // wParam the page window
inline constexpr UINT PSM_PRESSBUTTON
    = WM_USER + 113; // wParam PSBTN_*; pressed once the current message is done
inline constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
inline constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
inline constexpr UINT PSM_INDEXTOPAGE = WM_USER + 127; // wParam index; the page handle or null

inline constexpr WPARAM PSBTN_OK = 1;
inline constexpr WPARAM PSBTN_APPLYNOW = 2;
inline constexpr WPARAM PSBTN_CANCEL = 3;

// Ids of the sheet's own controls.
inline constexpr int IDC_PROPSHEET_TABS = 0x3020;
inline constexpr int IDC_PROPSHEET_APPLY = 0x3021;

// ---- Notifications to the pages (WM_NOTIFY, lParam PSHNOTIFY*) -------------------------------
inline constexpr UINT PSN_FIRST = 0u - 200u;
inline constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
inline constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1; // -201: DWL_MSGRESULT non-zero keeps the page
inline constexpr UINT PSN_APPLY = PSN_FIRST - 2; // -202: DWL_MSGRESULT a PSNRET_* value
inline constexpr UINT PSN_RESET = PSN_FIRST - 3; // the sheet was cancelled
inline constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9; // DWL_MSGRESULT non-zero keeps the sheet open

inline constexpr LONG_PTR PSNRET_NOERROR = 0;
inline constexpr LONG_PTR PSNRET_INVALID = 1; // the sheet stays open on this page
inline constexpr LONG_PTR PSNRET_INVALID_NOCHANGEPAGE = 2; // the sheet stays open on the page shown

// hdr.hwndFrom is the sheet; lParam is TRUE for PSN_APPLY from OK (the sheet then closes) and
// for PSN_RESET from the close box.
struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam = 0;
};

// ---- Helpers -------------------------------------------------------------------------------
inline BOOL PropSheet_AddPage(HWND sheet, HPROPSHEETPAGE page)
{
    return static_cast<BOOL>(SendMessageA(sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(page)));
}
inline BOOL PropSheet_SetCurSel(HWND sheet, HPROPSHEETPAGE page, int index)
{
    return static_cast<BOOL>(
        SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(page)));
}
inline void PropSheet_Changed(HWND sheet, HWND page)
{
    SendMessageA(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}
inline void PropSheet_UnChanged(HWND sheet, HWND page)
{
    SendMessageA(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
}
inline void PropSheet_PressButton(HWND sheet, WPARAM button)
{
    SendMessageA(sheet, PSM_PRESSBUTTON, button, 0);
}
inline HWND PropSheet_GetTabControl(HWND sheet)
{
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
}
inline HWND PropSheet_GetCurrentPageHwnd(HWND sheet)
{
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}
inline HPROPSHEETPAGE PropSheet_IndexToPage(HWND sheet, int index)
{
    return reinterpret_cast<HPROPSHEETPAGE>(
        SendMessageA(sheet, PSM_INDEXTOPAGE, static_cast<WPARAM>(index), 0));
}
