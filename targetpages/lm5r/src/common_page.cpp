// The first page, "Common Parameters": start behaviour, maximum cycle time, and the start of
// Download. It brings the two further pages into the sheet.
#include <targetpages/page_record.h>

#include <targetpages/further_page.h>
#include <targetpages/lm5r/lm5r_pages.h>
#include <targetpages/page_fields.h>
#include <targetpages/program_start.h>

#include <platform/modules.h>
#include <platform/process.h>
#include <platform/ui.h>

#include <iterator>

namespace {

const char* const StartBehaviours[] = { "HALT", "WARMSTART", "COLDSTART" };

void Initialise(HWND page, const TargetPageHostData* host)
{
    // Before anything is filled, as the sheet expects of a page that brings others.
    const LPARAM record = reinterpret_cast<LPARAM>(host);
    AddFurtherPage(page, Lm5rModule(), { Lm5rCanPageId, Lm5rCanTitle, Lm5rCanPageProcedure }, record);
    AddFurtherPage(page, Lm5rModule(),
        { Lm5rCommunicationPageId, Lm5rCommunicationTitle, Lm5rCommunicationPageProcedure }, record);
    FillComboBox(page, Lm5rStartBehaviourList, StartBehaviours, std::size(StartBehaviours));
    SelectStoredText(page, Lm5rStartBehaviourList, ParameterText(host, Lm5rStartBehaviourEntry));
    ShowParameterInControl(host, Lm5rCycleTimeEntry, page, Lm5rCycleTimeEdit);
}

INT_PTR Leave(HWND page)
{
    if (!FieldInRange(page, Lm5rCycleTimeEdit, Lm5rShortestCycleTime, Lm5rLongestCycleTime))
        return RefuseLeavingPage(
            page, Lm5rCycleTimeEdit, PageTextNow(Lm5rCycleTimeMessage), Lm5rRangeCaption);
    return AllowLeavingPage(page);
}

void Apply(HWND page, const TargetPageHostData* host)
{
    WriteParameterFromControl(host, Lm5rStartBehaviourEntry, page, Lm5rStartBehaviourList);
    WriteParameterFromControl(host, Lm5rCycleTimeEntry, page, Lm5rCycleTimeEdit);
}

bool Command(HWND page, WPARAM wParam)
{
    if (HIWORD(wParam) != BN_CLICKED || LOWORD(wParam) != Lm5rUpdateButton)
        return false;
    StartProgramBesideModule(page, Lm5rModule(), DownloadProgram, PageTextNow(DownloadArguments));
    return true;
}

} // namespace

INT_PTR Lm5rCommonPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const SheetPageHandlers handlers{ Initialise, Command, Leave, Apply };
    return HandleSheetPageMessage(handlers, page, message, wParam, lParam);
}

HINSTANCE Lm5rModule()
{
    HINSTANCE module = GetModuleHandleA(Lm5rModuleFileName);
    return module != nullptr ? module : CORVANE_THIS_MODULE();
}

void InitialiseLm5rControls()
{
    // The classes the plug-in has always asked for: date/time pickers and address fields.
    INITCOMMONCONTROLSEX classes;
    classes.dwSize = sizeof classes;
    classes.dwICC = ICC_DATE_CLASSES | ICC_INTERNET_CLASSES;
    InitCommonControlsEx(&classes);
}

TargetPageDescription Lm5rPageDescription()
{
    return { Lm5rModuleFileName, Lm5rCommonPageId, Lm5rCommonTitle, Lm5rCommonPageProcedure };
}
