// Structures the common controls exchange with their parents, image lists, owner drawing and
// common-control initialisation. The messages themselves are in messages.h.
#pragma once

#include <platform/ui/types.h>

struct LVITEMA {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
    int iIndent = 0;
};

struct LVCOLUMNA {
    UINT mask = 0;
    int fmt = 0;
    int cx = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
};

// NM_CLICK, NM_DBLCLK, NM_RCLICK of a list view: iItem is -1 when the click was beside the rows.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};

// LVN_ITEMCHANGED
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};

// DTN_DATETIMECHANGE
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags = 0; // GDT_VALID or GDT_NONE
    SYSTEMTIME st;
};

// IPN_FIELDCHANGED
struct NMIPADDRESS {
    NMHDR hdr;
    int iField = 0;
    int iValue = 0;
};

inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_PARAM = 0x0008;
struct TCITEMA {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};

// WM_DRAWITEM for BS_OWNERDRAW buttons: the parent paints rcItem on hDC.
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem;
    UINT_PTR itemData = 0;
};

// ---- Image lists --------------------------------------------------------------------------
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILC_MASK = 0x0001;
// A list of pictures of one size; list views show them by index.
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
// Adds the icon drawn at the list's size; returns its index, -1 for a null or invalid icon.
int ImageList_AddIcon(HIMAGELIST list, HICON icon);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_Destroy(HIMAGELIST list);

// ---- Common controls ----------------------------------------------------------------------
inline constexpr DWORD ICC_LISTVIEW_CLASSES = 0x0001;
inline constexpr DWORD ICC_TAB_CLASSES = 0x0008;
inline constexpr DWORD ICC_PROGRESS_CLASS = 0x0020;
inline constexpr DWORD ICC_BAR_CLASSES = 0x0004;
inline constexpr DWORD ICC_ANIMATE_CLASS = 0x0080;
inline constexpr DWORD ICC_DATE_CLASSES = 0x0100;
inline constexpr DWORD ICC_INTERNET_CLASSES = 0x0800;
struct INITCOMMONCONTROLSEX {
    DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
    DWORD dwICC = 0;
};
// Every control class is always available here; kept so that callers read as they expect.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
void InitCommonControls();
