#include "smallboot_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

SmallBootProcess::~SmallBootProcess()
{
    Stop();
}

std::string SmallBootProcess::Binary()
{
    const char* dir = std::getenv("CORVANE_BIN_DIR");
    return dir == nullptr || *dir == '\0' ? std::string() : std::string(dir) + "/smallboot-sim";
}

bool SmallBootProcess::Available()
{
    const std::string binary = Binary();
    return !binary.empty() && ::access(binary.c_str(), X_OK) == 0;
}

bool SmallBootProcess::Start(const std::vector<std::string>& args, double timeScale, const std::string& reportPath,
                             std::string& error)
{
    const std::string binary = Binary();
    if (!Available()) {
        error = "smallboot-sim not found at \"" + binary + "\"; build the smallboot-sim target";
        return false;
    }
    m_reportPath = reportPath;
    std::remove(reportPath.c_str());
    std::vector<std::string> all{binary, "--report", reportPath};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "CORVANE_TIME_SCALE=", 19) != 0)
            envStrings.emplace_back(*e);
    envStrings.push_back("CORVANE_TIME_SCALE=" + std::to_string(timeScale));
    std::vector<char*> envp;
    for (auto& entry : envStrings)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("pipe failed: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    m_stdout = pipeFds[0];
    if (spawned != 0) {
        error = std::string("cannot start smallboot-sim: ") + std::strerror(spawned);
        return false;
    }
    m_pid = pid;

    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{m_stdout, POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0)
            continue;
        char c;
        if (::read(m_stdout, &c, 1) != 1)
            break;
        line += c;
    }
    if (line.empty() || line.back() != '\n') {
        error = "smallboot-sim did not name its port";
        Stop();
        return false;
    }
    line.pop_back();
    m_port = line;
    return true;
}

void SmallBootProcess::Stop()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    if (m_stdout >= 0) {
        ::close(m_stdout);
        m_stdout = -1;
    }
}

std::map<std::string, std::string> SmallBootProcess::Report() const
{
    std::map<std::string, std::string> fields;
    std::ifstream in(m_reportPath);
    std::string line;
    std::getline(in, line);
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        if (word.starts_with("error=")) {
            fields["error"] = line.substr(line.find(" error=") + 7);
            break;
        }
        const auto equals = word.find('=');
        if (equals != std::string::npos)
            fields[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return fields;
}

bool SmallBootProcess::WaitForReport(const std::string& key, const std::string& value,
                                     std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        const auto report = Report();
        const auto found = report.find(key);
        if (found != report.end() && found->second == value)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}
