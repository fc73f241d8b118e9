// The simulated gateway service: accepts connections on loopback and serves each on a thread
// of its own (the device table, channels to simulated controllers), injecting configured faults.
#pragma once

#include "sim_config.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace gatewaysim {

class Server {
public:
    explicit Server(SimConfig config) : config_(std::move(config)) {}
    bool Listen(std::string& error);
    std::uint16_t Port() const { return port_; }
    // Serves until the process ends.
    void Run();

private:
    void Serve(int fd);
    bool DropsAt(const std::string& step) const;
    void Record(const std::string& line);

    SimConfig config_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::mutex recordLock_;
};

}  // namespace gatewaysim
