/*
 * The shared page procedure. The host record goes into the page's DWL_USER slot on WM_INITDIALOG,
 * is read back on PSN_APPLY and is cleared on WM_DESTROY. Between those messages, the page's own
 * handlers run. Each handler that is left empty gives the answer FALSE, which leaves the message
 * to the sheet's default handling.
 */
#include <targetpages/page_record.h>

#include <platform/ui.h>

#include <string>

const TargetPageHostData* KeepHostRecord(HWND page, LPARAM initParam)
{
    const auto* description = reinterpret_cast<const PROPSHEETPAGEA*>(initParam);
    // A null initParam stores a null record, and the page then works with no host.
    const auto* host
        = description != nullptr ? reinterpret_cast<const TargetPageHostData*>(description->lParam) : nullptr;
    SetWindowLongPtrA(page, DWL_USER, reinterpret_cast<LONG_PTR>(host));
    return host;
}

const TargetPageHostData* HostRecordOf(HWND page)
{
    return reinterpret_cast<const TargetPageHostData*>(GetWindowLongPtrA(page, DWL_USER));
}

void ForgetHostRecord(HWND page)
{
    SetWindowLongPtrA(page, DWL_USER, 0);
}

void SelectStoredText(HWND page, int listId, std::string_view stored)
{
    const std::string text(stored);
    const LRESULT index = SendDlgItemMessageA(
        page, listId, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    SendDlgItemMessageA(page, listId, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {

INT_PTR Other(const SheetPageHandlers& handlers, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return handlers.other ? handlers.other(page, message, wParam, lParam) : FALSE;
}

} // namespace

INT_PTR HandleSheetPageMessage(
    const SheetPageHandlers& handlers, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const TargetPageHostData* host = KeepHostRecord(page, lParam);
        if (handlers.initialise)
            handlers.initialise(page, host);
        return handlers.focusFirstControl ? TRUE : FALSE;
    }
    case WM_COMMAND:
        // TRUE only when a handler exists and reports the command as handled.
        return handlers.command && handlers.command(page, wParam) ? TRUE : FALSE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header == nullptr)
            return FALSE;
        switch (header->code) {
        case PSN_KILLACTIVE:
            // Without a leave handler, FALSE lets the sheet apply its default.
            return handlers.leave ? handlers.leave(page) : FALSE;
        case PSN_APPLY:
            if (!handlers.apply)
                return FALSE;
            // The record is read back from DWL_USER, so apply writes to the same host that
            // initialise was given.
            handlers.apply(page, HostRecordOf(page));
            SetWindowLongPtrA(page, DWL_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        default:
            // Other notifications reach `other` with the original WM_NOTIFY message and
            // parameters.
            return Other(handlers, page, message, wParam, lParam);
        }
    }
    case WM_DESTROY:
        // destroy runs before the record is cleared, so it can still use HostRecordOf.
        if (handlers.destroy)
            handlers.destroy(page);
        ForgetHostRecord(page);
        return FALSE;
    default:
        return Other(handlers, page, message, wParam, lParam);
    }
}
