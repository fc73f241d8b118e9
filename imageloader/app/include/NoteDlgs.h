// The small modal dialogs of the image loader that show a template and end with OK: the note
// before a download to the controller, the warning before a download to the memory card, and
// the about box. Their texts live in the templates and pictures.
#pragma once

#include <platform/ui/types.h>

// Runs one of the program's OK-only dialogs modally and returns its result.
INT_PTR RunOkDialog(HINSTANCE module, int templateId, HWND owner);

class CImportantNoteDlg {
public:
    explicit CImportantNoteDlg(HWND owner)
        : m_owner(owner)
    {
    }
    INT_PTR DoModal();

private:
    HWND m_owner;
};

class CCardNoteDlg {
public:
    explicit CCardNoteDlg(HWND owner)
        : m_owner(owner)
    {
    }
    INT_PTR DoModal();

private:
    HWND m_owner;
};
