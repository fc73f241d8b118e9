// What the three LM5R pages share: the host record kept in the page's DWL_USER slot, and the
// selection of a stored text in a drop-down list.
#pragma once

#include <targetpages/host_record.h>

#include <platform/ui/types.h>

#include <string_view>

// WM_INITDIALOG's lParam (the PROPSHEETPAGEA) into the page's DWL_USER slot; returns the record.
const TargetPageHostData* KeepHostRecord(HWND page, LPARAM initParam);
// The record the page keeps; null before WM_INITDIALOG and after WM_DESTROY.
const TargetPageHostData* HostRecordOf(HWND page);
void ForgetHostRecord(HWND page);

// Selects the list entry that is the stored text as a whole (any case). A text that is none of
// them, an empty one included, leaves the list without a selection, and apply then stores "":
// a prefix match would turn a stored "1" into "19200".
void SelectStoredText(HWND page, int listId, std::string_view stored);

// The page's answer to PSN_APPLY: the sheet may close.
INT_PTR AppliedPage(HWND page);
