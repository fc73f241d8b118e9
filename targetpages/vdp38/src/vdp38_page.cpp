/*
 * Runs the VDP38 page through one static table of handlers that HandleSheetPageMessage dispatches
 * to. On opening, the start behaviour list is filled from entry 0 and the CAN group is set up from
 * the host data. Commands either start ImageLoader beside the plug-in with arguments in the
 * current language, open the participant dialog on the CAN group's participant entry, or pass to
 * the CAN group. Leaving is validated by the CAN group with the caption "CORVANE", and apply
 * writes entry 0 before the CAN group's entries.
 */
#include <targetpages/vdp38/vdp38_page.h>

#include <targetpages/canlink/can_group.h>
#include <targetpages/canlink/participant_dialog.h>
#include <targetpages/host_record.h>
#include <targetpages/page_fields.h>
#include <targetpages/page_record.h>
#include <targetpages/program_start.h>

#include <platform/modules.h>
#include <platform/process.h>
#include <platform/ui.h>

#include <iterator>

namespace {

const char* const StartBehaviours[] = { "HALT", "WARMSTART", "COLDSTART" };

HINSTANCE PluginModule()
{
    // A plug-in file renamed by a user is still found through this code's own module.
    HINSTANCE module = GetModuleHandleA(Vdp38ModuleFileName);
    // If no module with the plug-in's file name is loaded, the module holding this code is used
    // instead.
    return module != nullptr ? module : CORVANE_THIS_MODULE();
}

void Initialise(HWND page, const TargetPageHostData* host)
{
    FillComboBox(page, Vdp38StartBehaviourList, StartBehaviours, std::size(StartBehaviours));
    // The stored text of entry 0 selects the matching list item.
    SelectStoredText(page, Vdp38StartBehaviourList, ParameterText(host, Vdp38StartBehaviourEntry));
    InitialiseCanGroup(page, Vdp38CanGroup, host);
}

void Apply(HWND page, const TargetPageHostData* host)
{
    WriteParameterFromControl(host, Vdp38StartBehaviourEntry, page, Vdp38StartBehaviourList);
    ApplyCanGroup(page, Vdp38CanGroup, host);
}

bool Command(HWND page, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    // Only clicks reach the ImageLoader and participant actions. Every other notification, even
    // from these IDs, falls through to the CAN group.
    if (HIWORD(wParam) == BN_CLICKED && id == Vdp38UpdateButton) {
        StartProgramBesideModule(
            page, PluginModule(), ImageLoaderProgram, PageTextNow(Vdp38ImageLoaderArguments));
        return true;
    }
    if (HIWORD(wParam) == BN_CLICKED && id == Vdp38ConfigureButton) {
        // The dialog works on the host record bound to the page, starting at the CAN group's
        // participant entry.
        OpenParticipantDialog(page, PluginModule(), HostRecordOf(page), Vdp38CanGroup.entries.participants);
        return true;
    }
    // The CAN group's handler decides whether the command was consumed.
    return HandleCanGroupCommand(page, Vdp38CanGroup, wParam);
}

INT_PTR Leave(HWND page)
{
    return LeaveCanGroupPage(page, Vdp38CanGroup, "CORVANE");
}

} // namespace

INT_PTR Vdp38PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Built once on first use and shared by every page window this procedure serves.
    static const SheetPageHandlers handlers{ Initialise, Command, Leave, Apply };
    return HandleSheetPageMessage(handlers, page, message, wParam, lParam);
}

TargetPageDescription Vdp38PageDescription()
{
    return { Vdp38ModuleFileName, Vdp38PageDialogId, Vdp38Title, Vdp38PageProcedure };
}
