// The gateway parameter record: where the service is.
#include <gateway/GClient.h>
#include <gateway/net.h>

#include <cstdio>
#include <cstdlib>

void InitGP(GatewayParameters* params)
{
    if (params == nullptr)
        return;
    // The built-in address and GATEWAY_DEFAULT_PORT form the default; a non-empty CORVANE_GATEWAY
    // is parsed over it, and a parse failure is only reported on stderr.
    gateway::net::Address address{ 0x7F000001, static_cast<std::uint16_t>(GATEWAY_DEFAULT_PORT) };
    if (const char* env = std::getenv("CORVANE_GATEWAY"); env != nullptr && *env != '\0') {
        std::string error;
        if (!gateway::net::ParseAddress(env, address, error))
            std::fprintf(stderr, "CORVANE_GATEWAY ignored: %s\n", error.c_str());
    }
    *params = GatewayParameters{ 0, address.ipv4, address.port, 0 };
}

void CopyGP(GatewayParameters* destination, const GatewayParameters* source)
{
    if (destination != nullptr && source != nullptr)
        *destination = *source;
}

// All fields zero, which AddressOf then treats as naming the default service.
void ClearGP(GatewayParameters* params)
{
    if (params != nullptr)
        *params = GatewayParameters{};
}
