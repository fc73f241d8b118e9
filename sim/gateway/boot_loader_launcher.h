// The boot loader a simulated controller restarts into after "sysupdate": a simulator program
// (smallboot-sim) started from a command line on its own pseudo-terminal. When the device's port
// is an absolute path the program is asked to link that path to its terminal, so that the PC
// finds the boot loader on the port the gateway's device table names.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace gatewaysim {

// Splits a command line at blanks; double quotes keep blanks inside one argument.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The program of a command line: as given when it names a folder, else from this program's own
// folder when it lies there, else the name alone for the search path.
std::string ResolveProgram(const std::string& name);

class BootLoaderLauncher {
public:
    explicit BootLoaderLauncher(std::string commandLine);
    ~BootLoaderLauncher();
    BootLoaderLauncher(const BootLoaderLauncher&) = delete;
    BootLoaderLauncher& operator=(const BootLoaderLauncher&) = delete;

    // Starts the boot loader for device on port and waits for its first stdout line, the
    // pseudo-terminal's path. False with a reason when it did not start. A device whose boot
    // loader still runs keeps it. The program is ended with SIGTERM when this process ends.
    bool Start(const std::string& device, const std::string& port, std::string& terminal, std::string& error);

    // Called (from a thread of its own) when the boot loader of device has ended.
    std::function<void(const std::string& device)> onEnded;

private:
    struct Launch {
        std::string device;
        std::string port;
        std::promise<std::pair<std::string, std::string>> result; // terminal, or error after a "!"
    };

    void SpawnerLoop();
    bool Spawn(const std::string& device, const std::string& port, std::string& terminal, std::string& error);
    void Watch(int pid, int output, const std::string& device);

    std::string m_commandLine;
    std::mutex m_lock;
    std::condition_variable m_queued;
    std::deque<Launch> m_launches;
    bool m_bStop = false;
    std::set<std::string> m_running;
    // Children are started from this one long-lived thread: a child asks to be ended with the
    // thread that started it, and a connection's thread ends with its connection.
    std::thread m_spawner;
};

} // namespace gatewaysim
