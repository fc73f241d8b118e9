// Test helpers: a gateway-sim child process and a notification recorder.
#include "gateway_sim_process.h"

#include <testsupport/SimulatorFault.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// The program is looked up in this order: a non-empty CORVANE_BIN_DIR first, then the build-time
// CORVANE_GATEWAY_SIM path, then gateway-sim in the working directory.
std::string GatewaySimProcess::ProgramPath()
{
    if (const char* bin = std::getenv("CORVANE_BIN_DIR"); bin != nullptr && *bin != '\0')
        return std::string(bin) + "/gateway-sim";
#ifdef CORVANE_GATEWAY_SIM
    return CORVANE_GATEWAY_SIM;
#else
    return "./gateway-sim";
#endif
}

GatewaySimProcess::GatewaySimProcess(const std::vector<std::string>& options)
{
    const std::string program = ProgramPath();
    // A missing or non-executable program is reported in problem_ with pid_ still -1, so Running()
    // is false and Kill has nothing to end.
    if (access(program.c_str(), X_OK) != 0) {
        problem_ = program + " is missing; build the gateway-sim target";
        return;
    }
    int out[2];
    if (pipe(out) != 0) {
        problem_ = "pipe failed";
        return;
    }
    pid_ = fork();
    // In the child, the pipe's write end becomes stdout before execv; if execv fails, _exit(127)
    // ends the child without running the parent's test code or flushing its stdio buffers.
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& o : options)
            argv.push_back(const_cast<char*>(o.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent closes its copy of the write end so that read returns end of file once the child
    // closes stdout or exits.
    close(out[1]);
    // The first line names the port; nothing else is written to stdout.
    std::string line;
    // The line is read one byte at a time, so nothing after the newline is consumed; each byte
    // waits at most 10 seconds, and a timeout, error or end of file cuts the line short.
    for (;;) {
        pollfd p{ out[0], POLLIN, 0 };
        if (poll(&p, 1, 10000) <= 0)
            break;
        char c;
        if (read(out[0], &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    close(out[0]);
    // For "gateway-sim listening on port 40123", the number after the last space becomes port_;
    // any other line leaves port_ at 0 and is quoted in problem_.
    const std::size_t space = line.rfind(' ');
    if (line.rfind("gateway-sim listening on port ", 0) == 0 && space != std::string::npos)
        port_ = static_cast<std::uint16_t>(std::atoi(line.c_str() + space + 1));
    if (port_ == 0)
        problem_ = "gateway-sim did not start: \"" + line + "\"";
}

std::string GatewaySimStepFault(const std::string& step, testsupport::FaultKind kind, unsigned waitMs)
{
    // The slow-answer delay is worked out from the kind and the client's wait before the option
    // value is formatted against the gateway-sim fault list.
    return testsupport::SimulatorFaultArgument(
        step, kind, testsupport::SlowAnswerDelayMs(kind, waitMs), testsupport::kGatewaySimFaults);
}

GatewaySimProcess::~GatewaySimProcess()
{
    Kill();
}

void GatewaySimProcess::Kill()
{
    // Resetting pid_ to -1 after reaping makes a second Kill, including the one in the destructor,
    // do nothing.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

GatewayParameters GatewaySimProcess::Parameters() const
{
    GatewayParameters params{};
    InitGP(&params);
    params.dwConnectionType = 4;
    params.dwAddress = 0x7F000001;
    params.dwPort = port_;
    return params;
}

NotificationLog::NotificationLog()
{
    // The sink may be called from another thread, so each notification is appended under the lock
    // and every waiter is woken.
    gateway::SetNotifySink([this](HWND w, UINT m, WPARAM k, LPARAM v) {
        std::lock_guard guard(lock_);
        queue_.push_back({ w, m, k, v });
        changed_.notify_all();
    });
}

NotificationLog::~NotificationLog()
{
    // Removes the sink that captured this before the queue, lock and condition variable are
    // destroyed.
    gateway::SetNotifySink(nullptr);
}

bool NotificationLog::Next(Notification& out, std::chrono::milliseconds limit)
{
    std::unique_lock guard(lock_);
    // The predicate form handles spurious wakeups and returns false only when the queue is still
    // empty at the limit.
    if (!changed_.wait_for(guard, limit, [this] { return !queue_.empty(); }))
        return false;
    out = queue_.front();
    queue_.pop_front();
    return true;
}

bool NotificationLog::NextCompletion(Notification& out, std::chrono::milliseconds limit)
{
    // A fixed deadline keeps the whole wait within limit however many progress notifications are
    // skipped, because each Next gets only the time that remains.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Next(out,
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()))) {
        // Write-progress notifications are taken off the queue and discarded.
        if (out.kind != GATEWAY_WRITE_PROGRESS)
            return true;
    }
    return false;
}

std::vector<Notification> NotificationLog::Drain()
{
    // Takes everything queued so far without waiting, and leaves the queue empty.
    std::lock_guard guard(lock_);
    std::vector<Notification> all(queue_.begin(), queue_.end());
    queue_.clear();
    return all;
}
