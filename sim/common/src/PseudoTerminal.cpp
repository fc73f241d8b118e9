/*
 * Wraps a pseudo-terminal master for the simulator. Open creates both ends and sets them raw, and
 * Read and Answer move bytes through the master. Pace keeps each direction to the configured byte
 * rate by tracking when that direction's line is next free, in m_receiveFree and m_sendFree. Wait
 * sleeps in short slices so the shared stop flag ends it early. Close releases both descriptors,
 * and the destructor calls it too.
 */
#include <simcommon/PseudoTerminal.h>

#include <platform/base.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

PseudoTerminal::PseudoTerminal(std::uint32_t lineBytesPerSecond, const std::atomic<bool>& stop)
    : m_bytesPerSecond(lineBytesPerSecond)
    , m_stop(stop)
{
}

PseudoTerminal::~PseudoTerminal()
{
    Close();
}

// Both descriptors are reset to -1, so a second Close, such as the destructor's after a drop,
// closes nothing twice.
void PseudoTerminal::Close()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = -1;
    m_master = -1;
}

bool PseudoTerminal::Open(std::string& error)
{
    // O_NOCTTY keeps the terminal from becoming the simulator's controlling terminal, and
    // O_CLOEXEC keeps the descriptor out of child processes.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    char name[128];
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        error = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    m_slavePath = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        error = "cannot open " + m_slavePath + ": " + std::strerror(errno);
        return false;
    }
    // Raw on both ends: no echo, no line editing, no CR/LF translation of frame bytes.
    for (int fd : { m_slave, m_master }) {
        termios settings{};
        if (::tcgetattr(fd, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::tcsetattr(fd, TCSANOW, &settings);
        }
    }
    return true;
}

// Each direction keeps the time its line is free again. A transfer starts at that time or now,
// whichever is later, and lasts size / bytesPerSecond seconds times GetTimeScale(). At 960 bytes/s
// and a scale of 1, 96 bytes end 0.1 s later and the caller sleeps until then, so back-to-back
// calls queue up instead of overlapping.
void PseudoTerminal::Pace(Clock::time_point& lineFree, std::size_t size)
{
    // 0 bytes per second means the line is not paced at all.
    if (m_bytesPerSecond == 0)
        return;
    const double seconds = static_cast<double>(size) / m_bytesPerSecond * GetTimeScale();
    const auto now = Clock::now();
    lineFree = std::max(lineFree, now)
        + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::this_thread::sleep_until(lineFree);
}

long PseudoTerminal::Read(BYTE* buffer, std::size_t size, int realMs)
{
    pollfd entry{ m_master, POLLIN, 0 };
    const int ready = ::poll(&entry, 1, realMs);
    // A signal interrupting poll counts as no input, so the caller's loop can look at the stop
    // flag.
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    if (ready == 0)
        return 0;
    const ssize_t got = ::read(m_master, buffer, size);
    if (got < 0)
        return (errno == EINTR || errno == EAGAIN || errno == EIO) ? 0 : -1;
    // Bytes are paced after they are read, so the loader gets them no sooner than the line rate
    // would deliver them.
    Pace(m_receiveFree, static_cast<std::size_t>(got));
    return got;
}

void PseudoTerminal::Answer(const BYTE* bytes, std::size_t size)
{
    // The answer is held until the send line is free and its bytes would have crossed it, and only
    // then written.
    Pace(m_sendFree, size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(m_master, bytes + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that fails for any reason other than EINTR, or that writes nothing, ends the
        // answer, and the remaining bytes are not sent.
        if (put <= 0)
            return;
        done += static_cast<std::size_t>(put);
    }
}

void PseudoTerminal::Wait(DWORD platformMs)
{
    // Platform milliseconds are turned into real time by ScaledMilliseconds. The loop sleeps at
    // most 10 ms at a time, so a set stop flag ends the wait within about that long.
    const auto end = Clock::now() + std::chrono::milliseconds(ScaledMilliseconds(platformMs));
    while (!m_stop.load() && Clock::now() < end)
        std::this_thread::sleep_for(
            std::min<Clock::duration>(std::chrono::milliseconds(10), end - Clock::now()));
}

// TCIFLUSH on the master discards what the PC wrote to the slave that the simulator has not read
// yet.
void PseudoTerminal::DropPendingInput()
{
    ::tcflush(m_master, TCIFLUSH);
}
