// gateway-sim: a gateway service with simulated controllers, for tests and demonstrations.
// The first line on stdout names the port it listens on.
#include "boot_loader_launcher.h"
#include "server.h"
#include "sim_config.h"

#include <programinfo/early_answers.h>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    // Otherwise a client that closes early would kill the process with SIGPIPE on the next send.
    std::signal(SIGPIPE, SIG_IGN);
    gatewaysim::SimConfig config;
    std::string error;
    if (AnswerVersionOrHelp(argc, argv, "gateway-sim", gatewaysim::Usage().c_str()))
        return 0;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!gatewaysim::ParseOptions(args, config, error)) {
        std::fprintf(stderr, "gateway-sim: %s\n%s", error.c_str(), gatewaysim::Usage().c_str());
        return 2;
    }
    if (config.devices.empty()) {
        gateway::wire::DeviceRecord device;
        // When no devices are given on the command line, one default device is served.
        gatewaysim::ParseDevice("RQ-CPU702,flags=4,port=COM1", device, error);
        config.devices.push_back(device);
    }
    gatewaysim::BootLoaderLauncher bootLoader(config.serialBootLoader);
    // Read before config is moved into the server.
    const bool startsBootLoader = !config.serialBootLoader.empty();
    gatewaysim::Server server(std::move(config));
    if (!server.Listen(error)) {
        std::fprintf(stderr, "gateway-sim: %s\n", error.c_str());
        return 1;
    }
    // The controller answers through the gateway again once its boot loader has ended.
    bootLoader.onEnded = [&server](const std::string& device) { server.LeaveBootLoader(device); };
    server.SetSerialDownloadHook([&bootLoader, startsBootLoader](
                                     const std::string& device, const std::string& port) {
        std::string terminal, problem;
        // Start blocks the connection thread that sent the update until the boot loader names its
        // terminal or fails.
        if (startsBootLoader && bootLoader.Start(device, port, terminal, problem)) {
            std::printf("gateway-sim: %s waits for a serial download on %s (boot loader on %s)\n",
                device.c_str(), port.c_str(), terminal.c_str());
        } else {
            // With no boot-loader command nothing is started and no error is printed.
            if (startsBootLoader)
                std::fprintf(stderr, "gateway-sim: %s\n", problem.c_str());
            std::printf("gateway-sim: %s waits for a serial download on %s\n", device.c_str(), port.c_str());
        }
        std::fflush(stdout);
    });
    // Printed only after Listen, so the port is known; it is the first line on stdout.
    std::printf("gateway-sim listening on port %u\n", static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    server.Run();
    return 0;
}
