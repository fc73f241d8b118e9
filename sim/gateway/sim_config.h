// What the simulated gateway service offers and which faults it injects, from its command line
// or from a small text file with one option per line ("device RQ-CPU702,flags=4,port=COM1").
#pragma once

#include <gateway/wire.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gatewaysim {

// The controller services that faults can be injected into.
enum class FaultService { Info, Update, Card, Font, Text };
enum class FaultKind { Error, Drop, Slow };

// "--fault SERVICE:KIND[=VALUE][@BLOCK]": an error status (for font and text: an error code),
// a dropped connection, or a reply delayed by VALUE ms, at one block or (without @) at every one.
struct ServiceFault {
    FaultService service = FaultService::Info;
    FaultKind kind = FaultKind::Error;
    std::uint32_t value = 0;
    unsigned block = 0; // 0: every request of the service
};

// A fault at one step of the protocol, a symbol operation ("login", "logout", ...) or a service
// code ("0x31"): "--step-fault STEP:KIND[=MS][@N]".
enum class StepFaultKind {
    Mute, // the request is never answered; the connection stays
    Wrong, // the answer's status is wrong: an operation refused, a service status byte inverted
    Double, // the answer comes twice at once
    Drop, // the connection closes instead of an answer
    Slow, // the answer waits delayMs platform milliseconds
};

struct StepFault {
    std::string step;
    StepFaultKind kind = StepFaultKind::Mute;
    unsigned delayMs = 0;
    unsigned occurrence = 1; // the Nth request of the step in the whole run, once; 0: every request
};

// What the controller tells about itself in its device information.
struct DeviceInfoConfig {
    std::string targetType; // empty: the device's name in the gateway table
    std::string osVersion = "V2.30";
    std::string serialNumber = "10000001";
    std::string hardwareVersion = "1.00";
    std::vector<std::string> extraLines;
};

struct SimConfig {
    std::uint16_t port = 0; // 0: a free port, printed on the first line
    std::vector<gateway::wire::DeviceRecord> devices;
    bool hwIdentPresent = true;
    std::vector<std::uint8_t> hwIdent; // contents of disk_sys\project\HWIdent.bin
    bool refuseLogin = false;
    bool failLogout = false;
    bool bootLoader = false; // every channel fails right after it opened
    std::vector<StepFault> stepFaults; // also "--drop-at STEP" and "--mute-at STEP" (every request)
    unsigned slowMs = 0; // delay before every reply (platform time)
    std::string recordPath; // every request is appended here, one line each
    std::string sessionsPath; // "session opened" / "session closed" for every gateway connection
    DeviceInfoConfig info;
    bool halted = false; // controllers start in HALT instead of running
    bool cardPresent = true;
    std::uint64_t cardFree = 16u << 20; // free memory-card bytes per channel
    std::uint32_t textLimit = 65535; // largest text database the panel takes
    std::string cardDir; // arrived card files go to CARD_DIR/DEVICE/...
    std::vector<ServiceFault> faults;
    // Started after "sysupdate" as the controller's boot loader (smallboot-sim and its options);
    // empty: the wait is only announced.
    std::string serialBootLoader;
};

// A fault from "SERVICE:KIND[=VALUE][@BLOCK]".
bool ParseFault(const std::string& text, ServiceFault& fault, std::string& error);

// A step fault from "STEP:KIND[=MS][@N]".
bool ParseStepFault(const std::string& text, StepFault& fault, std::string& error);

// Parses the options (argv without the program name). False with a message for bad options.
bool ParseOptions(const std::vector<std::string>& args, SimConfig& config, std::string& error);
std::string Usage();

// A device entry from "NAME[,flags=N][,port=TEXT][,tcp=TEXT]".
bool ParseDevice(const std::string& text, gateway::wire::DeviceRecord& device, std::string& error);

} // namespace gatewaysim
