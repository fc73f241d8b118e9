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

// A file that arrives on the memory card block by block; stored once its last block came.
struct CardUpload {
    bool active = false;
    std::uint8_t command = 0; // the request code that started it
    std::string path; // on the card, "/"-separated
    std::uint32_t expectedSize = 0; // font and text packets announce their size
    std::uint16_t lastBlock = 0;
    std::vector<std::uint8_t> data;
};

// One controller's state as one channel sees it.
struct Controller {
    const SimConfig* config = nullptr;
    std::string device;
    std::string port; // the serial port of its device entry, where its boot loader answers
    bool loggedIn = false;
    bool running = true;
    std::map<std::string, std::vector<std::uint8_t>> files; // by the controller's own path
    std::map<std::string, std::vector<std::uint8_t>> cardFiles; // memory card, by card path
    CardUpload upload;
    unsigned cardBlock = 0; // number of the memory-card request being handled
    bool waitsForSerialDownload = false; // "sysupdate" came: only the boot loader answers now
    // What the server does with the reply of the request just handled.
    bool dropConnection = false;
    unsigned replyDelayMs = 0;
    // Called once when the controller leaves for its boot loader.
    std::function<void(const Controller&)> onSerialDownloadWait;
};

Controller MakeController(const SimConfig& config, const std::string& device);

// Status byte 0 of the file-service, device-information and memory-card replies.
enum : std::uint8_t {
    kStatusOk = 0,
    kStatusNoFile = 1,
    kStatusBadRequest = 2,
    kStatusNotLoggedIn = 3,
    kStatusNoCard = 4,
    kStatusCardFull = 5,
    kStatusWriteFailed = 6,
    kStatusOutOfSequence = 7,
    kStatusUnknownService = 0xFF
};

using ServiceHandler = std::function<std::vector<std::uint8_t>(Controller&, std::span<const std::uint8_t>)>;
using ServiceTable = std::map<std::uint8_t, ServiceHandler>;

// Every service the simulator offers, keyed by the request's first byte.
const ServiceTable& Services();

// The reply to a request: the handler of its first byte, or an "unknown service" status.
std::vector<std::uint8_t> HandleServiceRequest(Controller& controller, std::span<const std::uint8_t> request);

// Result of login, logout, stop, start and reset origin.
std::uint32_t HandleSymbolOp(Controller& controller, std::uint8_t op);

} // namespace gatewaysim
