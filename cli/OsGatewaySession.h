// One controller session of an OS command, run to its end without a window: the gateway's
// address from the command line, its device table read first (so that an absent gateway or a
// device that cannot be chosen stops before anything happens), the session with the console
// observer, and a final message for every ending that is not the goal.
#pragma once

#include "OsConsoleObservers.h"

#include <string>

struct GatewaySessionSetup {
    SessionMode mode = SessionMode::Device;
    std::string gateway; // HOST[:PORT]
    std::string device; // --device; empty: the first that fits
    bool tcpAllowed = false; // the lookup takes an entry with only an address (LM5R-342 cards)
    std::string targetTypeText; // of the OS file; empty: the controller is not checked
    std::string cardFilePath; // memory-card mode: the file the session sends and deletes
    WORD language = 0;
};

// True when the session reached its goal: the serial hand-over (device mode; the port is in
// observer.HandOverPort()) or the card file stored (memory-card mode). Otherwise the reason
// has been printed.
bool RunGatewaySession(
    const GatewaySessionSetup& setup, ConsoleSessionObserver& observer, ProgressDisplay& display);

// What the user is told when a session ends short of its goal.
std::string SessionFailureText(
    const SessionOutcome& outcome, const GatewaySessionSetup& setup, const ConsoleSessionObserver& observer);
