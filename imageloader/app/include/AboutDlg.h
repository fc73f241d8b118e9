// The about box of the image loader (template 100): program icon, version and maker.
#pragma once

#include <platform/ui/types.h>

class CAboutDlg {
public:
    explicit CAboutDlg(HWND owner)
        : m_owner(owner)
    {
    }
    INT_PTR DoModal();

private:
    HWND m_owner;
};
