// The gateway parameter dialog: what it shows and what it leaves behind (the service's address
// as text, the device table as rows, the initial selection, the result of OK), and the real
// dialog window that turns these into controls.
#pragma once

#include <gateway/GClient.h>

#include <string>
#include <vector>

namespace gateway {

struct DeviceRow {
    std::string name;
    std::string state; // "connected" for an entry with an active connection, else empty
    std::string parameters; // "1000/15=COM1, 1001/10=192.168.0.5"
};

std::vector<DeviceRow> FormatDeviceRows(const DeviceTable& table);

// "127.0.0.1:31410" and back; parsing leaves params unchanged on failure.
std::string FormatGatewayAddress(const GatewayParameters& params);
bool ParseGatewayAddress(const std::string& text, GatewayParameters& params, std::string& error);

// The row to select first: the caller's current device by name, else the first entry with an
// active connection, else the first entry; -1 for an empty table.
int InitialSelection(const DeviceTable& table, const DeviceDescription& current);

// Reads the device table of the service the parameters name, over a short connection of its own.
bool LoadDeviceTable(const GatewayParameters& params, DeviceTable& table, std::string& error);

// OK: the chosen parameters go to record.out, the chosen entry to *record.pDevice and the table
// to *record.pTable. False (record untouched) for an index outside the table.
bool AcceptParameterDialog(
    GParameterDialogRecord& record, const GatewayParameters& chosen, const DeviceTable& table, int index);

// ---- The dialog window -----------------------------------------------------------------------

// The dialog's template is a named resource of the module that links this library, so that it
// never takes one of the program's own numbered dialogs.
inline constexpr char kParameterDialogTemplate[] = "GCLIENT_PARAMETERS";
// The name under which the dialog goes through the window layer's modal seam.
inline constexpr char kParameterDialogModalName[] = "GClientParameterDialog";

// Controls of the dialog.
inline constexpr int IDC_GATEWAY_ADDRESS = 3101; // edit: "host:port" of the gateway service
inline constexpr int IDC_GATEWAY_REFRESH = 3102; // button: reads the device table again
inline constexpr int IDC_GATEWAY_DEVICES = 3103; // list view: name, connection, parameters
inline constexpr int IDC_GATEWAY_STATUS = 3104; // static: what the last reading found

// Registers the dialog's template (once) and returns the module it is registered under.
HINSTANCE ParameterDialogModule();

// Runs the dialog window itself, without the seam's named answer: the template goes through
// DialogBoxParamA, so a modal user may still answer it or run it for real. On OK (1) the
// record holds the choice; 0 on cancel or when the dialog cannot be shown.
int RunParameterDialog(HWND owner, GParameterDialogRecord* record);

} // namespace gateway
