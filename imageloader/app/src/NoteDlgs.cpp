/*
 * Runs the small modal dialogs that only show their content and an OK button. Each wrapper differs
 * only in its template, and all of them share one dialog procedure that holds no state.
 */
#include "NoteDlgs.h"

#include "Resources.h"

#include <platform/modules.h>
#include <platform/ui/dialog.h>

namespace {

INT_PTR OkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // The button id becomes the dialog's result, so DoModal returns IDOK or IDCANCEL;
            // closing the window also counts as IDCANCEL.
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        break;
    }
    return FALSE;
}

} // namespace

INT_PTR RunOkDialog(HINSTANCE module, int templateId, HWND owner)
{
    RegisterImageLoaderResources(module);
    return DialogBoxParamA(module, MAKEINTRESOURCEA(templateId), owner, OkDialogProc, 0);
}

INT_PTR CImportantNoteDlg::DoModal()
{
    return RunOkDialog(CORVANE_THIS_MODULE(), IDD_IMPORTANT_NOTE, m_owner);
}

INT_PTR CCardNoteDlg::DoModal()
{
    return RunOkDialog(CORVANE_THIS_MODULE(), IDD_CARD_NOTE, m_owner);
}
