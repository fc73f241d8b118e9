// The only place that talks termios and ioctl to a serial device. Everything here works on a
// plain file descriptor and returns 0 or an errno value; the Windows view is built on top.
#pragma once

#include <cstdint>
#include <string>

namespace serial_detail {

enum class ParityMode { None, Odd, Even };

// The line as the device sees it.
struct LineSettings {
    std::uint32_t baud = 9600;
    int dataBits = 8;
    ParityMode parity = ParityMode::None;
    bool twoStopBits = false;
    bool checkParity = false; // reject bytes with a parity error on input
    bool ctsFlow = false; // hardware handshake (RTS/CTS)
    bool xonOutput = false;
    bool xonInput = false;
    char xonChar = 0x11;
    char xoffChar = 0x13;
};

// Line error counters of the driver (frame, overrun, parity, break, buffer overrun).
struct LineErrorCounts {
    std::uint32_t frame = 0, overrun = 0, parity = 0, brk = 0, bufferOverrun = 0;
};

// True when the rate has a termios speed constant.
bool IsSupportedBaud(std::uint32_t baud);

// Opens the device non-blocking, without becoming its controlling terminal, for this process
// alone, with a raw line. Returns the descriptor, or -1 with the errno in error.
int OpenTtyDevice(const std::string& path, bool read, bool write, int& error);
void CloseTtyDevice(int fd);

int ReadLine(int fd, LineSettings& line);
int ApplyLine(int fd, const LineSettings& line);

enum class ModemLine { Dtr, Rts };
// Raises or drops a modem line. Devices without modem lines (pseudo-terminals) accept it.
int SetModemLine(int fd, ModemLine which, bool on);

int FlushQueues(int fd, bool input, bool output);
int DrainOutput(int fd);
int InputWaiting(int fd, std::uint32_t& count);
int OutputWaiting(int fd, std::uint32_t& count);
// Counters of the driver; devices without them report all zero.
int ReadLineErrors(int fd, LineErrorCounts& counts);

} // namespace serial_detail
