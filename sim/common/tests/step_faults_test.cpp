/*
 * Tests ParseStepFault against a fixed list of three step names, with texts it must read and texts
 * it must refuse. It also checks that StepFaults hands out a fault only at its exact step and
 * occurrence, and only once.
 */
#include <simcommon/StepFaults.h>

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr std::array<std::string_view, 3> kSteps{ "connect", "block", "flash" };

TEST(StepFaults, ReadsStepOccurrenceKindAndTime)
{
    struct Row {
        const char* text;
        const char* step;
        std::uint32_t occurrence;
        FaultKind kind;
        std::uint32_t ms;
    };
    // Without N the occurrence is 1, and without MS the time is 0. "connect:drop:4000" shows that
    // drop may carry a time, while "flash:drop" shows it need not.
    const Row rows[] = {
        { "connect:silence", "connect", 1, FaultKind::Silence, 0 },
        { "block:3:wrong", "block", 3, FaultKind::Wrong, 0 },
        { "block:2:double", "block", 2, FaultKind::Double, 0 },
        { "flash:drop", "flash", 1, FaultKind::Drop, 0 },
        { "connect:drop:4000", "connect", 1, FaultKind::Drop, 4000 },
        { "block:7:slow:2500", "block", 7, FaultKind::Slow, 2500 },
    };
    for (const Row& row : rows) {
        std::string error;
        const auto fault = ParseStepFault(row.text, kSteps, error);
        ASSERT_TRUE(fault) << row.text << ": " << error;
        EXPECT_EQ(fault->step, row.step) << row.text;
        EXPECT_EQ(fault->occurrence, row.occurrence) << row.text;
        EXPECT_EQ(fault->kind, row.kind) << row.text;
        EXPECT_EQ(fault->ms, row.ms) << row.text;
    }
}

TEST(StepFaults, RefusesWhatItCannotCarryOut)
{
    struct Row {
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        { "record:wrong", "unknown step" },
        { "block:0:wrong", "count from 1" },
        { "block:3", "no kind" },
        { "connect", "no kind" },
        { "flash:loud", "unknown kind" },
        { "flash:slow", "slow needs its milliseconds" },
        { "flash:wrong:100", "bad time" },
        { "flash:slow:soon", "bad time" },
        { "flash:slow:100:200", "bad time" },
    };
    for (const Row& row : rows) {
        std::string error;
        EXPECT_FALSE(ParseStepFault(row.text, kSteps, error)) << row.text;
        EXPECT_NE(error.find(row.message), std::string::npos) << row.text << ": " << error;
        // Each message must also quote the whole text it refused.
        EXPECT_NE(error.find(row.text), std::string::npos) << "the message quotes the fault: " << error;
    }
}

TEST(StepFaults, EachFaultHappensOnceAtItsOccurrence)
{
    StepFaults faults;
    faults.Add({ "block", 2, FaultKind::Wrong, 0 });
    faults.Add({ "flash", 1, FaultKind::Slow, 300 });
    // The occurrence must match exactly, so block's first time passes without its fault, and a
    // step with no fault gives nothing at any count.
    EXPECT_FALSE(faults.Take("block", 1));
    EXPECT_FALSE(faults.Take("connect", 2));
    const auto wrong = faults.Take("block", 2);
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->kind, FaultKind::Wrong);
    EXPECT_FALSE(faults.Take("block", 2)) << "taken once";
    const auto slow = faults.Take("flash", 1);
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->ms, 300u);
    // Both faults were removed as they were taken, so nothing is left.
    EXPECT_TRUE(faults.Empty());
}

} // namespace
