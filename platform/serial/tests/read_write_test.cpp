// Reads with the Windows time-outs, measured against the platform time scale, and writes, on a
// real pseudo-terminal with the test playing the device.
#include "pty_pair.h"

#include <platform/base.h>
#include <platform/serial.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Real elapsed milliseconds on steady_clock, used to compare real time against the scaled
// time-outs.
double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each test gets a fresh pty and the port opened on its slave; the time scale read in SetUp is
// restored in TearDown so a test that changes it does not affect the next.
class PortIo : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scale = GetTimeScale();
        ASSERT_TRUE(pty.ok());
        port = OpenPort(pty.slavePath());
        ASSERT_NE(port, INVALID_HANDLE_VALUE) << ErrorText(GetLastError());
    }

    void TearDown() override
    {
        if (port != INVALID_HANDLE_VALUE)
            CloseHandle(port);
        SetTimeScale(m_scale);
    }

    void UseTimeouts(
        DWORD interval, DWORD multiplier, DWORD constant, DWORD writeMultiplier = 0, DWORD writeConstant = 0)
    {
        // Field order is ReadIntervalTimeout, ReadTotalTimeoutMultiplier,
        // ReadTotalTimeoutConstant, then the two write fields, all in platform milliseconds.
        COMMTIMEOUTS t{ interval, multiplier, constant, writeMultiplier, writeConstant };
        ASSERT_TRUE(SetCommTimeouts(port, &t));
    }

    // Reads up to size bytes; returns them, with the call's result in ok.
    std::string Read(DWORD size, BOOL& ok)
    {
        // Sized for the request, then shrunk to the count read, so the result compares directly
        // with the expected bytes.
        std::string buffer(size, '\0');
        DWORD got = 0;
        ok = ReadFile(port, buffer.data(), size, &got, nullptr);
        buffer.resize(got);
        return buffer;
    }

    PtyPair pty;
    HANDLE port = INVALID_HANDLE_VALUE;

private:
    double m_scale = 1.0;
};

TEST_F(PortIo, IntervalMaxReturnsAtOnceWithWhatHasArrived)
{
    // An interval of MAXDWORD with zero total parts means return at once with whatever is queued.
    UseTimeouts(MAXDWORD, 0, 0);
    BOOL ok = FALSE;
    const auto start = Clock::now();
    EXPECT_EQ(Read(8, ok), "");
    EXPECT_TRUE(ok);
    EXPECT_LT(MsSince(start), 50.0);

    pty.Send("\x05\x06");
    // Waiting until both bytes are queued keeps the immediate read from racing the pty.
    ASSERT_EQ(WaitForQueued(port, 2, 2s), 2u);
    EXPECT_EQ(Read(8, ok), "\x05\x06");
    EXPECT_TRUE(ok);
}

TEST_F(PortIo, FirstByteModeTimesOutOnThePlatformClock)
{
    SetTimeScale(0.01);
    // Interval and multiplier both MAXDWORD: return as soon as any byte is there, else after the
    // constant, 2000 × 0.01 = 20 real ms.
    UseTimeouts(MAXDWORD, MAXDWORD, 2000);
    BOOL ok = FALSE;
    const auto start = Clock::now();
    EXPECT_EQ(Read(1, ok), "");
    const double took = MsSince(start);
    EXPECT_TRUE(ok) << "a time-out is not an error";
    // 19 rather than 20 allows for clock granularity.
    EXPECT_GE(took, 19.0);
    EXPECT_LT(took, 1000.0);
}

TEST_F(PortIo, FirstByteModeReturnsAsSoonAsAByteArrives)
{
    SetTimeScale(0.01);
    UseTimeouts(MAXDWORD, MAXDWORD, 500000); // 5 s of real time at this scale
    std::thread device([this] {
        std::this_thread::sleep_for(30ms);
        pty.Send("\xAA");
    });
    BOOL ok = FALSE;
    const auto start = Clock::now();
    const std::string got = Read(3, ok);
    const double took = MsSince(start);
    device.join();
    EXPECT_TRUE(ok);
    // One byte comes back although three were asked: this mode does not wait for the rest.
    EXPECT_EQ(got, "\xAA");
    EXPECT_LT(took, 1000.0);
}

TEST_F(PortIo, TwoBytesThatArrivedTogetherAreReadTogether)
{
    UseTimeouts(MAXDWORD, MAXDWORD, 5000);
    pty.Send("\x05\x05");
    ASSERT_EQ(WaitForQueued(port, 2, 2s), 2u);
    BOOL ok = FALSE;
    // A large request still returns at once with the two queued bytes instead of waiting to fill
    // 8192.
    EXPECT_EQ(Read(8192, ok), "\x05\x05");
    EXPECT_TRUE(ok);
}

TEST_F(PortIo, AllZeroTimeoutsWaitForEveryRequestedByte)
{
    // All zero means no time-out: ReadFile blocks until every requested byte has come, across
    // separate sends.
    UseTimeouts(0, 0, 0);
    std::thread device([this] {
        pty.Send("A");
        std::this_thread::sleep_for(30ms);
        pty.Send("BC");
        pty.Send("D"); // more than asked: stays for the next read
    });
    BOOL ok = FALSE;
    EXPECT_EQ(Read(3, ok), "ABC");
    EXPECT_TRUE(ok);
    device.join();
    EXPECT_EQ(Read(1, ok), "D");
}

TEST_F(PortIo, TotalTimeoutEndsAPartialRead)
{
    SetTimeScale(0.1);
    // Total limit is multiplier × requested + constant = 20 × 6 + 200 = 320 platform ms, 32 real
    // ms at scale 0.1; the two queued bytes do not end the read early.
    UseTimeouts(0, 20, 200); // 6 bytes: 320 ms platform, 32 ms real
    pty.Send("xy");
    ASSERT_EQ(WaitForQueued(port, 2, 2s), 2u);
    BOOL ok = FALSE;
    const auto start = Clock::now();
    EXPECT_EQ(Read(6, ok), "xy");
    const double took = MsSince(start);
    EXPECT_TRUE(ok);
    EXPECT_GE(took, 31.0);
    EXPECT_LT(took, 1000.0);
}

TEST_F(PortIo, IntervalTimeoutEndsAReadWhenTheLineGoesQuiet)
{
    SetTimeScale(0.1);
    // After the last byte, 300 × 0.1 = 30 real ms of silence ends the read, short of the 100 bytes
    // asked.
    UseTimeouts(300, 0, 0); // 30 ms real between bytes, no total limit
    pty.Send("abc");
    BOOL ok = FALSE;
    const auto start = Clock::now();
    EXPECT_EQ(Read(100, ok), "abc");
    const double took = MsSince(start);
    EXPECT_TRUE(ok);
    EXPECT_GE(took, 29.0);
    EXPECT_LT(took, 1000.0);
}

TEST_F(PortIo, BytesWaitingCountsWhatArrived)
{
    COMSTAT status{};
    // Starting at 99 shows that ClearCommError writes the error mask rather than leaving it.
    DWORD errors = 99;
    ASSERT_TRUE(ClearCommError(port, &errors, &status));
    EXPECT_EQ(status.cbInQue, 0u);
    EXPECT_EQ(errors, 0u);

    pty.Send(std::string(300, 'z'));
    EXPECT_EQ(WaitForQueued(port, 300, 2s), 300u);
    UseTimeouts(MAXDWORD, 0, 0);
    BOOL ok = FALSE;
    EXPECT_EQ(Read(100, ok).size(), 100u);
    ASSERT_TRUE(ClearCommError(port, &errors, &status));
    // The read took 100 of the 300 queued, so 200 remain counted.
    EXPECT_EQ(status.cbInQue, 200u);
    EXPECT_TRUE(ClearCommError(port, nullptr, nullptr)) << "both outputs are optional";
}

TEST_F(PortIo, PurgeDiscardsReceivedBytes)
{
    pty.Send("stale");
    ASSERT_EQ(WaitForQueued(port, 5, 2s), 5u);
    ASSERT_TRUE(PurgeComm(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR));
    // A zero wait checks the queue once, which the purge must have emptied.
    EXPECT_EQ(WaitForQueued(port, 1, 0ms), 0u);

    UseTimeouts(MAXDWORD, 0, 0);
    BOOL ok = FALSE;
    EXPECT_EQ(Read(8, ok), "");
    pty.Send("\x55");
    ASSERT_EQ(WaitForQueued(port, 1, 2s), 1u);
    EXPECT_EQ(Read(8, ok), "\x55") << "bytes after the purge are kept";

    // Clearing the last error first shows that PurgeComm set it.
    SetLastError(0);
    // A bit outside the four PURGE_ flags is refused.
    EXPECT_FALSE(PurgeComm(port, 0x100));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(PortIo, WaitCommInputTimesOutOrWakesOnInput)
{
    SetTimeScale(0.01);
    auto start = Clock::now();
    // The wait is scaled too: 3000 × 0.01 = 30 real ms.
    EXPECT_FALSE(WaitCommInput(port, 3000));
    double took = MsSince(start);
    EXPECT_GE(took, 29.0);
    EXPECT_LT(took, 1000.0);

    std::thread device([this] {
        std::this_thread::sleep_for(20ms);
        pty.Send("!");
    });
    start = Clock::now();
    EXPECT_TRUE(WaitCommInput(port, 500000));
    took = MsSince(start);
    device.join();
    EXPECT_LT(took, 1000.0);
    // Waiting does not consume input, so the byte is still queued.
    EXPECT_TRUE(WaitCommInput(port, 0)) << "the byte is still waiting";
}

TEST_F(PortIo, LargeWritesArriveWholeAndInOrder)
{
    std::string frame(100000, '\0');
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>(i * 7 + i / 256);
    std::string received;
    // The reader drains the master while WriteFile runs, so the write can go beyond what the pty
    // buffers.
    std::thread device([&] { received = pty.Receive(frame.size(), 10s); });
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(port, frame.data(), static_cast<DWORD>(frame.size()), &written, nullptr));
    EXPECT_EQ(written, frame.size());
    device.join();
    // Compared with == so a mismatch prints sizes, not 100000 bytes.
    EXPECT_TRUE(received == frame) << "received " << received.size() << " of " << frame.size() << " bytes";
}

TEST_F(PortIo, AWriteThatCannotFinishInTimeFails)
{
    SetTimeScale(0.01);
    // Write limit 2000 × 0.01 = 20 real ms; 1 << 20 bytes cannot all be written with no reader.
    UseTimeouts(0, 0, 0, 0, 2000); // nobody reads the other end
    const std::string data(1 << 20, 'w');
    DWORD written = 0;
    const auto start = Clock::now();
    EXPECT_FALSE(WriteFile(port, data.data(), static_cast<DWORD>(data.size()), &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_LT(written, data.size());
    EXPECT_LT(MsSince(start), 2000.0);
}

TEST_F(PortIo, TheOtherEndGoingAwayIsAnErrorNotAHang)
{
    UseTimeouts(0, 0, 0);
    std::thread device([this] {
        pty.Send("ok");
        std::this_thread::sleep_for(30ms);
        pty.CloseMaster();
    });
    // Starting TRUE means the final check passes only if a read reported failure.
    BOOL ok = TRUE;
    const std::string first = Read(10, ok);
    // The bytes that came before the hang-up are handed over, then the hang-up is reported.
    std::string all = first;
    // The hang-up may end the first read or come on a second call after "ok"; both orders pass.
    if (ok)
        all += Read(10, ok);
    device.join();
    EXPECT_EQ(all, "ok");
    EXPECT_FALSE(ok);
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
}

} // namespace
