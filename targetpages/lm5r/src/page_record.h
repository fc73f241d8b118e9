// What the three LM5R pages share: the host record kept in the page's DWL_USER slot, the
// selection of a stored text in a drop-down list, and the answers to the sheet's messages.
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

// What one page does itself; keeping the record, the sheet's notifications and their answers are
// the same for every page.
struct SheetPageHandlers {
    void (*initialise)(HWND page, const TargetPageHostData* host) = nullptr; // the record already kept
    bool (*command)(HWND page, WPARAM wParam) = nullptr; // true when handled; null for none
    INT_PTR (*leave)(HWND page) = nullptr; // the answer to PSN_KILLACTIVE
    void (*apply)(HWND page, const TargetPageHostData* host) = nullptr; // writes the page's entries
};

// A page procedure's body: WM_INITDIALOG, WM_COMMAND, PSN_KILLACTIVE, PSN_APPLY (the sheet may
// close afterwards) and WM_DESTROY.
INT_PTR HandleSheetPageMessage(
    const SheetPageHandlers& handlers, HWND page, UINT message, WPARAM wParam, LPARAM lParam);
