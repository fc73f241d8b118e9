// The shared frame of the fault-matrix tests.
#include <testsupport/FaultMatrix.h>

#include <platform/base.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace testsupport {

namespace {

// A loaded machine (two cores, parallel builds) may stall a process for seconds.
constexpr auto kSlack = std::chrono::seconds(10);

// True when the descriptor's target starts with one of these prefixes, e.g. "socket:[1234]" or
// "/dev/pts/3".
bool IsChannel(const std::string& target)
{
    for (const char* kind : { "socket:", "pipe:", "/dev/pts/", "/dev/ptmx", "/dev/tty" }) {
        if (target.rfind(kind, 0) == 0)
            return true;
    }
    return false;
}

} // namespace

const char* FaultKindName(FaultKind kind)
{
    switch (kind) {
    case FaultKind::Silence:
        return "Silence";
    case FaultKind::WrongAnswer:
        return "WrongAnswer";
    case FaultKind::TwoAtOnce:
        return "TwoAtOnce";
    case FaultKind::Dropped:
        return "Dropped";
    case FaultKind::SlowInside:
        return "SlowInside";
    case FaultKind::SlowOutside:
        return "SlowOutside";
    }
    // Reached only for a value outside the named kinds.
    return "Unknown";
}

unsigned SlowAnswerDelayMs(FaultKind kind, unsigned waitMs)
{
    // The slow answer comes at half the wait for SlowInside and at twice the wait for SlowOutside,
    // e.g. waitMs 1000 gives 500 or 2000; other kinds give 0.
    if (kind == FaultKind::SlowInside)
        return waitMs / 2;
    if (kind == FaultKind::SlowOutside)
        return waitMs * 2;
    return 0;
}

std::string CellName(const std::string& step, FaultKind kind)
{
    // E.g. "block" and Silence give "block_Silence".
    return step + "_" + FaultKindName(kind);
}

std::chrono::steady_clock::time_point CellDeadline(unsigned platformMs)
{
    // The platform time is scaled by ScaledMilliseconds, and kSlack is added on top so a stalled
    // machine does not fail the cell.
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledMilliseconds(platformMs))
        + kSlack;
}

std::set<std::string> OpenChannels()
{
    std::set<std::string> open;
    // Returns an empty set when /proc cannot be read.
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return open;
    const int own = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        // Skips "." and ".." and the descriptor opendir itself holds, which would otherwise show
        // up in every snapshot.
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own)
            continue;
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char target[512];
        // readlink adds no terminator, so the length n is used; targets longer than 511 bytes are
        // cut.
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        const std::string path(target, static_cast<std::size_t>(n));
        if (IsChannel(path))
            open.insert(std::string(entry->d_name) + " -> " + path);
    }
    closedir(dir);
    return open;
}

std::vector<std::string> ChannelsLeftOpen(
    const std::set<std::string>& before, std::chrono::milliseconds settle)
{
    // Channels opened since before are checked again every 20 ms until none are left or settle has
    // passed, which gives closing code time to finish; whatever is still open then is returned.
    const auto limit = std::chrono::steady_clock::now() + settle;
    for (;;) {
        std::vector<std::string> left;
        for (const std::string& d : OpenChannels()) {
            if (before.count(d) == 0)
                left.push_back(d);
        }
        if (left.empty() || std::chrono::steady_clock::now() >= limit)
            return left;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace testsupport
