// What every page does with its controls and the host's values: values into controls on
// WM_INITDIALOG, controls into values on apply, and the one way an input error is reported when
// the user leaves the page (PSN_KILLACTIVE).
#pragma once

#include <targetpages/host_record.h>

#include <platform/ui/types.h>

// ---- Values and controls --------------------------------------------------------------------

// The control's text (an edit's text, a drop-down list's shown text) into the entry, at most 254
// bytes. False when the entry does not exist.
bool WriteParameterFromControl(const TargetPageHostData* host, DWORD index, HWND dialog, int controlId);
// The entry's text into the control ("" for a missing entry).
void ShowParameterInControl(const TargetPageHostData* host, DWORD index, HWND dialog, int controlId);
// Selects the first drop-down entry that begins with the entry's text, in any case
// (CB_SELECTSTRING; no selection when none does). Returns the selected index, or -1.
int SelectParameterInComboBox(const TargetPageHostData* host, DWORD index, HWND dialog, int comboId);
// Adds the texts to a drop-down list in this order.
void FillComboBox(HWND dialog, int comboId, const char* const* texts, std::size_t count);

// ---- Leaving the page ---------------------------------------------------------------------

// Reads a numeric field as the pages do (signed; text that is no number reads as 0) and tells
// whether it lies in [minimum, maximum].
bool FieldInRange(HWND page, int controlId, LONG minimum, LONG maximum);
// Reports the first failing field: a warning box with the text and caption, the focus on the
// field with its whole text selected, and DWL_MSGRESULT 2 so that the sheet keeps the page.
// Returns TRUE, the dialog procedure's result.
INT_PTR RefuseLeavingPage(HWND page, int controlId, const char* text, const char* caption);
// Lets the sheet move on (DWL_MSGRESULT 0). Returns TRUE.
INT_PTR AllowLeavingPage(HWND page);
