/*
 * Tests the command-line parser through a helper that puts a program name in front of the
 * arguments, as a real argv would have. One test sets every option and checks each resulting
 * field. The other feeds one bad option per row and expects nullopt together with a non-empty
 * message.
 */
#include "SimOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// args is taken by value, so inserting the program name leaves the caller's list untouched.
std::optional<SimOptions> Parse(std::vector<const char*> args, std::string& error)
{
    args.insert(args.begin(), "rq700-sim");
    return ParseSimOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(SimOptions, ReadsEveryOption)
{
    std::string error;
    const auto options = Parse({ "--link", "/tmp/com1", "--store", "out.nb0", "--report", "r.txt",
                                   "--baud-rate-limit", "--fault", "wrong-ack:3", "--fault", "no-flash-ack",
                                   "--fault", "block:2:slow:2500", "--delay", "5", "--flash-ms", "0" },
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->linkPath, "/tmp/com1");
    EXPECT_EQ(options->storePath, "out.nb0");
    EXPECT_EQ(options->reportPath, "r.txt");
    // The flag given without a value sets the line limit to 11520 bytes per second.
    EXPECT_EQ(options->lineBytesPerSecond, 11520u);
    EXPECT_EQ(options->faults.wrongAckBlock, 3u);
    EXPECT_TRUE(options->faults.noFlashAck);
    EXPECT_FALSE(options->faults.silent);
    StepFaults steps = options->faults.steps;
    const auto slow = steps.Take("block", 2);
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->kind, FaultKind::Slow);
    EXPECT_EQ(slow->ms, 2500u);
    EXPECT_EQ(options->delayMs, 5u);
    EXPECT_EQ(options->flashMs, 0u);
}

TEST(SimOptions, RejectsWhatItCannotUse)
{
    // Each row fails for one reason: an empty or zero block, a non-number, an unknown fault name,
    // a missing, negative or suffixed number, an unknown option, a value joined with "=", a slow
    // fault without its milliseconds, and a step the link does not have.
    const std::vector<std::vector<const char*>> rows = {
        { "--fault", "wrong-ack:" },
        { "--fault", "wrong-ack:0" },
        { "--fault", "double-ack:x" },
        { "--fault", "loud" },
        { "--delay" },
        { "--delay", "-1" },
        { "--flash-ms", "12ms" },
        { "--bogus" },
        { "--baud-rate-limit=abc" },
        { "--fault", "block:2:slow" },
        { "--fault", "record:1:wrong" },
    };
    for (const auto& row : rows) {
        std::string error;
        EXPECT_FALSE(Parse(row, error)) << row[0];
        EXPECT_FALSE(error.empty()) << row[0];
    }
}

} // namespace
