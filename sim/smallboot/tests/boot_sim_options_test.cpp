/*
 * Checks the simulator's command-line parser: one run with every option set, a run with no options
 * for the defaults, and a table of bad inputs that must each fail with a message containing a
 * given text.
 */
#include <smallboot/BootSimOptions.h>

#include <gtest/gtest.h>

#include <vector>

using namespace smallboot;

namespace {

// Puts a program name first so the vector looks like argv, whose first element the parser passes
// over; args is taken by value, so the caller's list is left as it was.
std::optional<BootSimOptions> Parse(std::vector<const char*> args, std::string& error)
{
    args.insert(args.begin(), "smallboot-sim");
    return ParseBootSimOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(BootSimOptions, ReadsEveryOption)
{
    std::string error;
    const auto options
        = Parse({ "--target-type", "lm5r-342", "--link", "/tmp/l", "--store", "s.hex", "--image", "i.bin",
                    "--report", "r.txt", "--baud-rate-limit", "--fault", "nak:3", "--fault", "no-flash-reply",
                    "--fault", "busy-stop:2", "--fault", "record:7:drop:300", "--delay", "5", "--flash-ms",
                    "7000", "--busy-ms", "1500", "--announce-ms", "250" },
            error);
    ASSERT_TRUE(options) << error;
    // The lowercase input still matches and the family name comes back as "LM5R-342", so target
    // types are matched regardless of case.
    EXPECT_STREQ(options->family->name, "LM5R-342");
    EXPECT_EQ(options->linkPath, "/tmp/l");
    EXPECT_EQ(options->storePath, "s.hex");
    EXPECT_EQ(options->imagePath, "i.bin");
    EXPECT_EQ(options->reportPath, "r.txt");
    // 5760 equals 57600 / 10, the byte rate of a 57600-baud link with ten bits per character.
    EXPECT_EQ(options->lineBytesPerSecond, 5760u);
    EXPECT_EQ(options->faults.nakRecord, 3u);
    EXPECT_TRUE(options->faults.noFlashReply);
    EXPECT_EQ(options->faults.busyStop, 2u);
    EXPECT_FALSE(options->faults.silent);
    // Take is called on a copy, so options keeps its faults as parsed.
    StepFaults steps = options->faults.steps;
    const auto drop = steps.Take("record", 7);
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->kind, FaultKind::Drop);
    EXPECT_EQ(drop->ms, 300u);
    EXPECT_EQ(options->delayMs, 5u);
    EXPECT_EQ(options->flashMs, 7000u);
    EXPECT_EQ(options->busyMs, 1500u);
    EXPECT_EQ(options->announceMs, 250u);

    // With no arguments the parse succeeds; error is simply reused from the first parse.
    const auto defaults = Parse({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->family->identification, 0x99);
    EXPECT_EQ(defaults->lineBytesPerSecond, 0u);
}

TEST(BootSimOptions, RefusesBadInputWithAMessage)
{
    struct Row {
        std::vector<const char*> args;
        const char* message;
    };
    const Row rows[] = {
        { { "--target-type", "RQ-CPU702" }, "unknown target type: RQ-CPU702" },
        { { "--target-type" }, "--target-type needs a value" },
        { { "--fault", "nak:0" }, "unknown fault: nak:0" },
        { { "--fault", "nak:x" }, "unknown fault: nak:x" },
        { { "--fault", "loud" }, "unknown fault: loud" },
        { { "--fault", "busy-stop:0" }, "unknown fault: busy-stop:0" },
        { { "--fault", "block:2:wrong" }, "unknown step in fault \"block:2:wrong\"" },
        { { "--fault", "flash:slow" }, "slow needs its milliseconds" },
        { { "--flash-ms", "-1" }, "--flash-ms: not a number: -1" },
        { { "--delay", "99999999999" }, "--delay: not a number" },
        { { "--baud-rate-limit=5" }, "bad baud rate: 5" },
        { { "--announce-ms", "0" }, "at least 1" },
        { { "--verbose" }, "unknown option: --verbose" },
    };
    for (const Row& row : rows) {
        std::string error;
        // Only a substring of error is compared, so a message may carry more text, such as the
        // rejected value, around the expected part.
        EXPECT_FALSE(Parse(row.args, error)) << row.message;
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
    }
}

} // namespace
