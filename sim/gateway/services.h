// The simulated controller behind a channel and the table of its byte services. A service
// takes the request bytes exactly as the client wrote them and returns the reply bytes.
// Later services (device information, update, memory-card blocks, font and text packets)
// are added to the table without touching the server.
#pragma once

#include "sim_config.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace gatewaysim {

// One controller's state as one channel sees it.
struct Controller {
    const SimConfig* config = nullptr;
    std::string device;
    bool loggedIn = false;
    bool running = true;
    std::map<std::string, std::vector<std::uint8_t>> files;  // by the controller's own path
};

Controller MakeController(const SimConfig& config, const std::string& device);

// Status byte 0 of every file-service reply.
enum : std::uint8_t { kStatusOk = 0, kStatusNoFile = 1, kStatusBadRequest = 2, kStatusNotLoggedIn = 3, kStatusUnknownService = 0xFF };

using ServiceHandler = std::function<std::vector<std::uint8_t>(Controller&, std::span<const std::uint8_t>)>;
using ServiceTable = std::map<std::uint8_t, ServiceHandler>;

// Every service the simulator offers, keyed by the request's first byte.
const ServiceTable& Services();

// The reply to a request: the handler of its first byte, or an "unknown service" status.
std::vector<std::uint8_t> HandleServiceRequest(Controller& controller, std::span<const std::uint8_t> request);

// Result of login, logout, stop, start and reset origin.
std::uint32_t HandleSymbolOp(Controller& controller, std::uint8_t op);

}  // namespace gatewaysim
