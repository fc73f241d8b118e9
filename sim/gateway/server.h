// The simulated gateway service: accepts connections on loopback and serves each on a thread
// of its own (the device table, channels to simulated controllers), injecting configured faults.
#pragma once

#include "sim_config.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gatewaysim {

class Server {
public:
    explicit Server(SimConfig config)
        : config_(std::move(config))
    {
    }
    bool Listen(std::string& error);
    std::uint16_t Port() const { return port_; }
    // Serves until the process ends.
    void Run();

    // Called when a controller has taken the update command and waits for a serial download
    // on its port (the port name of its device entry); a boot-loader simulator attaches here.
    using SerialDownloadHook = std::function<void(const std::string& device, const std::string& port)>;
    void SetSerialDownloadHook(SerialDownloadHook hook) { serialDownloadHook_ = std::move(hook); }
    // The boot loader finished: the controller answers through the gateway again.
    void LeaveBootLoader(const std::string& device);

private:
    void Serve(int fd);
    // The configured fault that this request of STEP meets, if any; counts the request.
    std::optional<StepFault> FaultAt(const std::string& step);
    // Sends an answer as the step's fault shapes it: late, or twice at once.
    bool Answer(int fd, gateway::wire::MessageType type, const std::vector<std::uint8_t>& payload,
        const std::optional<StepFault>& fault, unsigned delayMs);
    void Record(const std::string& line);
    void RecordSession(const char* line);
    void EnterBootLoader(const std::string& device, const std::string& port);
    bool InBootLoader(const std::string& device);

    SimConfig config_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::mutex recordLock_;
    std::mutex stepLock_;
    std::vector<unsigned> stepRequests_; // requests seen so far of each step fault's step
    SerialDownloadHook serialDownloadHook_;
    std::mutex bootLoaderLock_;
    std::set<std::string> inBootLoader_; // devices that took the update command
};

} // namespace gatewaysim
