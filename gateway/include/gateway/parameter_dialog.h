// The gateway parameter dialog: what it shows and what it leaves behind (the service's address
// as text, the device table as rows, the initial selection, the result of OK). The window that
// turns these into controls is the window part's (gateway/parameter_window.h).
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

} // namespace gateway
