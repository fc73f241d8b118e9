/*
 * Picks a gateway device from its table by two rules. The session's automatic pick is the first
 * entry with an active connection, if it fits. The tool's answer to the device dialog is the
 * exactly named entry, or else the first entry that fits. Only ExamineDeviceEntry's usable flag
 * decides whether an entry fits. NamedDeviceConflict uses both rules to refuse a name the session
 * would override, and DeviceNames lists the table for every message.
 */
#include "GatewayDeviceChoice.h"

#include "SessionLookup.h"

namespace {

bool Fits(const DeviceDescription& entry, bool tcpAllowed)
{
    return ExamineDeviceEntry(entry, tcpAllowed).usable;
}

int IndexOfName(const DeviceTable& table, const std::string& name)
{
    for (int i = 0; i < table.GetCount(); ++i) {
        if (name == table.GetDevice(i)->GetName())
            return i;
    }
    return -1;
}

std::string FitRule(bool tcpAllowed)
{
    return tcpAllowed ? "names a serial port or an address" : "names a serial port";
}

} // namespace

int AutomaticDeviceIndex(const DeviceTable& table, bool tcpAllowed)
{
    for (int i = 0; i < table.GetCount(); ++i) {
        const DeviceDescription& entry = *table.GetDevice(i);
        // A later connected entry is never considered: if the first connected one does not fit,
        // the result is -1.
        if ((entry.GetFlags() & DEVICE_FLAG_CONNECTED) != 0)
            return Fits(entry, tcpAllowed) ? i : -1; // only the first connected entry counts
    }
    return -1;
}

DeviceChoice ChooseGatewayDevice(const DeviceTable& table, const std::string& wanted, bool tcpAllowed)
{
    DeviceChoice choice;
    if (table.GetCount() == 0) {
        choice.problem = "the gateway lists no devices";
        return choice;
    }
    if (!wanted.empty()) {
        choice.index = IndexOfName(table, wanted);
        if (choice.index < 0)
            choice.problem
                = "the gateway has no device \"" + wanted + "\" (devices: " + DeviceNames(table) + ")";
        return choice;
    }
    for (int i = 0; i < table.GetCount(); ++i) {
        if (Fits(*table.GetDevice(i), tcpAllowed)) {
            choice.index = i;
            return choice;
        }
    }
    choice.problem
        = "no device of the gateway " + FitRule(tcpAllowed) + " (devices: " + DeviceNames(table) + ")";
    return choice;
}

std::string NamedDeviceConflict(const DeviceTable& table, const std::string& wanted, bool tcpAllowed)
{
    if (wanted.empty())
        return {};
    if (IndexOfName(table, wanted) < 0)
        return "the gateway has no device \"" + wanted + "\" (devices: " + DeviceNames(table) + ")";
    const int automatic = AutomaticDeviceIndex(table, tcpAllowed);
    // Traced: with A and B (connected, fits) in the table, --device A gives a conflict; --device
    // B, or a B that does not fit, gives none.
    if (automatic >= 0 && wanted != table.GetDevice(automatic)->GetName()) {
        return "the gateway is connected to \"" + std::string(table.GetDevice(automatic)->GetName())
            + "\", which the controller session takes without asking; --device \"" + wanted
            + "\" cannot be chosen while that connection is active";
    }
    return {};
}

std::string DeviceNames(const DeviceTable& table)
{
    std::string names;
    for (int i = 0; i < table.GetCount(); ++i) {
        const DeviceDescription& entry = *table.GetDevice(i);
        if (!names.empty())
            names += ", ";
        names += entry.GetName();
        if ((entry.GetFlags() & DEVICE_FLAG_CONNECTED) != 0)
            names += " (connected)";
    }
    // An empty table reads as "none" in place of an empty list.
    return names.empty() ? "none" : names;
}
