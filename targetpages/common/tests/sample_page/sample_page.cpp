// SamplePageDlg: a target page for the host's tests, written as the device pages are written.
// Entry 0: cycle time in ms (edit 1001, 1..1000, written on apply). Entry 1: watchdog "1"/"0"
// (check box 1002, written on apply). Entry 2: interrupt event (list 1003 from
// SAMPLE-TARGET.XML above the plug-in's folder, written at once when chosen). Button 1004
// starts "Download" beside the plug-in; button 1005 opens the "DETAILS" dialog box, which edits
// the cycle time (edit 1101) and hands it back to the page on OK. For the model "SAMPLE-2" the
// page adds a second page to the sheet, "More Parameters", editing entry 3 (edit 1201).
#include <targetpages/event_list_page.h>
#include <targetpages/further_page.h>
#include <targetpages/host_record.h>
#include <targetpages/page_export.h>
#include <targetpages/page_fields.h>
#include <targetpages/page_language.h>
#include <targetpages/page_record.h>
#include <targetpages/program_start.h>

#include <platform/modules.h>
#include <platform/process.h>
#include <platform/ui.h>

namespace {

constexpr int PageDialogId = 101;
constexpr int CycleTimeEdit = 1001;
constexpr int WatchdogCheck = 1002;
constexpr int InterruptList = 1003;
constexpr int UpdateButton = 1004;
constexpr int DetailsButton = 1005;
constexpr int DetailsCycleTimeEdit = 1101;
constexpr int MorePageDialogId = 102;
constexpr int MoreEdit = 1201;

// Indices into the host's parameter table, not control ids.
constexpr DWORD CycleTimeEntry = 0;
constexpr DWORD WatchdogEntry = 1;
constexpr DWORD InterruptEntry = 2;
constexpr DWORD MoreEntry = 3;
// A table with fewer entries than this marks an older project. The interrupt entry needs a third
// entry and is checked separately in Initialise.
constexpr DWORD EntriesNeeded = 2;

const DialogTemplate englishPage{ WS_CHILD | DS_CONTROL, 0, 0, 0, 200, 96, "", "MS Sans Serif", 8,
    { { WC_STATICA, "Cycle time (ms):", -1, WS_VISIBLE, 0, 8, 10, 70, 8 },
        { WC_EDITA, "", CycleTimeEdit, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 84, 8, 50, 12 },
        { WC_BUTTONA, "Watchdog active", WatchdogCheck, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 8, 28,
            100, 10 },
        { WC_STATICA, "Interrupt source:", -1, WS_VISIBLE, 0, 8, 48, 70, 8 },
        { WC_COMBOBOXA, "", InterruptList, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 84, 46, 100, 60 },
        { WC_BUTTONA, "Start..", UpdateButton, WS_VISIBLE | WS_TABSTOP, 0, 8, 72, 50, 14 },
        { WC_BUTTONA, "Details...", DetailsButton, WS_VISIBLE | WS_TABSTOP, 0, 64, 72, 50, 14 } } };
const DialogTemplate germanPage{ WS_CHILD | DS_CONTROL, 0, 0, 0, 200, 96, "", "MS Sans Serif", 8,
    { { WC_STATICA, "Zykluszeit (ms):", -1, WS_VISIBLE, 0, 8, 10, 70, 8 },
        { WC_EDITA, "", CycleTimeEdit, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 84, 8, 50, 12 },
        { WC_BUTTONA, "Watchdog aktiv", WatchdogCheck, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 8, 28,
            100, 10 },
        { WC_STATICA, "Interrupt-Quelle:", -1, WS_VISIBLE, 0, 8, 48, 70, 8 },
        { WC_COMBOBOXA, "", InterruptList, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 84, 46, 100, 60 },
        { WC_BUTTONA, "Start..", UpdateButton, WS_VISIBLE | WS_TABSTOP, 0, 8, 72, 50, 14 },
        { WC_BUTTONA, "Details...", DetailsButton, WS_VISIBLE | WS_TABSTOP, 0, 64, 72, 50, 14 } } };
const DialogTemplate detailsDialog{ WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 160, 60,
    "Details", "MS Sans Serif", 8,
    { { WC_STATICA, "Cycle time (ms):", -1, WS_VISIBLE, 0, 8, 10, 70, 8 },
        { WC_EDITA, "", DetailsCycleTimeEdit, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 84, 8, 50, 12 },
        { WC_BUTTONA, "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 40, 38, 50, 14 },
        { WC_BUTTONA, "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 100, 38, 50, 14 } } };
const DialogTemplate morePage{ WS_CHILD | DS_CONTROL, 0, 0, 0, 200, 60, "", "MS Sans Serif", 8,
    { { WC_STATICA, "Station name:", -1, WS_VISIBLE, 0, 8, 10, 70, 8 },
        { WC_EDITA, "", MoreEdit, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 84, 8, 100, 12 } } };

const bool registered = [] {
    ModuleResources resources;
    // DETAILS and the more page are registered only in English, so every language gets those
    // English templates.
    resources.dialogs = { { PageDialogId, 0x0409, &englishPage }, { PageDialogId, 0x0407, &germanPage },
        { "DETAILS", 0x0409, &detailsDialog }, { MorePageDialogId, 0x0409, &morePage } };
    RegisterModuleResources(CORVANE_THIS_MODULE(), resources);
    return true;
}();

const PageText cycleTimeMessage{ "Die Zykluszeit muss im Bereich von 1...1000 liegen!", nullptr,
    "Permissible values for the cycle time are 1...1000!" };
const PageText oldProjectMessage{ "Das Projekt wurde mit einer älteren Version erstellt!", nullptr,
    "The project was created with an old version!" };

// Module state, as the device pages keep it: one open page at a time.
HWND pageWindow = nullptr;
EventTable events(15);
// Decided in Initialise and read by LeavePage and Apply, so those two act on the same judgement
// about the project.
bool oldProject = false;

void DisableAll(HWND page)
{
    for (int id : { CycleTimeEdit, WatchdogCheck, InterruptList, UpdateButton, DetailsButton })
        EnableWindow(GetDlgItem(page, id), FALSE);
}

// The edit is shown for every host but can be changed only when the host table has entry 3.
void InitialiseMorePage(HWND page, const TargetPageHostData* host)
{
    ShowParameterInControl(host, MoreEntry, page, MoreEdit);
    EnableWindow(GetDlgItem(page, MoreEdit), HasParameter(host, MoreEntry));
}

void ApplyMorePage(HWND page, const TargetPageHostData* host)
{
    WriteParameterFromControl(host, MoreEntry, page, MoreEdit);
}

INT_PTR MorePageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const SheetPageHandlers handlers{ .initialise = InitialiseMorePage, .apply = ApplyMorePage };
    return HandleSheetPageMessage(handlers, page, message, wParam, lParam);
}

// On opening, the page's current edit text is copied in, including values not yet applied. OK
// copies the text back into the page's edit only, and the host table gets it when the page is
// applied. Cancel leaves the page unchanged.
INT_PTR DetailsProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    char text[TargetValueBufferBytes] = {};
    switch (message) {
    case WM_INITDIALOG:
        GetDlgItemTextA(pageWindow, CycleTimeEdit, text, static_cast<int>(sizeof text));
        SetDlgItemTextA(dialog, DetailsCycleTimeEdit, text);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            GetDlgItemTextA(dialog, DetailsCycleTimeEdit, text, static_cast<int>(sizeof text));
            SetDlgItemTextA(pageWindow, CycleTimeEdit, text);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void Initialise(HWND page, const TargetPageHostData* host)
{
    pageWindow = page;
    // "More Parameters" comes as the LM5R_300 page brings its further pages.
    if (TargetModelName(host) == "SAMPLE-2")
        AddFurtherPage(page, GetModuleHandleA("SamplePageDlg.dll"),
            { MorePageDialogId, { "More Parameters", nullptr, "More Parameters" }, MorePageProcedure },
            reinterpret_cast<LPARAM>(host));
    const EventListSource source{ "SAMPLE-TARGET.XML", { InterruptList, 0, 0, 0 }, Rq601EventListMessages };
    // The event list is loaded before the old-project check, so an older project still gets the
    // list filled, though disabled.
    LoadEventListIntoPage(page, CORVANE_THIS_MODULE(), source, events);
    // A missing host counts as an older project, so none of the later host reads run with null.
    oldProject = host == nullptr || host->parameterCount < EntriesNeeded;
    if (oldProject) {
        MessageBoxA(page, PageTextNow(oldProjectMessage), "CORVANE", MB_ICONWARNING);
        DisableAll(page);
        return;
    }
    ShowParameterInControl(host, CycleTimeEntry, page, CycleTimeEdit);
    // Any non-zero number in the watchdog entry ticks the box. A non-numeric text reads as 0 and
    // leaves it clear.
    CheckDlgButton(
        page, WatchdogCheck, ParameterNumber(host, WatchdogEntry) != 0 ? BST_CHECKED : BST_UNCHECKED);
    // Without a usable event table or an interrupt entry the list stays disabled, and Command
    // never writes entry 2 from it.
    if (events.loadFailed || !HasParameter(host, InterruptEntry)) {
        EnableWindow(GetDlgItem(page, InterruptList), FALSE);
        return;
    }
    // Only the low 16 bits of the entry are looked up. A number the file does not list gives index
    // 0, so the list shows "none".
    const int index = events.IndexOf(static_cast<DWORD>(ParameterNumber(host, InterruptEntry)) & 0xFFFF);
    SendDlgItemMessageA(page, InterruptList, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

INT_PTR LeavePage(HWND page)
{
    // An older project's edit is disabled and empty, so the range check is skipped and the page
    // can be left.
    if (!oldProject && !FieldInRange(page, CycleTimeEdit, 1, 1000))
        return RefuseLeavingPage(page, CycleTimeEdit, PageTextNow(cycleTimeMessage), "CORVANE");
    return AllowLeavingPage(page);
}

void Apply(HWND page, const TargetPageHostData* host)
{
    // An older project's table keeps its values: the page showed none of them.
    if (!oldProject) {
        WriteParameterFromControl(host, CycleTimeEntry, page, CycleTimeEdit);
        // The watchdog is written as the number 1 or 0, whatever text the entry held before.
        WriteParameterNumber(
            host, WatchdogEntry, IsDlgButtonChecked(page, WatchdogCheck) == BST_CHECKED ? 1 : 0);
    }
}

bool Command(HWND page, WPARAM wParam)
{
    // A new selection is written to entry 2 at once, not on apply. Index 0 gives 0, the number of
    // "none".
    if (LOWORD(wParam) == InterruptList && HIWORD(wParam) == CBN_SELCHANGE) {
        const int index = static_cast<int>(SendDlgItemMessageA(page, InterruptList, CB_GETCURSEL, 0, 0));
        WriteParameterNumber(HostRecordOf(page), InterruptEntry, events.NumberAt(index));
        return true;
    }
    if (LOWORD(wParam) == DetailsButton && HIWORD(wParam) == BN_CLICKED) {
        DialogBoxParamA(GetModuleHandleA("SamplePageDlg.dll"), "DETAILS", page, DetailsProcedure, 0);
        return true;
    }
    if (LOWORD(wParam) == UpdateButton && HIWORD(wParam) == BN_CLICKED) {
        // Starts the download program from the plug-in's folder with the argument text for the
        // thread's current language.
        StartProgramBesideModule(
            page, CORVANE_THIS_MODULE(), DownloadProgram, PageTextNow(DownloadArguments));
        return true;
    }
    return false;
}

void Forget(HWND)
{
    // Clears the page handle so the details box cannot reach a destroyed page's edit.
    pageWindow = nullptr;
}

INT_PTR SamplePageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const SheetPageHandlers handlers{
        .initialise = Initialise, .command = Command, .leave = LeavePage, .apply = Apply, .destroy = Forget
    };
    return HandleSheetPageMessage(handlers, page, message, wParam, lParam);
}

} // namespace

// Titles are German and English only, so French hosts get the English title and the English
// template.
CORVANE_TARGET_PAGE_EXPORT void GetPropertySheet(PROPSHEETPAGEA* page)
{
    FillPropertySheetPage(page,
        { "SamplePageDlg.dll", PageDialogId, { "Beispielparameter", nullptr, "Sample Parameters" },
            SamplePageProcedure });
}
