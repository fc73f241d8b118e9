/*
 * Runs the RQ702 page through SheetPageHandlers: Initialise fills the lists and reads the
 * project's entries into the module state, Command writes each input event choice at once and
 * opens the counter dialog or ImageLoader, Leave checks the CAN group, Apply writes the start
 * behaviour and the CAN group, and Forget releases the pictures. The counter dialog works on the
 * same state through Rq702State. UseRq702Variant chooses the plug-in's bounds before the page
 * opens; without it the RQ702Dlg variant is used. Nothing is written from a page that did not read
 * the project's values.
 */
#include <targetpages/rq702/page_state.h>
#include <targetpages/rq702/rq702_page.h>

#include <targetpages/canlink/can_group.h>
#include <targetpages/page_fields.h>
#include <targetpages/page_picture.h>
#include <targetpages/page_record.h>
#include <targetpages/program_start.h>

#include <platform/base.h>
#include <platform/modules.h>
#include <platform/process.h>
#include <platform/ui.h>

#include <string>

// RQ702Dlg counts a table below 12 entries as an old project and below 14 as one without
// glide-NET; RQ702LumenDlg uses 17 and 19.
const Rq702Variant Rq702DlgVariant{ PluginVariantNamed("RQ702Dlg.dll"), 12, 14, "CORVANE" };
const Rq702Variant Rq702LumenDlgVariant{ PluginVariantNamed("RQ702LumenDlg.dll"), 17, 19, Rq702Caption };

// Only the Lumen plug-in's layout selects the Lumen variant; any other row gets the RQ702Dlg
// variant.
const Rq702Variant& Rq702VariantOf(const PluginVariant& plugin)
{
    return plugin.layout == Rq702LumenDlgVariant.plugin.layout ? Rq702LumenDlgVariant : Rq702DlgVariant;
}

namespace {

const char* const StartBehaviours[] = { "HALT", "WARMSTART", "COLDSTART" };
// Everything the page lets the user change, the update button included.
const int LockedControls[] = { 1001, 1008, 1007, 1006, 1043, 1041, 1000, 1038, 1039, 1056, 1054, 1055, 1057,
    1058, 1059, 1060, 1061 };
// Disabled on their own when the table is too short for glide-NET; they are also among the locked
// controls.
const int GlideNetControls[] = { 1057, 1058, 1059, 1060, 1061 };

// The one page state of the module, shared with the counter dialog.
Rq702PageState state;
// Set from the plug-in's static initialiser: a plain pointer, constant-initialised before it.
const Rq702Variant* chosenVariant = nullptr;
std::string eventFileForTests;

// Needs state.variant, so Initialise sets the variant before calling it.
HINSTANCE PluginModule()
{
    // A plug-in file renamed by a user is still found through this code's own module.
    HINSTANCE module = GetModuleHandleA(state.variant->plugin.moduleFileName);
    return module != nullptr ? module : CORVANE_THIS_MODULE();
}

// The interrupt icon is the first icon of the module's own file; all handles are freed by
// FreePictures.
void LoadPictures()
{
    state.risingEdge = LoadBitmapA(state.module, MAKEINTRESOURCEA(RisingEdgeBitmapId));
    state.fallingEdge = LoadBitmapA(state.module, MAKEINTRESOURCEA(FallingEdgeBitmapId));
    ExtractIconExA(ModulePath(state.module).c_str(), 0, &state.interruptIcon, nullptr, 1);
    state.controllerPicture = LoadBitmapA(state.module, MAKEINTRESOURCEA(ControllerBitmapId));
}

// Each handle is set back to null, so a second call frees nothing twice.
void FreePictures()
{
    for (HBITMAP* bitmap : { &state.risingEdge, &state.fallingEdge, &state.controllerPicture }) {
        if (*bitmap != nullptr)
            DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
    if (state.interruptIcon != nullptr)
        DestroyIcon(state.interruptIcon);
    state.interruptIcon = nullptr;
}

void FillBaudList(HWND page)
{
    for (const std::string& rate : BaudRates(CanGroupVariant::Full))
        SendDlgItemMessageA(
            page, Rq702CanGroup.controls.baudList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rate.c_str()));
}

// The values shown when the project's cannot be: 125 kBaud, node 127, glide-NET ID 1, and
// nothing the user can change.
void LockPage(HWND page)
{
    SendDlgItemMessageA(page, Rq702CanGroup.controls.baudList, CB_SELECTSTRING, static_cast<WPARAM>(-1),
        reinterpret_cast<LPARAM>(Baud125Text));
    SetDlgItemTextA(page, Rq702CanGroup.controls.nodeIdEdit, "127");
    SetDlgItemTextA(page, Rq702CanGroup.controls.glideNetIdEdit, "1");
    for (int control : LockedControls)
        EnableWindow(GetDlgItem(page, control), FALSE);
}

// The message text comes from the module's string table and holds at most 511 characters.
void ShowStringBox(HWND page, UINT stringId, UINT icon)
{
    char text[512] = {};
    LoadStringA(state.module, stringId, text, static_cast<int>(sizeof text));
    MessageBoxA(page, text, Rq702Caption, icon);
}

// Fills the four input event lists and the event table; false when the list cannot be loaded.
bool LoadEvents(HWND page)
{
    EventListSource source{ state.variant->plugin.targetXmlName, {}, Rq700EventListMessages };
    for (std::size_t slot = 0; slot < InputEventSlotCount; ++slot)
        source.comboIds[slot] = InputEventSlots[slot].list;
    // The lists are filled in the order 1008, 1007, 1043, 1041.
    if (eventFileForTests.empty())
        return LoadEventListIntoPage(page, state.module, source, state.events);
    return LoadEventListFileIntoPage(page, eventFileForTests, source, state.events);
}

// An entry that held 0 is rewritten to the input's constant alone. An event the list does not hold
// shows "none" and counts as no event in the conflict test.
void ReadInputEvents(HWND page)
{
    for (std::size_t slot = 0; slot < InputEventSlotCount; ++slot) {
        const InputEventSlot& input = InputEventSlots[slot];
        const StoredEvent stored = ReadStoredEvent(ParameterNumber64(state.host, input.entry), state.events);
        if (stored.writeConstant)
            WriteParameterNumber(state.host, input.entry, input.constant);
        state.inputEvents[slot] = stored.number;
        SendDlgItemMessageA(page, input.list, CB_SETCURSEL, static_cast<WPARAM>(stored.listIndex), 0);
    }
}

// The state is reset before the module, pictures and events are loaded, and the host is stored
// only after the lists are filled. When the events cannot be read, only 125 kBaud is offered and
// the page is locked; an old project gets the full baud list, a lock and a warning. In both cases
// the page stays not editable.
void Initialise(HWND page, const TargetPageHostData* host)
{
    const Rq702Variant* variant = chosenVariant != nullptr ? chosenVariant : &Rq702DlgVariant;
    // A page created again without its WM_DESTROY would otherwise leak the pictures.
    FreePictures();
    state = Rq702PageState{};
    state.variant = variant;
    state.page = page;
    state.module = PluginModule();
    LoadPictures();
    const bool eventsRead = LoadEvents(page);
    state.host = host;
    if (!eventsRead) {
        SendDlgItemMessageA(
            page, Rq702CanGroup.controls.baudList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Baud125Text));
        LockPage(page);
        return;
    }

    FillComboBox(page, StartBehaviourList, StartBehaviours, std::size(StartBehaviours));
    SelectParameterInComboBox(state.host, StartBehaviourEntry, page, StartBehaviourList);
    // Without host data the count is 0, which takes the old-project path.
    const DWORD count = state.host != nullptr ? state.host->parameterCount : 0;
    if (count < variant->oldProjectBound) {
        FillBaudList(page);
        LockPage(page);
        ShowStringBox(page, OldProjectStringId, MB_ICONWARNING);
        return;
    }

    // A table too short for glide-NET has no word to read, so GlideNetWordWithoutEntry is used and
    // the glide-NET controls are disabled after the group is set up.
    LONG glideNetWord = ParameterNumber(state.host, Rq702CanGroup.entries.glideNet);
    if (count < variant->glideNetBound) {
        SetDlgItemTextA(page, Rq702CanGroup.controls.glideNetIdEdit, "1");
        ShowStringBox(page, NoGlideNetStringId, MB_ICONINFORMATION);
        glideNetWord = static_cast<LONG>(GlideNetWordWithoutEntry);
    }
    InitialiseCanGroup(page, Rq702CanGroup, state.host, glideNetWord);
    if (count < variant->glideNetBound)
        for (int control : GlideNetControls)
            EnableWindow(GetDlgItem(page, control), FALSE);

    // The words read here are the counter dialog's starting values; editable is set only once
    // every value has come from the project.
    ReadInputEvents(page);
    state.inputConfig = static_cast<WORD>(ParameterNumber(state.host, InputConfigEntry));
    state.counterWord1 = static_cast<WORD>(ParameterNumber(state.host, CounterWord1Entry));
    state.counterWord2 = static_cast<WORD>(ParameterNumber(state.host, CounterWord2Entry));
    state.editable = true;
}

void WarnOnConflict(HWND page, int changedList)
{
    if (!InputEventsConflict(state.inputEvents))
        return;
    MessageBoxA(page, PageTextNow(InterruptConflictMessage), Rq702Caption, MB_ICONHAND);
    SetFocus(GetDlgItem(page, changedList));
}

// The event entry and the configuration word (entry 5) are written at once, not on Apply. For
// example, event 7 on I0.5 rising writes "131079" to entry 2 and sets bit 0x0020. The warning
// comes after the write, so a conflicting choice stays.
void ChooseInputEvent(HWND page, std::size_t slot)
{
    const InputEventSlot& input = InputEventSlots[slot];
    const int index = static_cast<int>(SendDlgItemMessageA(page, input.list, CB_GETCURSEL, 0, 0));
    const WORD number = state.events.NumberAt(index);
    state.inputEvents[slot] = number;
    state.inputConfig = WithEventBit(state.inputConfig, input.configBit, number != 0);
    WriteParameterNumber(state.host, InputConfigEntry, state.inputConfig);
    WriteParameterText(state.host, input.entry, EventEntryText(number, input.constant));
    WarnOnConflict(page, input.list);
}

// Ignores commands for a page other than the open one. Event lists and the counter button only act
// on an editable page. A change of start behaviour or baud rate shows the conflict warning again.
// Other commands go to the CAN group.
bool Command(HWND page, WPARAM wParam)
{
    if (state.page != page)
        return false;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED && id == UpdateButton) {
        StartProgramBesideModule(page, state.module, ImageLoaderProgram, PageTextNow(ImageLoaderArguments));
        return true;
    }
    if (code == BN_CLICKED && id == CounterButton) {
        if (state.editable)
            OpenCounterDialog(page);
        return true;
    }
    if (code == CBN_SELCHANGE) {
        for (std::size_t slot = 0; slot < InputEventSlotCount; ++slot)
            if (id == InputEventSlots[slot].list) {
                if (state.editable)
                    ChooseInputEvent(page, slot);
                return true;
            }
        if (id == StartBehaviourList || id == Rq702CanGroup.controls.baudList) {
            WarnOnConflict(page, id);
            return true;
        }
    }
    return HandleCanGroupCommand(page, Rq702CanGroup, wParam);
}

// The node-ID refusal gets the variant's own caption only for a German user; every other refusal
// uses the page caption.
INT_PTR Leave(HWND page)
{
    if (state.page != page)
        return FALSE;
    const std::optional<CanGroupRefusal> refusal = FirstCanGroupRefusal(page, Rq702CanGroup);
    if (!refusal)
        return AllowLeavingPage(page);
    const bool germanNodeId
        = refusal->controlId == Rq702CanGroup.controls.nodeIdEdit && ThreadPrimaryLanguage() == LANG_GERMAN;
    const char* caption = germanNodeId ? state.variant->germanNodeIdCaption : Rq702Caption;
    return RefuseLeavingPage(page, refusal->controlId, PageTextNow(*refusal->message), caption);
}

// The handler's host argument is ignored; the host stored by Initialise is used.
void Apply(HWND page, const TargetPageHostData*)
{
    // A page that shows fallback values would overwrite the project's settings with them.
    if (state.page == page && state.editable) {
        WriteParameterFromControl(state.host, StartBehaviourEntry, page, StartBehaviourList);
        // The glide-NET word is written only when the page read it: a table between the two
        // bounds keeps the word it holds.
        const DWORD count = state.host->parameterCount;
        // For RQ702Dlg both bounds are 14; for RQ702LumenDlg the variant's 19 decides.
        ApplyCanGroup(page, Rq702CanGroup, state.host,
            count >= GlideNetWriteBound && count >= state.variant->glideNetBound);
    }
}

// The pictures are drawn where the background is erased (the platform's static controls ask for
// colours without a device context).
INT_PTR DrawPictures(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_ERASEBKGND || state.page != page)
        return FALSE;
    const auto dc = reinterpret_cast<HDC>(wParam);
    for (int frame : RisingEdgeFrames)
        DrawBitmapAtFrame(page, dc, frame, state.risingEdge);
    for (int frame : FallingEdgeFrames)
        DrawBitmapAtFrame(page, dc, frame, state.fallingEdge);
    for (int frame : InterruptIconFrames) {
        RECT frameRect{};
        if (state.interruptIcon == nullptr || !GetWindowRect(GetDlgItem(page, frame), &frameRect))
            continue;
        POINT topLeft{ frameRect.left, frameRect.top };
        ScreenToClient(page, &topLeft);
        DrawIcon(dc, topLeft.x, topLeft.y, state.interruptIcon);
    }
    return TRUE;
}

// The variant and the event table are kept; clearing the host, page and editable flag keeps later
// messages from writing to the project.
void Forget(HWND page)
{
    if (state.page != page)
        return;
    FreePictures();
    state.host = nullptr;
    state.page = nullptr;
    state.editable = false;
}

} // namespace

Rq702PageState& Rq702State()
{
    return state;
}

void UseRq702Variant(const Rq702Variant& variant)
{
    chosenVariant = &variant;
}

void SetRq702EventFileForTests(const std::string& path)
{
    eventFileForTests = path;
}

// The handler table is built once and shared by every call.
INT_PTR Rq702PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const SheetPageHandlers handlers{ .initialise = Initialise,
        .command = Command,
        .leave = Leave,
        .apply = Apply,
        .other = DrawPictures,
        .destroy = Forget };
    return HandleSheetPageMessage(handlers, page, message, wParam, lParam);
}

// Falls back to the RQ702Dlg variant's file and dialog when no variant has been chosen.
TargetPageDescription Rq702PageDescription()
{
    const Rq702Variant& variant = chosenVariant != nullptr ? *chosenVariant : Rq702DlgVariant;
    return { variant.plugin.moduleFileName, variant.plugin.dialogId, Rq702Title, Rq702PageProcedure };
}
