// Which gateway device the OS commands use, decided from the gateway's device table: the entry
// the controller session takes without asking (the first one with an active connection, when it
// fits), and the answer the tool gives in place of the gateway's device dialog. Pure functions;
// reading the table is the caller's business.
#pragma once

#include <gateway/GClient.h>

#include <string>

struct DeviceChoice {
    int index = -1; // entry of the table, -1 when none fits
    std::string problem; // why none fits, for the user
};

// The entry the session takes without asking: the first one with an active connection, when
// it fits (names a serial port, or with tcpAllowed an address). -1 otherwise.
int AutomaticDeviceIndex(const DeviceTable& table, bool tcpAllowed);

// The answer to the device dialog: the entry named `wanted` (exact name; empty: the first entry
// that fits). An entry named by the user is chosen even when it does not fit, so that the
// session shows its own verdict on it.
DeviceChoice ChooseGatewayDevice(const DeviceTable& table, const std::string& wanted, bool tcpAllowed);

// Checks before a session that it will use the device the user named: the session takes the
// automatic entry without asking, so a named device must be that one when there is one. Empty
// when all is well, else the reason.
std::string NamedDeviceConflict(const DeviceTable& table, const std::string& wanted, bool tcpAllowed);

// "A, B (connected), C" for messages.
std::string DeviceNames(const DeviceTable& table);
