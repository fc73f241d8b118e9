// A connection to the gateway service for its device table; channels get their own. Private.
#pragma once

#include <gateway/GClient.h>
#include <gateway/net.h>

#include <string>

namespace gateway {

// The service address a parameter record names; a record that was never initialised names
// the default service.
net::Address AddressOf(const GatewayParameters& params);

class Session {
public:
    Session() = default;
    ~Session() { Disconnect(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Connect(const net::Address& address, DWORD password, std::string& error);
    bool ReadDeviceTable(DeviceTable& table, std::string& error);
    void Disconnect();
    bool IsConnected() const { return fd_ >= 0; }
    const net::Address& Address() const { return address_; }

private:
    int fd_ = -1;
    net::Address address_;
    wire::FrameDecoder decoder_;
};

} // namespace gateway
