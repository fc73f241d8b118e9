// Data exchange between a dialog's controls and its members.
#include <platform/framework/app.h>
#include <platform/framework/dialog.h>

#include <platform/base.h>

#include <cstdio>

// Records the looked-up control, even a missing one, so Fail marks the control of the exchange
// step that just ran and not an earlier one.
HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control)
        std::fprintf(stderr, "data exchange: dialog has no control %d\n", id);
    m_lastControl = control;
    return control;
}

// Once the flag is set, every DDX_ call checks it first, so the fields after the failing one are
// left untouched. The offending control gets focus with all its text selected, so the user can
// type over it.
void CDataExchange::Fail()
{
    m_bFailed = true;
    if (!m_lastControl)
        return;
    ::SetFocus(m_lastControl);
    ::SendMessageA(m_lastControl, EM_SETSEL, 0, -1);
}

void DDX_Text(CDataExchange* dx, int id, std::string& value)
{
    if (dx->m_bFailed)
        return;
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    CWnd* wnd = CWnd::FromHandle(control);
    if (dx->m_bSaveAndValidate)
        wnd->GetWindowText(value);
    else
        wnd->SetWindowText(value.c_str());
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    if (dx->m_bFailed)
        return;
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    CWnd* wnd = CWnd::FromHandle(control);
    if (!dx->m_bSaveAndValidate) {
        wnd->SetWindowText(std::to_string(value).c_str());
        return;
    }
    LONG number = 0;
    // On a bad entry, value keeps its old contents, and the failed flag stops the rest of the
    // exchange.
    if (!ReadSignedDecimal(wnd->GetWindowText(), number)) {
        AfxMessageBox("Please enter an integer.", MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
        return;
    }
    value = static_cast<int>(number);
}

// There is no failure check here: a control that is already bound is skipped, so repeated
// UpdateData calls leave the existing binding alone.
void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.m_hWnd)
        return;
    HWND item = dx->PrepareCtrl(id);
    if (item)
        control.SubclassWindow(item);
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    if (dx->m_bFailed)
        return;
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    // The saved value is the button's own check state: 0 unchecked, 1 checked, 2 indeterminate.
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    if (dx->m_bFailed)
        return;
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    // CB_GETCURSEL gives -1 when nothing is chosen, and setting -1 clears the selection, so -1
    // round-trips as "no selection".
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
