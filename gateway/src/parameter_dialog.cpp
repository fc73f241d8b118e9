// The gateway parameter dialog's logic, and the seam that shows it.
#include <gateway/parameter_dialog.h>

#include "session.h"

#include <mutex>

namespace gateway {

namespace {

// Guards both handler slots below, and GClientParameterDialog takes it too; as a function-local
// static it exists on first use, whatever the order of static initialisation.
std::mutex& HandlerLock()
{
    static std::mutex lock;
    return lock;
}

// The handler a program installs itself; while it is empty, GClientParameterDialog falls back to
// DefaultDialog, which SetDefaultParameterDialog fills.
ParameterDialogHandler& CurrentHandler()
{
    static ParameterDialogHandler handler;
    return handler;
}

ParameterDialogHandler& DefaultDialog()
{
    static ParameterDialogHandler dialog;
    return dialog;
}

} // namespace

// Swaps the handler under the lock and returns the old one, so a caller can put it back later;
// installing an empty handler brings the default back into force.
ParameterDialogHandler SetParameterDialogHandler(ParameterDialogHandler handler)
{
    std::lock_guard guard(HandlerLock());
    ParameterDialogHandler previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return previous;
}

void SetDefaultParameterDialog(ParameterDialogHandler dialog)
{
    std::lock_guard guard(HandlerLock());
    DefaultDialog() = std::move(dialog);
}

// One row per device in table order, so row i matches table index i. Parameters are joined as
// id/type=value with ", " between them: ids 1 and 3, types 2 and 0 and values x and y give "1/2=x,
// 3/0=y".
std::vector<DeviceRow> FormatDeviceRows(const DeviceTable& table)
{
    std::vector<DeviceRow> rows;
    for (int i = 0; i < table.GetCount(); ++i) {
        const DeviceDescription* d = table.GetDevice(i);
        DeviceRow row{ d->GetName(), (d->GetFlags() & DEVICE_FLAG_CONNECTED) ? "connected" : "", "" };
        for (const DeviceParameter& p : d->Parameters()) {
            if (!row.parameters.empty())
                row.parameters += ", ";
            row.parameters
                += std::to_string(p.GetId()) + "/" + std::to_string(p.GetType()) + "=" + p.GetParameter();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string FormatGatewayAddress(const GatewayParameters& params)
{
    return net::FormatAddress(AddressOf(params));
}

bool ParseGatewayAddress(const std::string& text, GatewayParameters& params, std::string& error)
{
    net::Address address = AddressOf(params);
    if (!net::ParseAddress(text, address, error))
        return false;
    params.dwAddress = address.ipv4;
    params.dwPort = address.port;
    return true;
}

// Preselection order: -1 for an empty table, else the first device whose name equals the current
// one, else the first connected device, else row 0.
int InitialSelection(const DeviceTable& table, const DeviceDescription& current)
{
    if (table.GetCount() == 0)
        return -1;
    if (!current.IsEmpty()) {
        for (int i = 0; i < table.GetCount(); ++i) {
            if (std::string(table.GetDevice(i)->GetName()) == current.GetName())
                return i;
        }
    }
    for (int i = 0; i < table.GetCount(); ++i) {
        if (table.GetDevice(i)->GetFlags() & DEVICE_FLAG_CONNECTED)
            return i;
    }
    return 0;
}

// Connect and then ReadDeviceTable, which runs only if Connect succeeded; either failure leaves
// its reason in error, and the session's destructor disconnects on return.
bool LoadDeviceTable(const GatewayParameters& params, DeviceTable& table, std::string& error)
{
    Session session;
    return session.Connect(AddressOf(params), 0, error) && session.ReadDeviceTable(table, error);
}

bool AcceptParameterDialog(
    GParameterDialogRecord& record, const GatewayParameters& chosen, const DeviceTable& table, int index)
{
    // An index outside the table gives no device and writes nothing; otherwise out always gets the
    // chosen parameters, while device and table are copied only into the targets the record
    // supplies.
    const DeviceDescription* device = table.GetDevice(index);
    if (device == nullptr)
        return false;
    record.out = chosen;
    if (record.pDevice != nullptr)
        *record.pDevice = *device;
    if (record.pTable != nullptr)
        *record.pTable = table;
    return true;
}

} // namespace gateway

int GClientParameterDialog(HWND window, GParameterDialogRecord* record)
{
    if (record == nullptr)
        return 0;
    gateway::ParameterDialogHandler handler;
    {
        std::lock_guard guard(gateway::HandlerLock());
        // The handler is copied while locked and called after the lock is released, so a handler
        // that installs another handler does not block on this mutex; only a result of exactly 1
        // counts as accepted.
        handler = gateway::CurrentHandler() ? gateway::CurrentHandler() : gateway::DefaultDialog();
    }
    // No handler and no window to ask in: nobody chose anything, as on cancel.
    return handler && handler(window, record) == 1 ? 1 : 0;
}
