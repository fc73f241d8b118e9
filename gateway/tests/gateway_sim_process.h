// Starts the real gateway-sim program for a test and ends it again; records notifications.
#pragma once

#include <gateway/GClient.h>
#include <testsupport/FaultMatrix.h>

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class GatewaySimProcess {
public:
    // Starts build/out/bin/gateway-sim with the options; Running() tells whether it came up.
    explicit GatewaySimProcess(const std::vector<std::string>& options);
    ~GatewaySimProcess();
    bool Running() const { return pid_ > 0 && port_ != 0; }
    const std::string& Problem() const { return problem_; }
    std::uint16_t Port() const { return port_; }
    GatewayParameters Parameters() const;
    // Ends the process at once, as a crash or a pulled cable would.
    void Kill();

    static std::string ProgramPath();

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    std::string problem_;
};

// The gateway-sim option value ("--step-fault" VALUE) that gives a fault matrix's cell: kind at
// the first request of step, a slow answer timed against the client's wait of waitMs.
std::string GatewaySimStepFault(const std::string& step, testsupport::FaultKind kind, unsigned waitMs);

struct Notification {
    HWND window;
    UINT message;
    WPARAM kind;
    LPARAM value;
};

// Installs itself as the library's notification sink for its lifetime.
class NotificationLog {
public:
    NotificationLog();
    ~NotificationLog();
    // Waits (real time) for the next notification; false when none came.
    bool Next(Notification& out, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // The next notification that is not write progress.
    bool NextCompletion(Notification& out, std::chrono::milliseconds limit = std::chrono::seconds(10));
    std::vector<Notification> Drain();

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Notification> queue_;
};
