// What the simulated gateway service offers and which faults it injects, from its command line
// or from a small text file with one option per line ("device RQ-CPU702,flags=4,port=COM1").
#pragma once

#include <gateway/wire.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gatewaysim {

struct SimConfig {
    std::uint16_t port = 0;  // 0: a free port, printed on the first line
    std::vector<gateway::wire::DeviceRecord> devices;
    bool hwIdentPresent = true;
    std::vector<std::uint8_t> hwIdent;  // contents of disk_sys\project\HWIdent.bin
    bool refuseLogin = false;
    bool failLogout = false;
    bool bootLoader = false;  // every channel fails right after it opened
    std::string dropAt;       // request at which the connection is dropped: a symbol name or a service code
    unsigned slowMs = 0;      // delay before every reply (platform time)
    std::string recordPath;   // every request is appended here, one line each
};

// Parses the options (argv without the program name). False with a message for bad options.
bool ParseOptions(const std::vector<std::string>& args, SimConfig& config, std::string& error);
std::string Usage();

// A device entry from "NAME[,flags=N][,port=TEXT][,tcp=TEXT]".
bool ParseDevice(const std::string& text, gateway::wire::DeviceRecord& device, std::string& error);

}  // namespace gatewaysim
