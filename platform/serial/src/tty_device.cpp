// termios and ioctl for serial devices. Kept apart so that the system headers' macros do not
// meet the Windows-style names of the rest of the serial area.
#include "tty_device.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace serial_detail {
namespace {

// One row of the table that maps a rate in bits per second to its termios speed constant.
struct BaudEntry {
    std::uint32_t rate;
    speed_t speed;
};

// The table is searched both ways: a rate missing here is refused, and a device speed missing here
// reads back as baud 0.
constexpr BaudEntry kBauds[] = {
    { 50, B50 },
    { 75, B75 },
    { 110, B110 },
    { 134, B134 },
    { 150, B150 },
    { 200, B200 },
    { 300, B300 },
    { 600, B600 },
    { 1200, B1200 },
    { 1800, B1800 },
    { 2400, B2400 },
    { 4800, B4800 },
    { 9600, B9600 },
    { 19200, B19200 },
    { 38400, B38400 },
    { 57600, B57600 },
    { 115200, B115200 },
    { 230400, B230400 },
    { 460800, B460800 },
    { 500000, B500000 },
    { 576000, B576000 },
    { 921600, B921600 },
    { 1000000, B1000000 },
};

bool SpeedOf(std::uint32_t rate, speed_t& speed)
{
    for (const auto& entry : kBauds) {
        if (entry.rate == rate) {
            speed = entry.speed;
            return true;
        }
    }
    return false;
}

// Returns 0 for a speed not in the table, and ReadLine passes that 0 on as the baud.
std::uint32_t RateOf(speed_t speed)
{
    for (const auto& entry : kBauds) {
        if (entry.speed == speed)
            return entry.rate;
    }
    return 0;
}

// Turns a 0 or -1 return into 0 or errno; it has to run straight after the call, before errno can
// change.
int Errno(int result)
{
    return result == 0 ? 0 : errno;
}

// Pseudo-terminals and some adapters have no modem lines or serial info; that is not a fault.
bool NotSupportedByDevice(int error)
{
    // Callers count these as success, so on a pseudo-terminal the modem-line, queue and error
    // calls succeed with zero results.
    return error == ENOTTY || error == EINVAL;
}

} // namespace

bool IsSupportedBaud(std::uint32_t baud)
{
    speed_t speed;
    return SpeedOf(baud, speed);
}

// Returns the descriptor with error 0, or -1 with errno in error; each failure after open closes
// the descriptor again.
int OpenTtyDevice(const std::string& path, bool read, bool write, int& error)
{
    const int access = read && write ? O_RDWR : (write ? O_WRONLY : O_RDONLY);
    // O_NONBLOCK keeps open from waiting on the modem lines and keeps reads from blocking, so all
    // waiting is left to poll.
    const int fd = ::open(path.c_str(), access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    termios settings{};
    // tcgetattr fails with ENOTTY on anything that is not a terminal, so a plain file path is
    // refused here.
    if (::tcgetattr(fd, &settings) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    // TIOCEXCL does not hold against root, the advisory lock does; either refuses a second user.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A lock already held is reported as EBUSY rather than EWOULDBLOCK.
        error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return -1;
    }
    ::ioctl(fd, TIOCEXCL);

    ::cfmakeraw(&settings);
    // CLOCAL makes the line ignore carrier detect, and CREAD turns the receiver on.
    settings.c_cflag |= CREAD | CLOCAL;
    // With VMIN and VTIME at 0, a read hands back whatever is queued at once, even nothing.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &settings) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }

    // One-byte acknowledgements must not sit in the driver for a scheduling tick.
    serial_struct info{};
    // Devices without serial info still open, and a refused TIOCSSERIAL is ignored as well.
    if (::ioctl(fd, TIOCGSERIAL, &info) == 0) {
        info.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd, TIOCSSERIAL, &info);
    }
    error = 0;
    return fd;
}

void CloseTtyDevice(int fd)
{
    // A negative descriptor is ignored; the advisory lock is released by close.
    if (fd < 0)
        return;
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

int ReadLine(int fd, LineSettings& line)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return errno;
    line.baud = RateOf(::cfgetospeed(&t));
    switch (t.c_cflag & CSIZE) {
    case CS5:
        line.dataBits = 5;
        break;
    case CS6:
        line.dataBits = 6;
        break;
    case CS7:
        line.dataBits = 7;
        break;
    // Any other CSIZE value reads as 8, CS8 included.
    default:
        line.dataBits = 8;
        break;
    }
    if ((t.c_cflag & PARENB) == 0)
        line.parity = ParityMode::None;
    else
        line.parity = (t.c_cflag & PARODD) != 0 ? ParityMode::Odd : ParityMode::Even;
    line.twoStopBits = (t.c_cflag & CSTOPB) != 0;
    line.checkParity = (t.c_iflag & INPCK) != 0;
    line.ctsFlow = (t.c_cflag & CRTSCTS) != 0;
    line.xonOutput = (t.c_iflag & IXON) != 0;
    line.xonInput = (t.c_iflag & IXOFF) != 0;
    line.xonChar = static_cast<char>(t.c_cc[VSTART]);
    line.xoffChar = static_cast<char>(t.c_cc[VSTOP]);
    return 0;
}

// Starts from the current settings made raw and clears each managed bit before setting it, so
// nothing from an earlier call survives; a bad baud or data size returns EINVAL before tcsetattr.
int ApplyLine(int fd, const LineSettings& line)
{
    speed_t speed;
    if (!SpeedOf(line.baud, speed))
        return EINVAL;
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return errno;
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (line.dataBits) {
    case 5:
        t.c_cflag |= CS5;
        break;
    case 6:
        t.c_cflag |= CS6;
        break;
    case 7:
        t.c_cflag |= CS7;
        break;
    case 8:
        t.c_cflag |= CS8;
        break;
    default:
        return EINVAL;
    }
    if (line.parity != ParityMode::None)
        t.c_cflag |= PARENB | (line.parity == ParityMode::Odd ? PARODD : 0);
    if (line.twoStopBits)
        t.c_cflag |= CSTOPB;
    if (line.ctsFlow)
        t.c_cflag |= CRTSCTS;
    // IXANY is always cleared, so stopped output resumes only on the start character.
    t.c_iflag &= ~static_cast<tcflag_t>(INPCK | IXON | IXOFF | IXANY);
    if (line.checkParity)
        t.c_iflag |= INPCK;
    if (line.xonOutput)
        t.c_iflag |= IXON;
    if (line.xonInput)
        t.c_iflag |= IXOFF;
    t.c_cc[VSTART] = static_cast<cc_t>(line.xonChar);
    t.c_cc[VSTOP] = static_cast<cc_t>(line.xoffChar);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return Errno(::tcsetattr(fd, TCSANOW, &t));
}

int SetModemLine(int fd, ModemLine which, bool on)
{
    int bits = which == ModemLine::Dtr ? TIOCM_DTR : TIOCM_RTS;
    if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0)
        return 0;
    const int error = errno;
    return NotSupportedByDevice(error) ? 0 : error;
}

int FlushQueues(int fd, bool input, bool output)
{
    if (!input && !output)
        return 0;
    // Input means bytes received but not yet read; output means bytes written but not yet sent.
    const int selector = input && output ? TCIOFLUSH : (input ? TCIFLUSH : TCOFLUSH);
    return Errno(::tcflush(fd, selector));
}

int DrainOutput(int fd)
{
    // Blocks until every queued output byte has been sent; no time-out applies.
    return Errno(::tcdrain(fd));
}

int InputWaiting(int fd, std::uint32_t& count)
{
    int n = 0;
    if (::ioctl(fd, TIOCINQ, &n) != 0)
        return errno;
    // A negative count is clamped to 0, and unlike in OutputWaiting every ioctl failure is
    // returned.
    count = n > 0 ? static_cast<std::uint32_t>(n) : 0;
    return 0;
}

int OutputWaiting(int fd, std::uint32_t& count)
{
    int n = 0;
    if (::ioctl(fd, TIOCOUTQ, &n) != 0) {
        const int error = errno;
        // count is 0 on any failure, so unsupported devices look empty.
        count = 0;
        return NotSupportedByDevice(error) ? 0 : error;
    }
    count = n > 0 ? static_cast<std::uint32_t>(n) : 0;
    return 0;
}

int ReadLineErrors(int fd, LineErrorCounts& counts)
{
    serial_icounter_struct c{};
    if (::ioctl(fd, TIOCGICOUNT, &c) != 0) {
        const int error = errno;
        // On failure the counts are zeroed; on success each kernel counter is narrowed to 32 bits.
        counts = {};
        return NotSupportedByDevice(error) ? 0 : error;
    }
    counts.frame = static_cast<std::uint32_t>(c.frame);
    counts.overrun = static_cast<std::uint32_t>(c.overrun);
    counts.parity = static_cast<std::uint32_t>(c.parity);
    counts.brk = static_cast<std::uint32_t>(c.brk);
    counts.bufferOverrun = static_cast<std::uint32_t>(c.buf_overrun);
    return 0;
}

} // namespace serial_detail
