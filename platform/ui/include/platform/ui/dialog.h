// Dialog templates as C++ data, dialogs made from them (modal and modeless), and the
// dialog-item helpers. Positions in a template are dialog units of the template's font:
// x and width times the font's average character width / 4, y and height times its height / 8.
#pragma once

#include <platform/ui/window.h>

#include <vector>

// One control of a dialog template. `className` is one of the class names of styles.h; for
// SS_ICON / SS_BITMAP statics and BS_ICON buttons the text "#<id>" names a picture of the
// dialog's module. WS_CHILD is implied.
struct DialogItemTemplate {
    LPCSTR className = WC_STATICA;
    LPCSTR text = "";
    int id = IDC_STATIC;
    DWORD style = WS_VISIBLE;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
};

// A dialog: its frame, caption, font and controls. A template with WS_CHILD (or DS_CONTROL)
// becomes a child of its owner (a page inside a sheet); otherwise it is a top-level window.
struct DialogTemplate {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    LPCSTR caption = "";
    LPCSTR fontName = "MS Sans Serif";
    WORD fontPoints = 8;
    std::vector<DialogItemTemplate> items;
};

// What LockResource returns for a RT_DIALOG resource.
using DLGTEMPLATE = DialogTemplate;
using LPCDLGTEMPLATEA = const DialogTemplate*;

// ---- Dialogs ------------------------------------------------------------------------------

// Modal: creates the dialog (WM_INITDIALOG with `initParam` as lParam), disables the owner's
// top-level window, runs the modal loop until EndDialog, and returns EndDialog's result.
// Goes through the modal seam (modal.h). -1 when the template is missing.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam);
INT_PTR DialogBoxIndirectParamA(
    HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc, LPARAM initParam);
// Modeless: returns the dialog window after WM_INITDIALOG; shown when the template has WS_VISIBLE.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam);
HWND CreateDialogIndirectParamA(
    HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc, LPARAM initParam);
// Ends a modal dialog's loop with `result` once the current message has been handled.
BOOL EndDialog(HWND dialog, INT_PTR result);

// Converts a rectangle from the dialog's units to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The dialog units of a font: average character width and character height in pixels.
struct DialogBaseUnits {
    int averageWidth = 0;
    int height = 0;
};
DialogBaseUnits DialogUnitsOfFont(LPCSTR fontName, WORD points);

// ---- Dialog items -------------------------------------------------------------------------
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int maxCount);
// Reads the item's text as a decimal number (signed when `isSigned`); *translated tells whether
// it was one. Text that is not a number, or out of range, gives 0.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `checkId` and clears the other buttons from firstId to lastId.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
