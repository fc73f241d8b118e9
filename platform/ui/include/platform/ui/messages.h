// Window messages, notification codes and control messages with this platform's numbers.
// The few numbers that stored data or peers depend on (WM_ERASEBKGND 20, WM_KICKIDLE 0x036A,
// registered messages from 0xC000, WM_USER, WM_APP) keep those values.
#pragma once

#include <platform/ui/types.h>

// ---- Window messages ----------------------------------------------------------------------
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005; // wParam 0, lParam MAKELPARAM(width, height)
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A; // wParam TRUE/FALSE
inline constexpr UINT WM_SETTEXT = 0x000C; // lParam const char*
inline constexpr UINT WM_GETTEXT = 0x000D; // wParam buffer characters, lParam char*
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014; // wParam HDC; return TRUE when erased
inline constexpr UINT WM_SHOWWINDOW = 0x0018; // wParam TRUE shown / FALSE hidden
inline constexpr UINT WM_SETCURSOR = 0x0020; // wParam HWND under the mouse, LOWORD(lParam) hit code
inline constexpr UINT WM_DRAWITEM = 0x002B; // wParam control id, lParam DRAWITEMSTRUCT*
inline constexpr UINT WM_SETFONT = 0x0030; // wParam HFONT, lParam redraw
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_NOTIFY = 0x004E; // wParam control id, lParam NMHDR*
inline constexpr UINT WM_SETICON = 0x0080; // wParam ICON_BIG/ICON_SMALL, lParam HICON
inline constexpr UINT WM_INITDIALOG = 0x0110; // wParam focus control, lParam creation parameter
inline constexpr UINT WM_COMMAND = 0x0111; // wParam MAKEWPARAM(id, code), lParam control HWND
inline constexpr UINT WM_SYSCOMMAND = 0x0112; // wParam command (low 4 bits are the system's)
inline constexpr UINT WM_TIMER = 0x0113; // wParam timer id
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133; // wParam HDC, lParam control; return HBRUSH
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_KICKIDLE = 0x036A; // sent to a modal dialog when its loop has gone idle
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;
// RegisterWindowMessageA hands out numbers from here up.
inline constexpr UINT WM_REGISTERED_FIRST = 0xC000;

// WM_KICKIDLE wParam: the loop is a dialog's modal loop.
inline constexpr WPARAM MSGF_DIALOGBOX = 0;

// WM_SYSCOMMAND commands (the system's own; values below 0xF000 are the program's entries).
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_MOVE = 0xF010;

// WM_SETCURSOR hit code of the client area.
inline constexpr UINT HTCLIENT = 1;

// WM_SETICON
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;

// ---- Command identifiers and message-box results ------------------------------------------
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDC_STATIC = -1;

// ---- Notification codes carried in WM_COMMAND ---------------------------------------------
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_DOUBLECLICKED = 5;
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300; // after every text change, the program's own included
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_MAXTEXT = 0x0501;
inline constexpr WORD CBN_SELCHANGE = 1; // only from the user's choice, never from CB_SETCURSEL
inline constexpr WORD CBN_DBLCLK = 2;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;
inline constexpr WORD CBN_SELENDOK = 9;
inline constexpr WORD LBN_SELCHANGE = 1; // with LBS_NOTIFY, only from the user
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD STN_CLICKED = 0; // with SS_NOTIFY

// ---- Notification codes carried in WM_NOTIFY (NMHDR::code) ---------------------------------
inline constexpr UINT NM_FIRST = 0u;
inline constexpr UINT NM_CLICK = NM_FIRST - 2; // NMITEMACTIVATE; iItem -1 beside the rows
inline constexpr UINT NM_DBLCLK = NM_FIRST - 3;
inline constexpr UINT NM_RETURN = NM_FIRST - 4;
inline constexpr UINT NM_RCLICK = NM_FIRST - 5;
inline constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
inline constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;
inline constexpr UINT LVN_FIRST = 0u - 100u;
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1; // NMLISTVIEW
inline constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
inline constexpr UINT TCN_FIRST = 0u - 550u;
inline constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
inline constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2; // return TRUE to keep the current tab
inline constexpr UINT DTN_FIRST = 0u - 740u;
inline constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST - 1; // NMDATETIMECHANGE
inline constexpr UINT IPN_FIRST = 0u - 860u;
inline constexpr UINT IPN_FIELDCHANGED = IPN_FIRST - 0; // NMIPADDRESS

// ---- Edit controls ------------------------------------------------------------------------
inline constexpr UINT EM_GETSEL = 0x00B0; // *wParam start, *lParam end (DWORD*), result MAKELONG
inline constexpr UINT EM_SETSEL = 0x00B1; // start, end; 0 to -1 selects everything, -1 start clears
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_REPLACESEL = 0x00C2; // lParam const char*
inline constexpr UINT EM_LIMITTEXT = 0x00C5; // wParam characters, 0 for the largest
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr UINT EM_SETREADONLY = 0x00CF;

// ---- Buttons ------------------------------------------------------------------------------
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1; // no BN_CLICKED
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5; // acts as a user's click: BN_CLICKED follows
inline constexpr UINT BM_GETIMAGE = 0x00F6;
inline constexpr UINT BM_SETIMAGE = 0x00F7; // wParam IMAGE_ICON/IMAGE_BITMAP, lParam handle
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
inline constexpr WPARAM BST_INDETERMINATE = 2;
inline constexpr WPARAM BST_PUSHED = 4;
inline constexpr WPARAM BST_FOCUS = 8;
inline constexpr WPARAM IMAGE_BITMAP = 0;
inline constexpr WPARAM IMAGE_ICON = 1;
inline constexpr WPARAM IMAGE_CURSOR = 2;

// ---- Static controls ----------------------------------------------------------------------
inline constexpr UINT STM_SETICON = 0x0170; // wParam HICON; returns the previous icon
inline constexpr UINT STM_GETICON = 0x0171;
inline constexpr UINT STM_SETIMAGE = 0x0172; // wParam IMAGE_*, lParam handle
inline constexpr UINT STM_GETIMAGE = 0x0173;

// ---- Combo boxes --------------------------------------------------------------------------
inline constexpr LRESULT CB_OKAY = 0;
inline constexpr LRESULT CB_ERR = -1;
inline constexpr LRESULT CB_ERRSPACE = -2;
inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;
inline constexpr UINT CB_ADDSTRING = 0x0143; // sorted position with CBS_SORT; returns the index
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148; // wParam index, lParam char* (large enough)
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A; // wParam index (-1 for the end)
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C; // wParam start after (-1 all), prefix, any case
inline constexpr UINT CB_SELECTSTRING = 0x014D; // as CB_FINDSTRING, then selects it; no CBN_SELCHANGE
inline constexpr UINT CB_SETCURSEL = 0x014E; // -1 clears the selection; no CBN_SELCHANGE
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158; // whole text, any case

// ---- List boxes ---------------------------------------------------------------------------
inline constexpr LRESULT LB_OKAY = 0;
inline constexpr LRESULT LB_ERR = -1;
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SELECTSTRING = 0x018C;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;

// ---- Progress bars ------------------------------------------------------------------------
inline constexpr UINT PBM_SETRANGE = WM_USER + 1; // lParam MAKELPARAM(low, high)
inline constexpr UINT PBM_SETPOS = WM_USER + 2; // returns the previous position
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
inline constexpr UINT PBM_STEPIT = WM_USER + 5; // wraps to the low end past the high end
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6; // wParam low, lParam high
inline constexpr UINT PBM_GETRANGE = WM_USER + 7; // wParam TRUE: low, FALSE: high
inline constexpr UINT PBM_GETPOS = WM_USER + 8;
inline constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
inline constexpr UINT PBM_SETBKCOLOR = 0x2001;

// ---- Status bars --------------------------------------------------------------------------
inline constexpr UINT SB_SETTEXTA = WM_USER + 1; // wParam part (| SBT_* flags), lParam text
inline constexpr UINT SB_GETTEXTA = WM_USER + 2;
inline constexpr UINT SB_GETTEXTLENGTHA = WM_USER + 3;
inline constexpr UINT SB_SETPARTS = WM_USER + 4; // wParam count, lParam int* right edges (-1: to the end)
inline constexpr UINT SB_GETPARTS = WM_USER + 6;
inline constexpr UINT SB_GETRECT = WM_USER + 10;
inline constexpr UINT SB_SIMPLE = WM_USER + 9;
inline constexpr UINT SB_SETTIPTEXTA = WM_USER + 16; // wParam part, lParam text
inline constexpr UINT SB_GETTIPTEXTA = WM_USER + 18; // wParam MAKEWPARAM(part, buffer chars)
inline constexpr UINT SB_SETBKCOLOR = 0x2001; // lParam COLORREF; returns the previous colour
inline constexpr WPARAM SBT_NOBORDERS = 0x0100;
inline constexpr WPARAM SBT_POPOUT = 0x0200;

// ---- List views ---------------------------------------------------------------------------
inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
inline constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3; // wParam LVSIL_*, lParam HIMAGELIST
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;
inline constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
inline constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7; // LVITEMA*; returns the index
inline constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12; // wParam start (-1), lParam LVNI_*
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
inline constexpr UINT LVM_INSERTCOLUMNA = LVM_FIRST + 27; // wParam index, lParam LVCOLUMNA*
inline constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
inline constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
inline constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43; // wParam index (-1 all), lParam LVITEMA*
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44; // wParam index, lParam mask
inline constexpr UINT LVM_GETITEMTEXTA
    = LVM_FIRST + 45; // wParam index, lParam LVITEMA* (iSubItem, pszText, cchTextMax)
inline constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;
inline constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47; // room only: rows come from LVM_INSERTITEMA
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
inline constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66; // -1 when no row holds it
inline constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;
inline constexpr WPARAM LVSIL_NORMAL = 0;
inline constexpr WPARAM LVSIL_SMALL = 1;
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;
inline constexpr LPARAM LVNI_ALL = 0;
inline constexpr LPARAM LVNI_FOCUSED = 1;
inline constexpr LPARAM LVNI_SELECTED = 2;
inline constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;

// ---- IP-address controls ------------------------------------------------------------------
inline constexpr UINT IPM_CLEARADDRESS = WM_USER + 100;
inline constexpr UINT IPM_SETADDRESS = WM_USER + 101; // lParam MAKEIPADDRESS(...)
inline constexpr UINT IPM_GETADDRESS = WM_USER + 102; // lParam DWORD*; returns the number of filled fields
inline constexpr UINT IPM_SETRANGE = WM_USER + 103;
inline constexpr UINT IPM_SETFOCUS = WM_USER + 104;
inline constexpr UINT IPM_ISBLANK = WM_USER + 105;
inline constexpr DWORD MAKEIPADDRESS(BYTE b1, BYTE b2, BYTE b3, BYTE b4)
{
    return (static_cast<DWORD>(b1) << 24) | (static_cast<DWORD>(b2) << 16) | (static_cast<DWORD>(b3) << 8)
        | b4;
}
inline constexpr BYTE FIRST_IPADDRESS(DWORD a)
{
    return static_cast<BYTE>((a >> 24) & 0xFF);
}
inline constexpr BYTE SECOND_IPADDRESS(DWORD a)
{
    return static_cast<BYTE>((a >> 16) & 0xFF);
}
inline constexpr BYTE THIRD_IPADDRESS(DWORD a)
{
    return static_cast<BYTE>((a >> 8) & 0xFF);
}
inline constexpr BYTE FOURTH_IPADDRESS(DWORD a)
{
    return static_cast<BYTE>(a & 0xFF);
}

// ---- Animation controls -------------------------------------------------------------------
inline constexpr UINT ACM_OPENA
    = WM_USER + 100; // wParam HINSTANCE (null: the dialog's module), lParam resource name
inline constexpr UINT ACM_PLAY
    = WM_USER + 101; // wParam repeat count (-1 for ever), lParam MAKELONG(from, to)
inline constexpr UINT ACM_STOP = WM_USER + 102;
inline constexpr UINT ACM_ISPLAYING = WM_USER + 104;

// ---- Date/time pickers --------------------------------------------------------------------
inline constexpr UINT DTM_FIRST = 0x1000;
inline constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1; // lParam SYSTEMTIME*; returns GDT_*
inline constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2; // wParam GDT_*, lParam SYSTEMTIME*
inline constexpr UINT DTM_SETRANGE = DTM_FIRST + 4;
inline constexpr UINT DTM_SETFORMATA = DTM_FIRST + 5; // lParam format ("dd.MM.yyyy", "HH:mm:ss"); null resets
inline constexpr LRESULT GDT_ERROR = -1;
inline constexpr LRESULT GDT_VALID = 0;
inline constexpr LRESULT GDT_NONE = 1;

// ---- Tab controls (for sheets built on dialogs) --------------------------------------------
inline constexpr UINT TCM_FIRST = 0x1300;
inline constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
inline constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
inline constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
inline constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12; // no TCN_SELCHANGE
inline constexpr UINT TCM_INSERTITEMA = TCM_FIRST + 7; // wParam index, lParam TCITEMA*
inline constexpr UINT TCM_GETITEMA
    = TCM_FIRST + 5; // wParam index, lParam TCITEMA* (mask, pszText, cchTextMax)
inline constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40; // wParam FALSE: window rect -> page area, lParam RECT*
