// Runs corvane-host as a separate process and collects what it printed and how it ended.
#pragma once

#include <string>
#include <vector>

struct HostRun {
    int exitCode = -1; // -1 when it did not end normally (signal, time-out)
    std::string out;
    std::string err;
};

// Runs the host with the arguments; environment entries "NAME=value" are added.
HostRun RunHost(const std::vector<std::string>& args, const std::vector<std::string>& environment = {});
