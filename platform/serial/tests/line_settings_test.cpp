// Line settings, modem lines and recorded settings on a pseudo-terminal.
#include "pty_pair.h"

#include <platform/base.h>
#include <platform/serial.h>

#include <gtest/gtest.h>

namespace {

// Each test gets its own pseudo-terminal pair and a port opened on its slave side. An ASSERT that
// fails in SetUp ends the test before its body runs.
class LineSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        port = OpenPort(pty.slavePath());
        ASSERT_NE(port, INVALID_HANDLE_VALUE) << ErrorText(GetLastError());
    }
    void TearDown() override
    {
        // A failed SetUp can leave port invalid, so only an opened port is closed.
        if (port != INVALID_HANDLE_VALUE)
            CloseHandle(port);
    }

    PtyPair pty;
    HANDLE port = INVALID_HANDLE_VALUE;
};

TEST_F(LineSettings, StateWrittenIsStateReadBack)
{
    struct Row {
        DWORD baud;
        BYTE size;
        BYTE parity;
        BYTE stop;
    };
    // A pseudo-terminal always carries 8 bits without parity, so only those rows can come back
    // from the device unchanged; the other sizes and parities are checked without a device.
    const Row rows[] = {
        { CBR_115200, 8, NOPARITY, ONESTOPBIT },
        { CBR_57600, 8, NOPARITY, ONESTOPBIT },
        { CBR_9600, 8, NOPARITY, TWOSTOPBITS },
        { CBR_38400, 8, NOPARITY, ONESTOPBIT },
    };
    for (const auto& r : rows) {
        // Starting from GetCommState keeps every field the row does not set as the port reported
        // it.
        DCB dcb{};
        ASSERT_TRUE(GetCommState(port, &dcb));
        dcb.BaudRate = r.baud;
        dcb.ByteSize = r.size;
        dcb.Parity = r.parity;
        dcb.StopBits = r.stop;
        dcb.fDtrControl = DTR_CONTROL_DISABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        ASSERT_TRUE(SetCommState(port, &dcb)) << r.baud << ": " << ErrorText(GetLastError());
        DCB back{};
        ASSERT_TRUE(GetCommState(port, &back));
        // back starts zeroed, so the length and the DTR and RTS control modes must be filled in by
        // GetCommState, not left over from the write.
        EXPECT_EQ(back.DCBlength, sizeof(DCB));
        EXPECT_EQ(back.BaudRate, r.baud);
        EXPECT_EQ(back.ByteSize, r.size);
        EXPECT_EQ(back.Parity, r.parity);
        EXPECT_EQ(back.StopBits, r.stop);
        EXPECT_EQ(back.fBinary, 1u);
        EXPECT_EQ(back.fDtrControl, DTR_CONTROL_DISABLE);
        EXPECT_EQ(back.fRtsControl, RTS_CONTROL_ENABLE);
    }
}

TEST_F(LineSettings, ARefusedStateLeavesTheLineAsItWas)
{
    DCB dcb{};
    ASSERT_TRUE(GetCommState(port, &dcb));
    dcb.BaudRate = CBR_115200;
    ASSERT_TRUE(SetCommState(port, &dcb));
    // 12345 is a rate with no termios speed, so SetCommState must refuse it. Clearing the last
    // error first shows that the code comes from this call.
    dcb.BaudRate = 12345;
    SetLastError(0);
    EXPECT_FALSE(SetCommState(port, &dcb));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    DCB back{};
    ASSERT_TRUE(GetCommState(port, &back));
    // The refused call must leave the line alone, so the 115200 set before stays; a null DCB is
    // refused as well.
    EXPECT_EQ(back.BaudRate, CBR_115200);
    EXPECT_FALSE(SetCommState(port, nullptr));
}

TEST_F(LineSettings, ModemLineCallsAreHarmlessOnAPseudoTerminal)
{
    for (DWORD function : { SETDTR, CLRDTR, SETRTS, CLRRTS })
        EXPECT_TRUE(EscapeCommFunction(port, function)) << function << ": " << ErrorText(GetLastError());
    SetLastError(0);
    // 99 is none of the four function codes, and it is refused rather than ignored.
    EXPECT_FALSE(EscapeCommFunction(port, 99));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(LineSettings, QueueSizesMaskAndTimeoutsAreKept)
{
    EXPECT_TRUE(SetupComm(port, 1024, 1024));
    DWORD mask = 0;
    ASSERT_TRUE(GetCommMask(port, &mask));
    EXPECT_EQ(mask, 0u);
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
    ASSERT_TRUE(GetCommMask(port, &mask));
    EXPECT_EQ(mask, EV_RXCHAR);

    COMMTIMEOUTS t{};
    ASSERT_TRUE(GetCommTimeouts(port, &t));
    EXPECT_EQ(t.ReadIntervalTimeout, 0u) << "a new port blocks until every byte has come";
    // Read interval and multiplier at MAXDWORD with a 15000 ms constant is the mode that returns
    // on the first byte or after the constant. The write side has multiplier MAXDWORD and constant
    // 0.
    const COMMTIMEOUTS set{ MAXDWORD, MAXDWORD, 15000, MAXDWORD, 0 };
    ASSERT_TRUE(SetCommTimeouts(port, &set));
    ASSERT_TRUE(GetCommTimeouts(port, &t));
    EXPECT_EQ(t.ReadIntervalTimeout, MAXDWORD);
    EXPECT_EQ(t.ReadTotalTimeoutMultiplier, MAXDWORD);
    EXPECT_EQ(t.ReadTotalTimeoutConstant, 15000u);
    EXPECT_EQ(t.WriteTotalTimeoutMultiplier, MAXDWORD);
    EXPECT_EQ(t.WriteTotalTimeoutConstant, 0u);
}

TEST_F(LineSettings, FlushReturnsOnceTheOtherEndHasTheBytes)
{
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(port, "abc", 3, &written, nullptr));
    // FlushFileBuffers returns only after the queued output has gone, so the master side can read
    // all three bytes within the two seconds.
    EXPECT_TRUE(FlushFileBuffers(port)) << ErrorText(GetLastError());
    EXPECT_EQ(pty.Receive(3, std::chrono::seconds(2)), "abc");
}

} // namespace
