/*
 * Runs a modal dialog that edits the four-part card address held in m_address. DoModal registers
 * the resources and hands the object to DialogProc through lParam. WM_INITDIALOG stores the object
 * in DWLP_USER and loads the address into the IP control. OK writes the control back into
 * m_address, while Cancel or closing the window leaves it unchanged.
 */
#include "IPAddressDlg.h"

#include "Resources.h"

#include <platform/modules.h>
#include <platform/ui/dialog.h>

INT_PTR CIPAddressDlg::DoModal()
{
    HINSTANCE module = CORVANE_THIS_MODULE();
    RegisterImageLoaderResources(module);
    return DialogBoxParamA(
        module, MAKEINTRESOURCEA(IDD_IPADDRESS), m_owner, DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CIPAddressDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        auto* self = reinterpret_cast<CIPAddressDlg*>(lParam);
        const CardAddress& a = self->m_address;
        SendDlgItemMessageA(dialog, IDC_IPADDRESS, IPM_SETADDRESS, 0,
            static_cast<LPARAM>(MAKEIPADDRESS(a[0], a[1], a[2], a[3])));
        return TRUE;
    }
    auto* self = reinterpret_cast<CIPAddressDlg*>(GetWindowLongPtrA(dialog, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG find no object and get default handling.
    if (self == nullptr)
        return FALSE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        // Blank fields come back as 0, which is what the stored address then holds.
        DWORD packed = 0;
        SendDlgItemMessageA(dialog, IDC_IPADDRESS, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&packed));
        self->m_address = { FIRST_IPADDRESS(packed), SECOND_IPADDRESS(packed), THIRD_IPADDRESS(packed),
            FOURTH_IPADDRESS(packed) };
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    if ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}
