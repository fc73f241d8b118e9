// The "CAN/glide-NET" page: the LM5R variant of the CAN routing / glide-NET group, with the
// participant dialog behind "Configure glide-NET...".
#include "page_record.h"

#include <targetpages/canlink/can_group.h>
#include <targetpages/canlink/participant_dialog.h>
#include <targetpages/lm5r/lm5r_pages.h>

#include <platform/ui.h>

namespace {

INT_PTR Command(HWND page, WPARAM wParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == Lm5rConfigureGlideNetButton) {
        OpenParticipantDialog(page, Lm5rModule(), HostRecordOf(page), Lm5rCanGroup.entries.participants);
        return TRUE;
    }
    return HandleCanGroupCommand(page, Lm5rCanGroup, wParam) ? TRUE : FALSE;
}

} // namespace

INT_PTR Lm5rCanPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitialiseCanGroup(page, Lm5rCanGroup, KeepHostRecord(page, lParam));
        return TRUE;
    case WM_COMMAND:
        return Command(page, wParam);
    case WM_NOTIFY:
        switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
        case PSN_KILLACTIVE:
            return LeaveCanGroupPage(page, Lm5rCanGroup, Lm5rRangeCaption);
        case PSN_APPLY:
            ApplyCanGroup(page, Lm5rCanGroup, HostRecordOf(page));
            return AppliedPage(page);
        default:
            return FALSE;
        }
    case WM_DESTROY:
        ForgetHostRecord(page);
        return FALSE;
    default:
        return FALSE;
    }
}
