// Prints how long a one-byte acknowledgement takes to come back through a port, and how fast
// full frames pass, on a pseudo-terminal with an echoing device on the other end.
#include "pty_pair.h"

#include <platform/base.h>
#include <platform/serial.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Sorts the copy it was given and picks index floor(p * (size - 1)): for 2000 values, 0.5 gives
// index 999, 0.99 gives 1979 and 1.0 gives the maximum. An empty vector must not reach here; main
// returns before then.
double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

} // namespace

int main()
{
    PtyPair pty;
    HANDLE port = pty.ok() ? OpenPort(pty.slavePath()) : INVALID_HANDLE_VALUE;
    if (port == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open a pseudo-terminal port: %s\n", ErrorText(GetLastError()).c_str());
        return 1;
    }
    // Interval and multiplier both MAXDWORD with a constant of 5000 is the Windows rule for a read
    // that returns as soon as a byte arrives, waiting up to 5000 ms for the first one.
    const COMMTIMEOUTS firstByte{ MAXDWORD, MAXDWORD, 5000, MAXDWORD, 0 };
    SetCommTimeouts(port, &firstByte);

    constexpr int kRounds = 2000;
    // The device sends one 0x05 byte for each byte it gets, and stops if 5 s pass without one.
    std::thread device([&] {
        for (int i = 0; i < kRounds; ++i) {
            if (pty.Receive(1, std::chrono::seconds(5)).size() != 1)
                return;
            pty.Send("\x05");
        }
    });
    std::vector<double> micros;
    micros.reserve(kRounds);
    // Each round times a write of 0x01 until its answer is read; a failed read ends the loop, so
    // micros can hold fewer than kRounds samples.
    for (int i = 0; i < kRounds; ++i) {
        const auto start = Clock::now();
        DWORD n = 0;
        char ack = 0;
        WriteFile(port, "\x01", 1, &n, nullptr);
        if (!ReadFile(port, &ack, 1, &n, nullptr) || n != 1)
            break;
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    device.join();
    if (micros.empty())
        return 1;
    std::printf("one-byte round trip over a pty (%zu rounds): median %.1f us, 99%% %.1f us, max %.1f us\n",
        micros.size(), Percentile(micros, 0.5), Percentile(micros, 0.99), Percentile(micros, 1.0));

    constexpr int kFrames = 500;
    const std::string frame(8204, 'f');
    // The sink reads all 500 × 8204 = 4,102,000 bytes or gives up after 30 s; the time stops when
    // it returns, so it counts delivery, not only the writes.
    std::thread sink([&] { pty.Receive(frame.size() * kFrames, std::chrono::seconds(30)); });
    const auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
        DWORD n = 0;
        WriteFile(port, frame.data(), static_cast<DWORD>(frame.size()), &n, nullptr);
    }
    sink.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("8204-byte frames written: %d in %.3f s, %.1f MB/s\n", kFrames, seconds,
        static_cast<double>(frame.size()) * kFrames / seconds / 1e6);
    CloseHandle(port);
    return 0;
}
