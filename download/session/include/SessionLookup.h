// Finding the controller's device entry in the gateway: the first entry with an active
// connection if it is usable, else the user's choice in the gateway's parameter dialog. Also
// yields the serial port the boot loader will answer on. Not for opening the channel.
#pragma once

#include "SessionObserver.h"

#include <gateway/GClient.h>

#include <string>

// Parameter of a device entry naming its serial port, and the one naming its TCP/IP address.
inline constexpr DWORD kPortParameterId = 1000;
inline constexpr DWORD kPortParameterType = 15;
inline constexpr DWORD kAddressParameterId = 1001;
inline constexpr DWORD kAddressParameterType = 10;

struct DeviceEntryUse {
    bool usable = false;
    bool namesPort = false;
    std::string portName; // parameter 1000's text when namesPort
};

// The device path (tcpAllowed false) needs a serial port; the memory-card path of the LM5R-342
// (tcpAllowed true) takes a port or an address.
DeviceEntryUse ExamineDeviceEntry(const DeviceDescription& entry, bool tcpAllowed);

// The gateway state that lives on between sessions: the parameters the user chose, the device
// entry and table found last, and the port name.
struct GatewaySelection {
    GatewayParameters parameters{};
    DeviceDescription device;
    DeviceTable table;
    std::string portName = "COMx";

    GatewaySelection();
};

enum class LookupResult {
    Found,
    NotUsable, // the user chose an entry without a usable parameter
    Cancelled, // the user cancelled the parameter dialog
};

// Connects with the stored parameters to read the table; the connection is closed again, the
// channel gets one of its own. The port name changes only when tcpAllowed is false.
LookupResult LookupDevice(GatewaySelection& selection, bool tcpAllowed, SessionObserver& observer);
// As LookupDevice, and a chosen entry that cannot be used is told on the status line in the
// session's language, as a session starting from here does.
LookupResult LookupDeviceForSession(
    GatewaySelection& selection, bool tcpAllowed, SessionObserver& observer, WORD language);
