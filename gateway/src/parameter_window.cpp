// The gateway parameter dialog as a window: its template, registered under the module that
// links the library, and its dialog procedure over the logic of parameter_dialog.cpp.
#include <gateway/parameter_window.h>

#include <platform/modules.h>
#include <platform/ui.h>

#include <memory>
#include <mutex>
#include <string>

namespace gateway {

namespace {

// The style every control shares: a child of the dialog, visible on creation.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Serves as the caption whenever the record brings no title, and as the caption of the address
// warning box.
constexpr char kFallbackCaption[] = "Gateway";

DialogItemTemplate Label(LPCSTR text, int id, short x, short y, short cx, short cy)
{
    return { WC_STATICA, text, id, kChild | SS_LEFT, 0, x, y, cx, cy };
}

// Every button is a tab stop; extra adds styles such as BS_DEFPUSHBUTTON on OK.
DialogItemTemplate Button(LPCSTR text, int id, short x, short y, short cx, short cy, DWORD extra = 0)
{
    return { WC_BUTTONA, text, id, kChild | WS_TABSTOP | extra, 0, x, y, cx, cy };
}

// Built once by the lambda on first use and kept for the life of the program, so the pointer
// ParameterDialogModule registers stays valid.
const DialogTemplate& ParameterTemplate()
{
    static const DialogTemplate dialog = [] {
        DialogTemplate d;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 300;
        d.cy = 190;
        d.caption = kFallbackCaption;
        // The status label starts empty and has its own id so that ReadTable and OnOk can write
        // into it; the list uses report view with single selection.
        d.items = {
            Label("Gateway (host:port):", IDC_STATIC, 7, 9, 78, 8),
            { WC_EDITA, "", IDC_GATEWAY_ADDRESS, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 88, 7,
                142, 12 },
            Button("Refresh", IDC_GATEWAY_REFRESH, 236, 6, 57, 14),
            Label("Devices of the gateway:", IDC_STATIC, 7, 26, 150, 8),
            { WC_LISTVIEWA, "", IDC_GATEWAY_DEVICES,
                kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS
                    | LVS_NOSORTHEADER,
                0, 7, 37, 286, 108 },
            Label("", IDC_GATEWAY_STATUS, 7, 150, 286, 16),
            Button("OK", IDOK, 186, 169, 50, 14, BS_DEFPUSHBUTTON),
            Button("Cancel", IDCANCEL, 243, 169, 50, 14),
        };
        return d;
    }();
    return dialog;
}

struct Column {
    const char* title;
    int width;
};
// One entry per list column in subitem order: column 0 takes the device name, and ShowRows fills 1
// and 2 with the state and parameter texts.
constexpr Column kColumns[] = { { "Device", 130 }, { "Connection", 80 }, { "Parameters", 220 } };

// What the open dialog works on: the caller's record and the table last read, with the
// address it was read from (an OK after the address changed reads the table again first).
struct DialogData {
    // Owned by the caller of RunParameterDialog; the handlers read in, pDevice and pszTitle from
    // it, and OnOk writes the result into it.
    GParameterDialogRecord* record = nullptr;
    DeviceTable table;
    // The address and port the shown rows came from; OnOk compares it with the typed address
    // through SameService.
    GatewayParameters tableFrom{};
    // False after a failed read, which also leaves table empty.
    bool tableRead = false;
};

// Reads back the pointer that WM_INITDIALOG stored in DWLP_USER; before that, nothing has been
// stored and the result is null.
DialogData* DataOf(HWND dialog)
{
    return reinterpret_cast<DialogData*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// GetDlgItemTextA cuts off any text beyond the 255 characters this buffer holds.
std::string ItemText(HWND dialog, int id)
{
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Only address and port decide whether the shown rows still belong to the typed service; other
// fields are ignored.
bool SameService(const GatewayParameters& a, const GatewayParameters& b)
{
    return a.dwAddress == b.dwAddress && a.dwPort == b.dwPort;
}

void AddColumns(HWND list)
{
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        LVCOLUMNA column;
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<LPSTR>(kColumns[i].title);
        column.cx = kColumns[i].width;
        column.iSubItem = i;
        SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    // Full-row select lets a click anywhere on a row select it, not only on the name.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

void SelectRow(HWND list, int row)
{
    // A -1 from InitialSelection leaves the list with no selection.
    if (row < 0)
        return;
    LVITEMA state;
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    SendMessageA(list, LVM_SETSELECTIONMARK, 0, row);
    SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

int SelectedRow(HWND list)
{
    // A start of -1 searches from the first item; the result is -1 when no row is selected.
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Rows are inserted at index i in table order and the list never sorts, so a list index that
// SelectedRow reads later is also the table index that AcceptParameterDialog uses.
void ShowRows(HWND dialog, const DeviceTable& table, const DeviceDescription& current)
{
    HWND list = GetDlgItem(dialog, IDC_GATEWAY_DEVICES);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    const std::vector<DeviceRow> rows = FormatDeviceRows(table);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const DeviceRow& row = rows[static_cast<std::size_t>(i)];
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<LPSTR>(row.name.c_str());
        item.lParam = i;
        const int index
            = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        const std::string* cells[] = { &row.state, &row.parameters };
        // The index the list reports for the new item addresses its subitems; columns 1 and 2 take
        // state and parameters.
        for (int sub = 1; sub <= 2; ++sub) {
            LVITEMA cell;
            cell.iSubItem = sub;
            cell.pszText = const_cast<LPSTR>(cells[sub - 1]->c_str());
            SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&cell));
        }
    }
    SelectRow(list, InitialSelection(table, current));
}

// Reads the device table of the service the parameters name and shows it; a service that
// cannot be reached leaves an empty list and says why.
void ReadTable(HWND dialog, DialogData& data, const GatewayParameters& from)
{
    // The wait cursor shows during the synchronous connect and read and is restored before the
    // result is looked at, on failure as well.
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    DeviceTable table;
    std::string error;
    const bool read = LoadDeviceTable(from, table, error);
    SetCursor(previous);

    // On failure the table is emptied, but tableFrom still records the address, so an OK for that
    // same address does not read again.
    data.table = read ? table : DeviceTable();
    data.tableFrom = from;
    data.tableRead = read;
    const DeviceDescription none;
    // The caller's pDevice, if there is one, steers the preselection; otherwise an empty
    // description makes InitialSelection skip the name match.
    ShowRows(dialog, data.table, data.record->pDevice != nullptr ? *data.record->pDevice : none);
    const std::string where = FormatGatewayAddress(from);
    std::string status;
    if (!read)
        status = "No device table from " + where + ": " + error;
    else if (data.table.GetCount() == 0)
        status = "The gateway at " + where + " lists no devices.";
    else
        status = std::to_string(data.table.GetCount()) + (data.table.GetCount() == 1 ? " device" : " devices")
            + " at " + where + ". Choose the controller and press OK.";
    SetDlgItemTextA(dialog, IDC_GATEWAY_STATUS, status.c_str());
}

// The address as typed; a text that is no address is reported and selected for correction.
bool TypedAddress(HWND dialog, const DialogData& data, GatewayParameters& params)
{
    // Starts from the caller's input record, so fields other than address and port carry over;
    // they are replaced only when parsing succeeds.
    params = data.record->in;
    const std::string text = ItemText(dialog, IDC_GATEWAY_ADDRESS);
    std::string error;
    if (ParseGatewayAddress(text, params, error))
        return true;
    // On failure the dialog stays open: a warning, then focus on the edit with all its text
    // selected, so typing replaces it.
    const std::string message = "\"" + text + "\" is not a gateway address (host:port): " + error;
    MessageBoxA(dialog, message.c_str(), kFallbackCaption, MB_OK | MB_ICONWARNING);
    HWND edit = GetDlgItem(dialog, IDC_GATEWAY_ADDRESS);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return false;
}

void OnOk(HWND dialog, DialogData& data)
{
    GatewayParameters chosen{};
    if (!TypedAddress(dialog, data, chosen))
        return;
    if (!SameService(chosen, data.tableFrom)) {
        // The rows belong to another service: show this one's before anything is chosen.
        ReadTable(dialog, data, chosen);
        // A successful read with rows returns, so the user picks from the new rows; a failed or
        // empty read falls through and confirms the address alone.
        if (data.tableRead && data.table.GetCount() > 0)
            return;
    }
    const int row = SelectedRow(GetDlgItem(dialog, IDC_GATEWAY_DEVICES));
    // AcceptParameterDialog also refuses an index beyond the table.
    if (row >= 0 && AcceptParameterDialog(*data.record, chosen, data.table, row)) {
        EndDialog(dialog, 1);
        return;
    }
    // Rows exist but none is selected: ask for a choice rather than close.
    if (data.table.GetCount() > 0) {
        SetDlgItemTextA(dialog, IDC_GATEWAY_STATUS, "Choose the controller in the list, then press OK.");
        return;
    }
    // Nothing to choose from (no service, or an empty table): the address alone is confirmed,
    // and the connection that follows reports what is wrong.
    data.record->out = chosen;
    EndDialog(dialog, 1);
}

INT_PTR ParameterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // lParam is the DialogData pointer RunParameterDialog passed to DialogBoxParamA; keeping
        // it in DWLP_USER makes it reachable by later messages.
        auto* data = reinterpret_cast<DialogData*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        const char* title = data->record->pszTitle;
        if (title != nullptr && *title != '\0')
            SetWindowTextA(dialog, title);
        SetDlgItemTextA(dialog, IDC_GATEWAY_ADDRESS, FormatGatewayAddress(data->record->in).c_str());
        AddColumns(GetDlgItem(dialog, IDC_GATEWAY_DEVICES));
        // The first read happens during initialisation, from the caller's input address.
        ReadTable(dialog, *data, data->record->in);
        return TRUE;
    }
    // Messages that arrive before WM_INITDIALOG find no data and get FALSE, which leaves them to
    // default handling.
    DialogData* data = DataOf(dialog);
    if (data == nullptr)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            OnOk(dialog, *data);
            return TRUE;
        case IDCANCEL:
            // Cancel, like WM_CLOSE, ends with 0, which RunParameterDialog reports as no choice.
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_GATEWAY_REFRESH: {
            GatewayParameters params{};
            // Refresh reads from the typed address without closing; an address that does not parse
            // only brings up the warning.
            if (TypedAddress(dialog, *data, params))
                ReadTable(dialog, *data, params);
            return TRUE;
        }
        default:
            return FALSE;
        }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Only a double click on the device list acts as OK; iItem is -1 when the click hits no
        // row, and that case is still marked handled.
        if (header != nullptr && header->idFrom == static_cast<UINT_PTR>(IDC_GATEWAY_DEVICES)
            && header->code == NM_DBLCLK) {
            const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            if (activate->iItem >= 0)
                OnOk(dialog, *data);
            return TRUE;
        }
        return FALSE;
    }
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// Registering the template under this module runs once, on the first call, even when callers race;
// every later call returns the same handle.
HINSTANCE ParameterDialogModule()
{
    static std::once_flag registered;
    static HINSTANCE module = nullptr;
    std::call_once(registered, [] {
        module = CORVANE_THIS_MODULE();
        ModuleResources resources;
        resources.dialogs.push_back(DialogResource{ kParameterDialogTemplate, 0, &ParameterTemplate() });
        RegisterModuleResources(module, resources);
    });
    return module;
}

int RunParameterDialog(HWND owner, GParameterDialogRecord* record)
{
    if (record == nullptr)
        return 0;
    // data lives on this stack frame for the whole modal loop, because DialogBoxParamA returns
    // only after EndDialog.
    DialogData data;
    data.record = record;
    const INT_PTR result = DialogBoxParamA(ParameterDialogModule(), kParameterDialogTemplate, owner,
        ParameterDialogProc, reinterpret_cast<LPARAM>(&data));
    // Only an EndDialog value of 1 counts as accepted; 0 from cancel or close and any failure
    // value of DialogBoxParamA give 0.
    return result == 1 ? 1 : 0;
}

} // namespace gateway
