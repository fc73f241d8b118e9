/*
 * Binds the CAN group's rules to dialog controls: ReadCanGroupView copies the controls into a
 * CanGroupView, the rule functions change the view, and ShowCanGroupView writes it back.
 * InitialiseCanGroup builds the starting view from the host's entries, possibly rewriting the baud
 * entry first. HandleCanGroupCommand runs the rules on clicks and ID edits, FirstCanGroupRefusal
 * and LeaveCanGroupPage check ranges when the page is left, and ApplyCanGroup writes the controls
 * into the entries. A control id of 0 marks a control the page lacks, and most helpers below turn
 * it into no action or an empty read.
 */
#include <targetpages/canlink/can_group.h>

#include <targetpages/page_fields.h>

#include <platform/ui/dialog.h>
#include <platform/ui/messages.h>
#include <platform/ui/window.h>

#include <string>

namespace {

// Set while the group writes its own controls: the ID edit's EN_CHANGE from the program's own
// text is no user's typing.
bool showingView = false;

// A null handle for id 0 means GetDlgItem is never asked for a control the layout marks absent.
HWND Item(HWND page, int id)
{
    return id == 0 ? nullptr : GetDlgItem(page, id);
}

// Reads the control's own WS_VISIBLE style, so the answer does not change while the whole page is
// hidden.
bool Shown(HWND page, int id)
{
    HWND item = Item(page, id);
    return item != nullptr && (GetWindowLongPtrA(item, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Show(HWND page, int id, bool shown)
{
    if (HWND item = Item(page, id))
        ShowWindow(item, shown ? SW_SHOW : SW_HIDE);
}

bool Checked(HWND page, int id)
{
    return id != 0 && IsDlgButtonChecked(page, id) == BST_CHECKED;
}

void Check(HWND page, int id, bool checked)
{
    if (id != 0)
        CheckDlgButton(page, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// Texts longer than the buffer come back cut to TargetValueBufferBytes minus one characters.
std::string Text(HWND page, int id)
{
    char text[TargetValueBufferBytes] = {};
    if (id != 0)
        GetDlgItemTextA(page, id, text, static_cast<int>(sizeof text));
    return text;
}

void SetText(HWND page, int id, const std::string& text)
{
    // An equal text is left untouched, so no EN_CHANGE is raised and the edit stays as the user
    // left it.
    if (id != 0 && Text(page, id) != text)
        SetDlgItemTextA(page, id, text.c_str());
}

std::vector<std::string> ListItems(HWND page, int id)
{
    std::vector<std::string> items;
    const auto count = static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const auto length = SendDlgItemMessageA(page, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        // A negative length (CB_ERR) is clamped to 0, and one extra char holds the terminator.
        std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
        SendDlgItemMessageA(
            page, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        items.emplace_back(text.data());
    }
    return items;
}

void ShowList(HWND page, int id, const std::vector<std::string>& items, int selection)
{
    if (id == 0)
        return;
    // The list is rebuilt only when its items differ; the selection is set every time, and -1
    // clears it.
    if (ListItems(page, id) != items) {
        SendDlgItemMessageA(page, id, CB_RESETCONTENT, 0, 0);
        for (const std::string& item : items)
            SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    SendDlgItemMessageA(page, id, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

LONG FieldNumber(HWND page, int id)
{
    BOOL translated = FALSE;
    // Read as signed; text that is not a number gives 0, since the translated flag is ignored.
    return static_cast<LONG>(GetDlgItemInt(page, id, &translated, TRUE));
}

} // namespace

// Control ids follow CanGroupControls order, then come the entries baud, routing, glide-NET and
// participants. Rq702 has no configure button and no participant entry, and Lm5r has no routing
// check.
const CanGroupLayout Rq702CanGroup{ CanGroupVariant::Full,
    { 1054, 1056, 1039, 1055, 1038, 1057, 1058, 1059, 1061, 1060, 0 }, { 8, 9, 12, NoCanEntry } };
const CanGroupLayout Vdp38CanGroup{ CanGroupVariant::Full,
    { 1054, 1056, 1039, 1055, 1038, 1000, 1004, 1005, 1002, 1003, 1009 }, { 1, 2, 3, 4 } };
const CanGroupLayout Lm5rCanGroup{ CanGroupVariant::Lm5r,
    { 0, 1056, 1039, 1055, 1038, 1057, 1058, 1059, 1061, 1060, 1000 }, { 3, 4, 5, 6 } };

const PageText NodeIdRangeMessage{ "Die Knotennummer muss im Bereich von 1...127 liegen!", nullptr,
    "Permissible values for the node-ID are 1...127!" };
const PageText GlideNetIdRangeMessage{ "Die Knotennummer muss im Bereich von 1...8 liegen!", nullptr,
    "Permissible values for the node-ID are 1...8!" };

CanGroupView ReadCanGroupView(HWND page, const CanGroupLayout& layout)
{
    const CanGroupControls& c = layout.controls;
    CanGroupView view;
    view.routingChecked = Checked(page, c.routingCheck);
    view.glideNetChecked = Checked(page, c.glideNetCheck);
    view.remoteRunChecked = Checked(page, c.remoteRunCheck);
    view.sendIoChecked = Checked(page, c.sendIoCheck);
    view.baudItems = ListItems(page, c.baudList);
    // CB_GETCURSEL gives -1 when nothing is selected, which matches the view's "none".
    view.baudSelection = static_cast<int>(SendDlgItemMessageA(page, c.baudList, CB_GETCURSEL, 0, 0));
    view.nodeIdText = Text(page, c.nodeIdEdit);
    view.glideNetIdText = Text(page, c.glideNetIdEdit);
    view.baudShown = Shown(page, c.baudList);
    view.nodeIdShown = Shown(page, c.nodeIdEdit);
    // One control stands for each shown flag: the list for the baud part, the edit for the node
    // id, and the ID edit for all glide-NET details.
    view.glideNetDetailsShown = Shown(page, c.glideNetIdEdit);
    view.configureShown = Shown(page, c.configureButton);
    return view;
}

void ShowCanGroupView(HWND page, const CanGroupLayout& layout, const CanGroupView& view)
{
    const CanGroupControls& c = layout.controls;
    // The writes below can raise notifications such as EN_CHANGE; while the flag is set,
    // HandleCanGroupCommand treats them as the program's own.
    showingView = true;
    Check(page, c.routingCheck, view.routingChecked);
    Check(page, c.glideNetCheck, view.glideNetChecked);
    Check(page, c.remoteRunCheck, view.remoteRunChecked);
    Check(page, c.sendIoCheck, view.sendIoChecked);
    ShowList(page, c.baudList, view.baudItems, view.baudSelection);
    SetText(page, c.nodeIdEdit, view.nodeIdText);
    SetText(page, c.glideNetIdEdit, view.glideNetIdText);
    // Labels and the extra check boxes follow the flag of the control they belong to.
    for (int id : { c.baudLabel, c.baudList })
        Show(page, id, view.baudShown);
    for (int id : { c.nodeIdLabel, c.nodeIdEdit })
        Show(page, id, view.nodeIdShown);
    for (int id : { c.glideNetIdLabel, c.glideNetIdEdit, c.remoteRunCheck, c.sendIoCheck })
        Show(page, id, view.glideNetDetailsShown);
    Show(page, c.configureButton, view.configureShown);
    showingView = false;
}

void InitialiseCanGroup(
    HWND page, const CanGroupLayout& layout, const TargetPageHostData* host, LONG glideNetWord)
{
    const CanGroupEntryIndexes& e = layout.entries;
    CanGroupEntries entries;
    entries.baudText = std::string(ParameterText(host, e.baud));
    entries.routingText = std::string(ParameterText(host, e.routing));
    entries.routingNumber = ParameterNumber(host, e.routing);
    entries.glideNetNumber = glideNetWord;
    const CanGroupStart start = StartCanGroup(layout.variant, entries);
    // The rewrite goes into the entry straight away, so the entry changes even if the page is
    // never applied.
    if (start.baudEntryRewrite)
        WriteParameterText(host, e.baud, *start.baudEntryRewrite);
    ShowCanGroupView(page, layout, start.view);
}

void InitialiseCanGroup(HWND page, const CanGroupLayout& layout, const TargetPageHostData* host)
{
    const DWORD entry = layout.entries.glideNet;
    // A table without the entry starts from GlideNetWordWithoutEntry instead of being read at that
    // index.
    InitialiseCanGroup(page, layout, host,
        HasParameter(host, entry) ? ParameterNumber(host, entry)
                                  : static_cast<LONG>(GlideNetWordWithoutEntry));
}

bool HandleCanGroupCommand(HWND page, const CanGroupLayout& layout, WPARAM wParam)
{
    const CanGroupControls& c = layout.controls;
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // Absent controls have id 0 in the layout, so a command with id 0 would otherwise match them;
    // in the Lm5r layout it would equal routingCheck.
    if (id == 0)
        return false;
    if (code == BN_CLICKED && (id == c.routingCheck || id == c.glideNetCheck)) {
        // The view is read after the button has taken its new check state, so the rules see the
        // state the user clicked to.
        CanGroupView view = ReadCanGroupView(page, layout);
        if (id == c.routingCheck)
            RoutingClicked(view);
        else
            GlideNetClicked(layout.variant, view);
        ShowCanGroupView(page, layout, view);
        return true;
    }
    // Only pages with a configure button react to ID edits; on other pages the EN_CHANGE returns
    // false as not the group's.
    if (code == EN_CHANGE && id == c.glideNetIdEdit && c.configureButton != 0) {
        // Text set by ShowCanGroupView is not the user typing, so the notification is used up
        // without running the rules.
        if (showingView)
            return true;
        CanGroupView view = ReadCanGroupView(page, layout);
        GlideNetIdChanged(view, FieldNumber(page, c.glideNetIdEdit));
        // Only the configure button is updated, so nothing else in the group changes while the
        // user types.
        Show(page, c.configureButton, view.configureShown);
        return true;
    }
    return false;
}

std::optional<CanGroupRefusal> FirstCanGroupRefusal(HWND page, const CanGroupLayout& layout)
{
    const CanGroupControls& c = layout.controls;
    // The node id is checked first, so when both values are out of range the node id edit is the
    // one reported.
    if (!FieldInRange(page, c.nodeIdEdit, 1, 127))
        return CanGroupRefusal{ c.nodeIdEdit, &NodeIdRangeMessage };
    if (!FieldInRange(page, c.glideNetIdEdit, 1, 8))
        return CanGroupRefusal{ c.glideNetIdEdit, &GlideNetIdRangeMessage };
    return std::nullopt;
}

INT_PTR LeaveCanGroupPage(HWND page, const CanGroupLayout& layout, const char* caption)
{
    // PageTextNow picks the message in the page's current language.
    if (const auto refusal = FirstCanGroupRefusal(page, layout))
        return RefuseLeavingPage(page, refusal->controlId, PageTextNow(*refusal->message), caption);
    return AllowLeavingPage(page);
}

void ApplyCanGroup(
    HWND page, const CanGroupLayout& layout, const TargetPageHostData* host, bool writeGlideNet)
{
    const CanGroupControls& c = layout.controls;
    const CanGroupEntryIndexes& e = layout.entries;
    WriteParameterFromControl(host, e.baud, page, c.baudList);
    const LONG nodeId = FieldNumber(page, c.nodeIdEdit);
    // Lm5r always stores routing as off, so its entry holds the node id alone. Example for Full:
    // node 1 with routing on is 0x8001, stored as "-32767".
    WriteParameterText(host, e.routing,
        layout.variant == CanGroupVariant::Lm5r ? EncodeRoutingWord(false, nodeId)
                                                : EncodeRoutingWord(Checked(page, c.routingCheck), nodeId));
    // With writeGlideNet false the glide-NET entry keeps its stored value. Example: glide-NET on
    // with ID 2 encodes 0x80000002, stored as "2147483650".
    if (writeGlideNet)
        WriteParameterText(host, e.glideNet,
            EncodeGlideNetWord(Checked(page, c.glideNetCheck), Checked(page, c.remoteRunCheck),
                Checked(page, c.sendIoCheck), FieldNumber(page, c.glideNetIdEdit)));
}
