// The Windows time-out rules and DCB checks as pure functions.
#include "comm_state.h"

#include <gtest/gtest.h>

using namespace serial_detail;

namespace {

// One row holds the COMMTIMEOUTS and byte count given to PlanRead and the plan expected back; an
// empty total or interval expects the plan to set no limit of that kind.
struct PlanCase {
    const char* what;
    COMMTIMEOUTS timeouts;
    DWORD bytes;
    bool atOnce;
    bool onFirstByte;
    std::optional<std::uint64_t> total;
    std::optional<DWORD> interval;
};

TEST(ReadPlan, FollowsTheWindowsTimeoutRules)
{
    // COMMTIMEOUTS is interval, read multiplier, read constant, write multiplier, write constant.
    // Traced rows: 10 × 5 bytes + 100 gives 150 ms; 1 × 3 + 7 gives a 10 ms total beside the 40 ms
    // interval; MAXDWORD × 4 + 1 fits only because the total is 64-bit.
    const PlanCase cases[] = {
        { "interval MAXDWORD alone: what has arrived", { MAXDWORD, 0, 0, 0, 0 }, 10, true, false, {}, {} },
        { "first byte or the constant", { MAXDWORD, MAXDWORD, 5000, 0, 0 }, 3, false, true, 5000, {} },
        { "first byte mode with constant 0 never waits", { MAXDWORD, MAXDWORD, 0, 0, 0 }, 3, true, false, {},
            {} },
        { "all zero blocks for all bytes", { 0, 0, 0, 0, 0 }, 8, false, false, {}, {} },
        { "multiplier per byte plus constant", { 0, 10, 100, 0, 0 }, 5, false, false, 150, {} },
        { "constant alone", { 0, 0, 250, 0, 0 }, 5, false, false, 250, {} },
        { "interval alone", { 40, 0, 0, 0, 0 }, 5, false, false, {}, 40 },
        { "interval with total", { 40, 1, 7, 0, 0 }, 3, false, false, 10, 40 },
        { "huge multiplier does not wrap", { 0, MAXDWORD, 1, 0, 0 }, 4, false, false, 4ull * MAXDWORD + 1,
            {} },
    };
    for (const auto& c : cases) {
        const ReadPlan plan = PlanRead(c.timeouts, c.bytes);
        EXPECT_EQ(plan.returnAtOnce, c.atOnce) << c.what;
        EXPECT_EQ(plan.returnOnFirstByte, c.onFirstByte) << c.what;
        EXPECT_EQ(plan.totalMs, c.total) << c.what;
        EXPECT_EQ(plan.intervalMs, c.interval) << c.what;
    }
}

TEST(WriteLimit, ZeroMeansNoLimitAndLargeProductsDoNotWrap)
{
    // All-zero write time-outs mean no limit, not zero milliseconds. 2 × 100 + 30 gives 230, and
    // 8204 × MAXDWORD needs 64 bits.
    EXPECT_EQ(WriteLimit({ 0, 0, 0, 0, 0 }, 100), std::nullopt);
    EXPECT_EQ(WriteLimit({ 0, 0, 0, 2, 30 }, 100), 230u);
    EXPECT_EQ(WriteLimit({ 0, 0, 0, MAXDWORD, 0 }, 8204), 8204ull * MAXDWORD);
}

// This is the baseline line for LineFromDcb: 57600 baud, 8 bits, no parity, one stop bit, binary.
// Value-initialization leaves every handshake off and XonChar equal to XoffChar.
DCB Download57600()
{
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = CBR_57600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = 1;
    return dcb;
}

TEST(LineFromDcb, AcceptsTheProgramsLineAndRefusesWhatTheDeviceCannotDo)
{
    LineSettings line;
    // ASSERT is used because the refusals below mean something only if the untouched baseline is
    // accepted.
    ASSERT_EQ(LineFromDcb(Download57600(), line), ERROR_SUCCESS);
    EXPECT_EQ(line.baud, 57600u);
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.parity, ParityMode::None);
    EXPECT_FALSE(line.twoStopBits || line.ctsFlow || line.xonInput || line.xonOutput || line.checkParity);

    struct Bad {
        const char* what;
        void (*change)(DCB&);
    };
    const Bad cases[] = {
        { "rate without a speed", [](DCB& d) { d.BaudRate = 12345; } },
        { "nine data bits", [](DCB& d) { d.ByteSize = 9; } },
        { "four data bits", [](DCB& d) { d.ByteSize = 4; } },
        { "mark parity", [](DCB& d) { d.Parity = 3; } },
        { "one and a half stop bits", [](DCB& d) { d.StopBits = 1; } },
        { "DSR handshake", [](DCB& d) { d.fOutxDsrFlow = 1; } },
        { "DTR handshake", [](DCB& d) { d.fDtrControl = DTR_CONTROL_HANDSHAKE; } },
        { "XON equal to XOFF with XON/XOFF on", [](DCB& d) { d.fOutX = 1; } },
    };
    // Each case changes one field of a fresh baseline. The XON/XOFF case is refused because fOutX
    // turns on a handshake whose two characters are still equal.
    for (const auto& c : cases) {
        DCB dcb = Download57600();
        c.change(dcb);
        EXPECT_EQ(LineFromDcb(dcb, line), ERROR_INVALID_PARAMETER) << c.what;
    }
}

TEST(LineFromDcb, ParityCheckOnlyWithAParity)
{
    // The image loader keeps the driver's parity-check flag while choosing no parity.
    DCB dcb = Download57600();
    // With fParity set but no parity, the check is dropped rather than refused; it holds once a
    // parity is chosen.
    dcb.fParity = 1;
    LineSettings line;
    ASSERT_EQ(LineFromDcb(dcb, line), ERROR_SUCCESS);
    EXPECT_FALSE(line.checkParity);
    dcb.Parity = EVENPARITY;
    ASSERT_EQ(LineFromDcb(dcb, line), ERROR_SUCCESS);
    EXPECT_TRUE(line.checkParity);
    EXPECT_EQ(line.parity, ParityMode::Even);
}

} // namespace

namespace {

TEST(DcbFromLine, EverySizeParityAndStopSurvivesTheRoundTrip)
{
    // 4 sizes × 3 parities × 2 stop settings give 24 round trips through LineFromDcb and
    // DcbFromLine.
    for (BYTE size : { 5, 6, 7, 8 }) {
        for (BYTE parity : { NOPARITY, ODDPARITY, EVENPARITY }) {
            for (BYTE stop : { ONESTOPBIT, TWOSTOPBITS }) {
                DCB in = Download57600();
                in.ByteSize = size;
                in.Parity = parity;
                in.StopBits = stop;
                // Distinct XON and XOFF characters are needed, because equal ones with fOutX on
                // are refused.
                in.fOutX = 1;
                in.XonChar = 0x11;
                in.XoffChar = 0x13;
                LineSettings line;
                ASSERT_EQ(LineFromDcb(in, line), ERROR_SUCCESS);
                // out starts zeroed, so each field checked below must come from DcbFromLine, the
                // baseline rate included.
                DCB out{};
                DcbFromLine(line, out);
                EXPECT_EQ(out.ByteSize, size);
                EXPECT_EQ(out.Parity, parity);
                EXPECT_EQ(out.StopBits, stop);
                EXPECT_EQ(out.fOutX, 1u);
                EXPECT_EQ(out.XoffChar, 0x13);
                EXPECT_EQ(out.BaudRate, CBR_57600);
            }
        }
    }
}

} // namespace
