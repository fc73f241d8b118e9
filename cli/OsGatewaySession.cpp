/*
 * Runs the controller session through a gateway for the OS commands. The HOST[:PORT] text is
 * parsed into the session's parameters, and the gateway's device table is checked before the
 * session starts. The session then runs with a notification sink and is waited on in 200 ms steps,
 * with an interrupt aborting it. Success is judged by whether the result matches the goal of the
 * mode. SessionFailureText turns any other outcome into an English reason.
 */
#include "OsGatewaySession.h"

#include "GatewayDeviceChoice.h"
#include "InterruptWatch.h"
#include "SessionNotifySink.h"

#include <gateway/parameter_dialog.h>

namespace {

// Reads the table the way the session's lookup will, to stop early with a clear reason.
bool CheckGatewayDevices(
    const GatewaySessionSetup& setup, const GatewayParameters& parameters, ProgressDisplay& display)
{
    DeviceTable table;
    std::string error;
    if (!gateway::LoadDeviceTable(parameters, table, error)) {
        display.Error("the gateway " + setup.gateway + " is not reachable: " + error);
        return false;
    }
    // A non-empty conflict text explains why the named device cannot be used; it is printed as it
    // stands.
    if (const std::string conflict = NamedDeviceConflict(table, setup.device, setup.tcpAllowed);
        !conflict.empty()) {
        display.Error(conflict);
        return false;
    }
    return true;
}

} // namespace

bool RunGatewaySession(
    const GatewaySessionSetup& setup, ConsoleSessionObserver& observer, ProgressDisplay& display)
{
    CControllerSession session;
    // Starts from the session's current parameters, so settings not given in HOST[:PORT] keep
    // their values. The copy is stored back only after parsing and the device check succeed.
    GatewayParameters parameters = session.Selection().parameters;
    std::string error;
    if (!gateway::ParseGatewayAddress(setup.gateway, parameters, error)) {
        display.Error("\"" + setup.gateway + "\" is not a valid gateway HOST[:PORT]: " + error);
        return false;
    }
    if (!CheckGatewayDevices(setup, parameters, display))
        return false;
    session.Selection().parameters = parameters;

    // The sink must outlive the wait loop, because its window is what the session reports to.
    SessionNotifySink sink(session);
    SessionRequest request;
    request.mode = setup.mode;
    request.window = sink.Window();
    request.targetTypeText = setup.targetTypeText;
    request.cardFilePath = setup.cardFilePath;
    request.language = setup.language;
    if (!session.Start(request, observer)) {
        display.Error("the controller session could not be started");
        return false;
    }
    {
        // The watch lives only for the wait, so an interrupt after the session ends does not call
        // Abort.
        InterruptWatch watch([&session] { session.Abort(); });
        while (!session.Wait(200)) { }
    }

    const SessionOutcome& outcome = observer.Outcome();
    const SessionResult goal
        = setup.mode == SessionMode::Device ? SessionResult::SerialHandOver : SessionResult::CardStored;
    // Device mode also requires that the observer heard a port name; a SerialHandOver without one
    // is reported as a failure.
    if (outcome.result == goal && (setup.mode != SessionMode::Device || observer.HandedOver()))
        return true;
    display.Error(SessionFailureText(outcome, setup, observer));
    return false;
}

std::string SessionFailureText(
    const SessionOutcome& outcome, const GatewaySessionSetup& setup, const ConsoleSessionObserver& observer)
{
    switch (outcome.result) {
    case SessionResult::WrongDevice:
        // An empty device name means the controller never reported its type, which gets its own
        // message.
        if (outcome.deviceName.empty())
            return "the controller did not name its processor type, so the file for \"" + setup.targetTypeText
                + "\" was not sent";
        return "wrong device: the controller is \"" + outcome.deviceName + "\", the OS file is for \""
            + setup.targetTypeText + "\"; nothing was sent";
    case SessionResult::NoUsableDevice:
        return setup.tcpAllowed ? "the chosen gateway device names neither a serial port nor an address"
                                : "the chosen gateway device names no serial port";
    case SessionResult::DeviceChoiceCancelled:
        // Uses the reason ChooseDevice recorded, if any.
        return observer.ChoiceProblem().empty() ? "no gateway device was chosen" : observer.ChoiceProblem();
    case SessionResult::OpenChannelFailed:
        return "no channel to the controller could be opened through the gateway " + setup.gateway;
    case SessionResult::LoginFailed:
        return "the controller refused the login";
    case SessionResult::CardRefused:
        return "the controller refused the memory-card file (or it could not be read)";
    case SessionResult::CardTransferLost:
        return "the connection to the controller was lost during the memory-card transfer";
    case SessionResult::Aborted:
        return "interrupted; the gateway connection is closed";
    // Reached for Device mode without a named port, or in card mode when the session handed over
    // instead.
    case SessionResult::SerialHandOver:
        if (setup.mode == SessionMode::Device && !observer.HandedOver())
            return "the controller session ended without naming the serial port";
        return "the controller session handed over to the serial transfer instead of storing the card file";
    // Only reached in Device mode, where storing the card file is not the goal.
    case SessionResult::CardStored:
        return "the controller session sent a memory-card file instead of the update command";
    }
    // Covers any result value not handled by the switch.
    return "the controller session failed";
}
