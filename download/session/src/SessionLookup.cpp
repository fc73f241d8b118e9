/*
 * Finds the controller a session will talk to. LookupDevice first lists the gateway's instances
 * and takes the first connected entry if it is usable. Otherwise it asks the observer to choose
 * one in a parameter dialog that works on copies of the current selection. An entry is usable when
 * it names a port or, where TCP is allowed, an address. LookupDeviceForSession adds the status
 * text for a chosen entry that is not usable.
 */
#include "SessionLookup.h"

#include "SessionTexts.h"

#include <memory>

namespace {

constexpr DWORD kConnectionTypeTcp = 4;
constexpr char kParameterDialogTitle[] = "Please login!";

// Takes the entry when it is usable; the port name only on the device path.
bool TakeIfUsable(GatewaySelection& selection, const DeviceDescription& entry, bool tcpAllowed)
{
    const DeviceEntryUse use = ExamineDeviceEntry(entry, tcpAllowed);
    if (!use.usable)
        return false;
    // With TCP allowed, the port name is left as it was.
    if (!tcpAllowed)
        selection.portName = use.portName;
    return true;
}

} // namespace

GatewaySelection::GatewaySelection()
{
    InitGP(&parameters);
    parameters.dwConnectionType = kConnectionTypeTcp;
}

DeviceEntryUse ExamineDeviceEntry(const DeviceDescription& entry, bool tcpAllowed)
{
    DeviceEntryUse use;
    const DeviceParameter* port = entry.GetParameterById(kPortParameterId, kPortParameterType);
    const DeviceParameter* address = entry.GetParameterById(kAddressParameterId, kAddressParameterType);
    if (port != nullptr) {
        use.namesPort = true;
        use.portName = port->GetParameter();
    }
    // A port alone is enough; an address counts only when TCP is allowed.
    use.usable = port != nullptr || (tcpAllowed && address != nullptr);
    return use;
}

LookupResult LookupDevice(GatewaySelection& selection, bool tcpAllowed, SessionObserver& observer)
{
    DeviceTable instances;
    // The gateway is disconnected whether the listing succeeded or not.
    const bool listed = GClientConnectGatewayEx(&selection.parameters) && GClientGetInstanceTable(&instances);
    GClientDisconnectGateway();
    if (listed) {
        // Only the first entry with an active connection is examined.
        for (int i = 0; i < instances.GetCount(); ++i) {
            const DeviceDescription* entry = instances.GetDevice(i);
            if ((entry->GetFlags() & DEVICE_FLAG_CONNECTED) == 0)
                continue;
            if (TakeIfUsable(selection, *entry, tcpAllowed)) {
                selection.device = *entry;
                selection.table = instances;
                return LookupResult::Found;
            }
            // A connected entry that is not usable ends the search and leads to the dialog.
            break;
        }
    }

    GParameterDialogRecord record{};
    InitGP(&record.in);
    CopyGP(&record.in, &selection.parameters);
    InitGP(&record.out);
    // The dialog works on duplicates, so the selection changes only when a choice is confirmed;
    // the unique_ptrs free them on every path.
    const std::unique_ptr<DeviceTable> table(selection.table.Duplicate());
    const std::unique_ptr<DeviceDescription> device(selection.device.Duplicate());
    record.pTable = table.get();
    record.pDevice = device.get();
    record.pszTitle = kParameterDialogTitle;
    const int answer = observer.ChooseDevice(record);
    LookupResult result = LookupResult::Cancelled;
    // Only an answer of 1 takes the dialog's parameters and device; any other answer is Cancelled.
    // A chosen device that is not usable still replaces selection.device but yields NotUsable.
    if (answer == 1) {
        CopyGP(&selection.parameters, &record.out);
        selection.device = *device;
        if (TakeIfUsable(selection, *device, tcpAllowed)) {
            selection.table = *table;
            result = LookupResult::Found;
        } else {
            result = LookupResult::NotUsable;
        }
    }
    // Both parameter records are cleared whatever the outcome.
    ClearGP(&record.in);
    ClearGP(&record.out);
    return result;
}

LookupResult LookupDeviceForSession(
    GatewaySelection& selection, bool tcpAllowed, SessionObserver& observer, WORD language)
{
    const LookupResult result = LookupDevice(selection, tcpAllowed, observer);
    if (result == LookupResult::NotUsable)
        observer.OnStatus(IDS_SESSION_RS232_ONLY, SessionText(IDS_SESSION_RS232_ONLY, language));
    return result;
}
