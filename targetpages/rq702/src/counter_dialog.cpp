// The "COUNTER" dialog: the mode of the fast inputs I0.0 to I0.3 and its values, over the page.
#include <targetpages/rq702/counter_settings.h>
#include <targetpages/rq702/page_state.h>

#include <targetpages/host_record.h>
#include <targetpages/page_picture.h>

#include <platform/ui.h>

#include <set>
#include <string>

namespace {

// Indexed by the CounterMode value, which ModeOf takes from the low two bits of the configuration
// word; Initialise checks the radio at that index and Command maps a clicked radio back to the
// mode by its position.
constexpr int ModeRadios[] = { 1002, 1003, 1004, 1005 };
constexpr int Counter1List = 1009;
constexpr int Counter2List = 1010;
constexpr int Counter32List = 1024;
constexpr int Setpoint1Edit = 1020;
constexpr int Setpoint2Edit = 1021;
constexpr int Setpoint32Edit = 1028;
constexpr int ReferenceEdit = 1029;
constexpr int SingleRadio = 1033;
constexpr int PermanentRadio = 1034;
constexpr int SoftwareRadio = 1035;
constexpr int HardwareRadio = 1036;
constexpr int ControllerFrame = 1037;
constexpr int Counter32IconFrame = 1025;
constexpr int CounterIconFrames[] = { 1016, 1017 };

// The controls each mode shows; the others of these are hidden.
const std::set<int> EncoderControls{ 1011, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036 };
const std::set<int> Counter32Controls{ 1012, 1024, 1026, 1027, 1028 };
const std::set<int> Counters16Controls{ 1013, 1018, 1019, 1009, 1010, 1020, 1021, 1022, 1023 };

// Reset by each Initialise and still readable after EndDialog, so OpenCounterDialog can take the
// applied words once DialogBoxParamA has returned.
struct DialogState {
    CounterSettings settings;
    CounterMode layout = CounterMode::DigitalInputs;
    // Set while Initialise fills the edits: SetDlgItemTextA raises EN_CHANGE, and CheckValue must
    // not judge or store those values.
    bool initialising = false;
    std::set<int> badFields; // edits whose text is out of range
};
DialogState dialogState;

// Records the layout for DrawLayoutPicture, shows the chosen mode's set and hides the other two,
// then invalidates with erasing so the layout's picture is redrawn in the background.
void ShowLayout(HWND dialog, CounterMode mode)
{
    dialogState.layout = mode;
    const std::set<int>* shown = mode == CounterMode::Encoder ? &EncoderControls
        : mode == CounterMode::Counter32                      ? &Counter32Controls
        : mode == CounterMode::Counters16                     ? &Counters16Controls
                                                              : nullptr;
    for (const std::set<int>* group : { &EncoderControls, &Counter32Controls, &Counters16Controls })
        for (int id : *group)
            ShowWindow(GetDlgItem(dialog, id), group == shown ? SW_SHOW : SW_HIDE);
    InvalidateRect(dialog, nullptr, TRUE);
}

// Copies every item of the page's first event list into the three counter lists, so an index in
// them means the same entry of the page's EventTable that ChooseEvent passes to NumberAt.
void CopyPageEventList(HWND dialog)
{
    HWND page = Rq702State().page;
    const int count = static_cast<int>(SendDlgItemMessageA(page, InputEventSlots[0].list, CB_GETCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        char text[TargetValueBufferBytes] = {};
        const auto length = SendDlgItemMessageA(page, InputEventSlots[0].list, CB_GETLBTEXTLEN, index, 0);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof text)
            continue;
        SendDlgItemMessageA(
            page, InputEventSlots[0].list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
        for (int list : { Counter1List, Counter2List, Counter32List })
            SendDlgItemMessageA(dialog, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

// StartCounterSettings decides from the page's words and stored entries 3 and 4; an entry that
// held 0 is rewritten to its counter constant here, even if the dialog is later cancelled.
void Initialise(HWND dialog)
{
    Rq702PageState& page = Rq702State();
    dialogState = DialogState{};
    dialogState.initialising = true;
    const CounterStart start = StartCounterSettings(page.inputConfig, page.counterWord1, page.counterWord2,
        ParameterNumber64(page.host, Counter1EventEntry), ParameterNumber64(page.host, Counter2EventEntry),
        page.events);
    dialogState.settings = start.settings;
    if (start.entry3Rewrite)
        WriteParameterNumber(page.host, Counter1EventEntry, *start.entry3Rewrite);
    if (start.entry4Rewrite)
        WriteParameterNumber(page.host, Counter2EventEntry, *start.entry4Rewrite);

    // Five characters fit 65535, the largest 16-bit setpoint, and ten fit 4294967295, the largest
    // 32-bit setpoint and reference value.
    SendDlgItemMessageA(dialog, Setpoint1Edit, EM_LIMITTEXT, 5, 0);
    SendDlgItemMessageA(dialog, Setpoint2Edit, EM_LIMITTEXT, 5, 0);
    SendDlgItemMessageA(dialog, Setpoint32Edit, EM_LIMITTEXT, 10, 0);
    SendDlgItemMessageA(dialog, ReferenceEdit, EM_LIMITTEXT, 10, 0);
    // The lists must be filled before their selections are set; an index StartCounterSettings did
    // not set stays 0, the "none" item.
    CopyPageEventList(dialog);
    SendDlgItemMessageA(dialog, Counter1List, CB_SETCURSEL, static_cast<WPARAM>(start.counter1List), 0);
    SendDlgItemMessageA(dialog, Counter2List, CB_SETCURSEL, static_cast<WPARAM>(start.counter2List), 0);
    SendDlgItemMessageA(dialog, Counter32List, CB_SETCURSEL, static_cast<WPARAM>(start.counter32List), 0);

    // The layout follows the mode stored in the page's configuration word, before any value is
    // written into the edits.
    const CounterMode mode = ModeOf(start.settings.config);
    CheckDlgButton(dialog, ModeRadios[static_cast<int>(mode)], BST_CHECKED);
    ShowLayout(dialog, mode);

    const CounterSettings& s = dialogState.settings;
    SetDlgItemTextA(dialog, Setpoint1Edit, std::to_string(s.setpoint1).c_str());
    SetDlgItemTextA(dialog, Setpoint2Edit, std::to_string(s.setpoint2).c_str());
    SetDlgItemTextA(dialog, Setpoint32Edit, std::to_string(s.setpoint32).c_str());
    SetDlgItemTextA(dialog, ReferenceEdit, std::to_string(s.referenceValue).c_str());
    CheckDlgButton(dialog, s.referencingPermanent ? PermanentRadio : SingleRadio, BST_CHECKED);
    CheckDlgButton(dialog, s.softwareReference ? SoftwareRadio : HardwareRadio, BST_CHECKED);
    dialogState.initialising = false;
}

// ConfigForMode sets the new mode's two low bits and clears the configuration bits that mode does
// not keep; the setpoints stay as they are.
void ChooseMode(HWND dialog, CounterMode mode)
{
    dialogState.settings.config = ConfigForMode(dialogState.settings.config, mode);
    ShowLayout(dialog, mode);
}

// The selection index is turned into an event number through the page's table. On a conflict the
// choice is already stored in the settings; the message and focus only tell the user.
void ChooseEvent(HWND dialog, int list, CounterEventList which)
{
    const int index = static_cast<int>(SendDlgItemMessageA(dialog, list, CB_GETCURSEL, 0, 0));
    const bool conflict
        = ChooseCounterEvent(dialogState.settings, which, Rq702State().events.NumberAt(index));
    if (conflict) {
        MessageBoxA(dialog, PageTextNow(CounterConflictMessage), Rq702Caption, MB_ICONHAND);
        SetFocus(GetDlgItem(dialog, list));
    }
    InvalidateRect(dialog, nullptr, TRUE);
}

// While a value is out of range, neither Apply nor a change of layout is possible.
void EnableApplyAndModes(HWND dialog, bool enable)
{
    EnableWindow(GetDlgItem(dialog, IDOK), enable ? TRUE : FALSE);
    for (int radio : ModeRadios)
        EnableWindow(GetDlgItem(dialog, radio), enable ? TRUE : FALSE);
}

// A value in range is stored in the settings and clears its field's mark; one out of range leaves
// the settings unchanged, marks the field, shows the field's range and returns the focus to it.
void CheckValue(HWND dialog, int edit, CounterValueField field)
{
    char text[32] = {};
    GetDlgItemTextA(dialog, edit, text, static_cast<int>(sizeof text));
    // The values set while the dialog opens are the project's; an empty edit is left alone.
    if (dialogState.initialising || text[0] == '\0')
        return;
    if (AcceptCounterValue(dialogState.settings, field, ReadCounterValue(field, text))) {
        dialogState.badFields.erase(edit);
        // Apply comes back only when no other field is still out of range.
        if (dialogState.badFields.empty())
            EnableApplyAndModes(dialog, true);
        return;
    }
    dialogState.badFields.insert(edit);
    MessageBoxA(dialog, PageTextNow(CounterValueRangeMessage(field)), Rq702Caption, MB_ICONHAND);
    EnableApplyAndModes(dialog, false);
    SetFocus(GetDlgItem(dialog, edit));
}

// Entries 3 and 4 are written here; the configuration word and the two counter words go back into
// the dialog state, and OpenCounterDialog writes entries 5 to 7 from there after the dialog has
// closed.
void Apply(HWND dialog)
{
    Rq702PageState& page = Rq702State();
    const CounterApplied applied = ApplyCounterSettings(dialogState.settings);
    WriteParameterText(page.host, Counter1EventEntry, applied.entry3);
    WriteParameterText(page.host, Counter2EventEntry, applied.entry4);
    dialogState.settings.config = applied.config;
    dialogState.settings.setpoint1 = applied.setpoint1;
    dialogState.settings.setpoint2 = applied.setpoint2;
    EndDialog(dialog, IDOK);
}

// Handles clicks, list selections and edit changes; a notification it does not handle returns
// FALSE so the dialog manager does its default.
INT_PTR Command(HWND dialog, int id, int code)
{
    if (code == BN_CLICKED) {
        for (int mode = 0; mode < 4; ++mode)
            if (id == ModeRadios[mode]) {
                ChooseMode(dialog, static_cast<CounterMode>(mode));
                return TRUE;
            }
        switch (id) {
        case IDOK:
            Apply(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        // Each pair of radios sets one flag, true for the permanent (or software) radio and false
        // for its partner.
        case SingleRadio:
        case PermanentRadio:
            dialogState.settings.referencingPermanent = id == PermanentRadio;
            return TRUE;
        case SoftwareRadio:
        case HardwareRadio:
            dialogState.settings.softwareReference = id == SoftwareRadio;
            return TRUE;
        default:
            return FALSE;
        }
    }
    if (code == CBN_SELCHANGE) {
        if (id == Counter1List)
            ChooseEvent(dialog, id, CounterEventList::Counter1);
        else if (id == Counter2List)
            ChooseEvent(dialog, id, CounterEventList::Counter2);
        else if (id == Counter32List)
            ChooseEvent(dialog, id, CounterEventList::Counter32);
        else
            return FALSE;
        return TRUE;
    }
    if (code == EN_CHANGE) {
        if (id == Setpoint1Edit)
            CheckValue(dialog, id, CounterValueField::Setpoint1);
        else if (id == Setpoint2Edit)
            CheckValue(dialog, id, CounterValueField::Setpoint2);
        else if (id == Setpoint32Edit)
            CheckValue(dialog, id, CounterValueField::Setpoint32);
        else if (id == ReferenceEdit)
            CheckValue(dialog, id, CounterValueField::ReferenceValue);
        else
            return FALSE;
        return TRUE;
    }
    return FALSE;
}

// The frame's top left corner is turned from screen into dialog client coordinates; nothing is
// drawn without an icon or when the frame's rectangle cannot be read.
void DrawIconAtFrame(HWND dialog, HDC dc, int frameId, HICON icon)
{
    RECT frameRect{};
    if (icon == nullptr || !GetWindowRect(GetDlgItem(dialog, frameId), &frameRect))
        return;
    POINT topLeft{ frameRect.left, frameRect.top };
    ScreenToClient(dialog, &topLeft);
    DrawIcon(dc, topLeft.x, topLeft.y, icon);
}

// Draws the picture of the layout last shown: the controller bitmap for digital inputs, one icon
// for the 32-bit counter, two for the 16-bit counters, and nothing for the encoder.
void DrawLayoutPicture(HWND dialog, HDC dc)
{
    const Rq702PageState& page = Rq702State();
    switch (dialogState.layout) {
    case CounterMode::DigitalInputs:
        DrawBitmapAtFrame(dialog, dc, ControllerFrame, page.controllerPicture);
        break;
    case CounterMode::Counter32:
        DrawIconAtFrame(dialog, dc, Counter32IconFrame, page.interruptIcon);
        break;
    case CounterMode::Counters16:
        for (int frame : CounterIconFrames)
            DrawIconAtFrame(dialog, dc, frame, page.interruptIcon);
        break;
    case CounterMode::Encoder:
        break;
    }
}

} // namespace

INT_PTR CounterDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        Initialise(dialog);
        return TRUE;
    case WM_COMMAND:
        return Command(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case WM_ERASEBKGND:
        // For WM_ERASEBKGND the device context comes in wParam, and TRUE reports the background as
        // handled.
        DrawLayoutPicture(dialog, reinterpret_cast<HDC>(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// Runs the dialog modally from the plug-in module's "COUNTER" template. Only on IDOK does the page
// take the configuration word and both counter words and write them to entries 5, 6 and 7; on
// Cancel or close, the page state stays as it was.
INT_PTR OpenCounterDialog(HWND page)
{
    Rq702PageState& state = Rq702State();
    const INT_PTR result = DialogBoxParamA(state.module, CounterDialogName, page, CounterDialogProcedure, 0);
    if (result != IDOK)
        return result;
    state.inputConfig = dialogState.settings.config;
    state.counterWord1 = dialogState.settings.setpoint1;
    state.counterWord2 = dialogState.settings.setpoint2;
    WriteParameterNumber(state.host, InputConfigEntry, state.inputConfig);
    WriteParameterNumber(state.host, CounterWord1Entry, state.counterWord1);
    WriteParameterNumber(state.host, CounterWord2Entry, state.counterWord2);
    return result;
}
