/*
 * Moves values between the host's parameters and a page's controls, and gives the PSN_KILLACTIVE
 * answers. The answers set DWL_MSGRESULT and return TRUE so that the sheet reads the result.
 */
#include <targetpages/page_fields.h>

#include <platform/ui/dialog.h>
#include <platform/ui/window.h>

#include <string>

bool WriteParameterFromControl(const TargetPageHostData* host, DWORD index, HWND dialog, int controlId)
{
    // Checked first, so the control is not read for an entry that cannot take its text.
    if (!HasParameter(host, index))
        return false;
    // Zero-filled, so a missing control reads as "". GetDlgItemTextA cuts a longer text to the
    // buffer's size minus its terminator.
    char text[TargetValueBufferBytes] = {};
    GetDlgItemTextA(dialog, controlId, text, static_cast<int>(sizeof text));
    return WriteParameterText(host, index, text);
}

void ShowParameterInControl(const TargetPageHostData* host, DWORD index, HWND dialog, int controlId)
{
    SetDlgItemTextA(dialog, controlId, std::string(ParameterText(host, index)).c_str());
}

int SelectParameterInComboBox(const TargetPageHostData* host, DWORD index, HWND dialog, int comboId)
{
    const std::string text(ParameterText(host, index));
    // Start index -1 searches the whole list from its first entry. When no entry matches, CB_ERR
    // (-1) comes back.
    return static_cast<int>(SendDlgItemMessageA(
        dialog, comboId, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
}

void FillComboBox(HWND dialog, int comboId, const char* const* texts, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        SendDlgItemMessageA(dialog, comboId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
}

bool FieldInRange(HWND page, int controlId, LONG minimum, LONG maximum)
{
    BOOL translated = FALSE;
    // `translated` is not consulted, so text that is not a number counts as 0. Example: "abc"
    // passes the range [0, 10] but fails [1, 10].
    const LONG value = static_cast<LONG>(GetDlgItemInt(page, controlId, &translated, TRUE));
    return value >= minimum && value <= maximum;
}

INT_PTR RefuseLeavingPage(HWND page, int controlId, const char* text, const char* caption)
{
    MessageBoxA(page, text, caption, MB_ICONWARNING);
    HWND field = GetDlgItem(page, controlId);
    SetFocus(field);
    SendMessageA(field, EM_SETSEL, 0, -1);
    SetFocus(field);
    SetWindowLongPtrA(page, DWL_MSGRESULT, 2);
    return TRUE;
}

INT_PTR AllowLeavingPage(HWND page)
{
    SetWindowLongPtrA(page, DWL_MSGRESULT, 0);
    return TRUE;
}
