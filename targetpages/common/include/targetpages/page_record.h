// The skeleton every target page shares: the host record kept in the page's DWL_USER slot, the
// selection of a stored text in a drop-down list, and the answers to the sheet's messages. A page
// gives only what it does itself (SheetPageHandlers); not for the pages' modal sub-dialogs.
#pragma once

#include <targetpages/host_record.h>

#include <platform/ui/types.h>

#include <functional>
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
// the same for every page. Every handler may be left empty.
struct SheetPageHandlers {
    std::function<void(HWND page, const TargetPageHostData* host)> initialise
        = nullptr; // the record already kept
    std::function<bool(HWND page, WPARAM wParam)> command = nullptr; // true when handled
    std::function<INT_PTR(HWND page)> leave = nullptr; // the answer to PSN_KILLACTIVE; empty: not handled
    std::function<void(HWND page, const TargetPageHostData* host)> apply
        = nullptr; // writes the page's entries
    // Every other message, other notifications included (pictures drawn on WM_ERASEBKGND,
    // colours); the answer is the procedure's.
    std::function<INT_PTR(HWND page, UINT message, WPARAM wParam, LPARAM lParam)> other = nullptr;
    std::function<void(HWND page)> destroy
        = nullptr; // frees what initialise loaded; the record is still kept
    // WM_INITDIALOG's answer: whether the dialog gives its first control the focus.
    bool focusFirstControl = true;
};

// A page procedure's body: WM_INITDIALOG, WM_COMMAND, PSN_KILLACTIVE, PSN_APPLY (the sheet may
// close afterwards) and WM_DESTROY; everything else goes to `other`.
INT_PTR HandleSheetPageMessage(
    const SheetPageHandlers& handlers, HWND page, UINT message, WPARAM wParam, LPARAM lParam);
