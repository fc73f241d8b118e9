// The address dialog of the memory-card download (template 133): shows the controller's four
// address bytes in an IP-address control and hands them back on "Apply".
#pragma once

#include "CardAddress.h"

#include <platform/ui/types.h>

class CIPAddressDlg {
public:
    CIPAddressDlg(const CardAddress& address, HWND owner)
        : m_address(address)
        , m_owner(owner)
    {
    }
    // IDOK when the user applied; Address() then holds the fields (an empty field reads 0).
    INT_PTR DoModal();
    const CardAddress& Address() const { return m_address; }

private:
    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    CardAddress m_address;
    HWND m_owner;
};
