// The "CAN/glide-NET" page: the LM5R variant of the CAN routing / glide-NET group, with the
// participant dialog behind "Configure glide-NET...".
#include <targetpages/page_record.h>

#include <targetpages/canlink/can_group.h>
#include <targetpages/canlink/participant_dialog.h>
#include <targetpages/lm5r/lm5r_pages.h>

#include <platform/ui.h>

namespace {

// The page fills the shared CAN group's controls from the host record it was given.
void Initialise(HWND page, const TargetPageHostData* host)
{
    InitialiseCanGroup(page, Lm5rCanGroup, host);
}

bool Command(HWND page, WPARAM wParam)
{
    // The configure button is the one command this page handles itself. Its dialog gets the record
    // the page kept and the group's participants entry. Every other command goes to the group.
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == Lm5rConfigureGlideNetButton) {
        OpenParticipantDialog(page, Lm5rModule(), HostRecordOf(page), Lm5rCanGroup.entries.participants);
        return true;
    }
    return HandleCanGroupCommand(page, Lm5rCanGroup, wParam);
}

INT_PTR Leave(HWND page)
{
    // The group's range warnings use the same caption as the first page's cycle-time warning.
    return LeaveCanGroupPage(page, Lm5rCanGroup, Lm5rRangeCaption);
}

void Apply(HWND page, const TargetPageHostData* host)
{
    ApplyCanGroup(page, Lm5rCanGroup, host);
}

} // namespace

INT_PTR Lm5rCanPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The handler table is static, so one table serves every instance of this page.
    static const SheetPageHandlers handlers{ Initialise, Command, Leave, Apply };
    return HandleSheetPageMessage(handlers, page, message, wParam, lParam);
}
