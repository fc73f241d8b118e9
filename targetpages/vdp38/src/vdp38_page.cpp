#include <targetpages/vdp38_page.h>

#include <targetpages/canlink/can_group.h>
#include <targetpages/canlink/participant_dialog.h>
#include <targetpages/host_record.h>
#include <targetpages/page_fields.h>
#include <targetpages/program_start.h>

#include <platform/modules.h>
#include <platform/process.h>
#include <platform/ui.h>

#include <string>

namespace {

const char* const StartBehaviours[] = { "HALT", "WARMSTART", "COLDSTART" };

// Module state, as every page keeps it: one open page at a time.
TargetPageHostData* host = nullptr;

HINSTANCE PluginModule()
{
    // A plug-in file renamed by a user is still found through this code's own module.
    HINSTANCE module = GetModuleHandleA(Vdp38ModuleFileName);
    return module != nullptr ? module : CORVANE_THIS_MODULE();
}

// The stored text only when it is a whole entry of the list: a text that is none of them (an
// empty one included) leaves the list without a selection, and apply then stores "".
void SelectStoredText(HWND page, int listId, std::string_view stored)
{
    const std::string text(stored);
    const LRESULT index = SendDlgItemMessageA(
        page, listId, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    SendDlgItemMessageA(page, listId, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Initialise(HWND page, const PROPSHEETPAGEA* description)
{
    host = description != nullptr ? reinterpret_cast<TargetPageHostData*>(description->lParam) : nullptr;
    FillComboBox(page, Vdp38StartBehaviourList, StartBehaviours, std::size(StartBehaviours));
    SelectStoredText(page, Vdp38StartBehaviourList, ParameterText(host, Vdp38StartBehaviourEntry));
    InitialiseCanGroup(page, Vdp38CanGroup, host);
}

INT_PTR Apply(HWND page)
{
    WriteParameterFromControl(host, Vdp38StartBehaviourEntry, page, Vdp38StartBehaviourList);
    ApplyCanGroup(page, Vdp38CanGroup, host);
    SetWindowLongPtrA(page, DWL_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
}

INT_PTR Command(HWND page, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id == Vdp38UpdateButton) {
        StartProgramBesideModule(
            page, PluginModule(), ImageLoaderProgram, PageTextNow(Vdp38ImageLoaderArguments));
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && id == Vdp38ConfigureButton) {
        OpenParticipantDialog(page, PluginModule(), host, Vdp38CanGroup.entries.participants);
        return TRUE;
    }
    return HandleCanGroupCommand(page, Vdp38CanGroup, wParam) ? TRUE : FALSE;
}

} // namespace

INT_PTR Vdp38PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        Initialise(page, reinterpret_cast<const PROPSHEETPAGEA*>(lParam));
        return TRUE;
    case WM_COMMAND:
        return Command(page, wParam);
    case WM_NOTIFY:
        switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
        case PSN_KILLACTIVE:
            return LeaveCanGroupPage(page, Vdp38CanGroup, "CORVANE");
        case PSN_APPLY:
            return Apply(page);
        default:
            return FALSE;
        }
    case WM_DESTROY:
        host = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

TargetPageDescription Vdp38PageDescription()
{
    return { Vdp38ModuleFileName, Vdp38PageDialogId, Vdp38Title, Vdp38PageProcedure };
}
