/*
 * Tests the protocol helpers in four areas. CheckRecord's verdict and answer are checked for good
 * and bad records. NegativeAcknowledge is shown never to equal either sum. RecordLength is checked
 * against four-byte headers. The target family table is checked for its identification bytes and
 * busy reporting.
 */
#include <smallboot/BootProtocol.h>

#include <gtest/gtest.h>

#include <vector>

using namespace smallboot;

namespace {

TEST(BootProtocol, AnswersEachRecordWithItsSumOrAByteThatCannotPassForIt)
{
    struct Row {
        const char* name;
        std::vector<BYTE> record;
        bool accepted;
        const char* problem; // part of the problem text
    };
    // Count 33, with length and sum that agree with it, so only the size is at fault; the sum is
    // 33 because every other byte is zero.
    std::vector<BYTE> tooLong(4 + 33 + 1, 0);
    tooLong[0] = 33;
    tooLong.back() = 33;
    // 0xE2 is 0x100 minus 0x1E, the text-file checksum, which the loader rejects in place of the
    // plain sum. The damaged data byte 0x02 becomes 0x42, which raises the sum by 0x40, from 0x1E
    // to 0x5E.
    const Row rows[] = {
        { "data record", { 0x04, 0x00, 0x10, 0x00, 0x01, 0x02, 0x03, 0x04, 0x1E }, true, "" },
        { "end record", { 0x00, 0x00, 0x00, 0x01, 0x01 }, true, "" },
        { "empty data record", { 0x00, 0x12, 0x34, 0x00, 0x46 }, true, "" },
        { "extended linear address", { 0x02, 0x00, 0x00, 0x04, 0x00, 0x01, 0x07 }, true, "" },
        { "extended segment address", { 0x02, 0x00, 0x00, 0x02, 0x10, 0x00, 0x14 }, true, "" },
        { "start linear address", { 0x04, 0x00, 0x00, 0x05, 0x00, 0x00, 0x01, 0x00, 0x0A }, true, "" },
        { "text file checksum instead of the plain sum",
            { 0x04, 0x00, 0x10, 0x00, 0x01, 0x02, 0x03, 0x04, 0xE2 }, false, "sum 0xE2" },
        { "data byte damaged on the line", { 0x04, 0x00, 0x10, 0x00, 0x01, 0x42, 0x03, 0x04, 0x1E }, false,
            "add up to 0x5E" },
        { "unknown record type", { 0x00, 0x00, 0x00, 0x06, 0x06 }, false, "unknown record type 0x06" },
        { "address record with one byte", { 0x01, 0x00, 0x00, 0x04, 0x00, 0x05 }, false,
            "with 1 data bytes" },
        { "end record with a count", { 0x01, 0x00, 0x00, 0x01, 0x02 }, false, "with 1 data bytes" },
        { "record longer than the loader's buffer", tooLong, false, "exceeds" },
        { "fewer bytes than its count", { 0x04, 0x00, 0x10, 0x00, 0x01, 0x02, 0x1E }, false,
            "does not match its count" },
        { "shorter than a header", { 0x00, 0x00, 0x00 }, false, "too short" },
    };
    for (const Row& row : rows) {
        const RecordVerdict verdict = CheckRecord(row.record);
        EXPECT_EQ(verdict.accepted, row.accepted) << row.name << ": " << verdict.problem;
        EXPECT_NE(verdict.problem.find(row.problem), std::string::npos)
            << row.name << ": " << verdict.problem;
        if (row.accepted) {
            EXPECT_EQ(verdict.answer, row.record.back()) << row.name;
        } else if (row.record.size() >= 5) {
            // The PC compares with the sum it sent; that is either the received sum byte or, if
            // that byte was damaged, the sum of the other bytes.
            std::vector<BYTE> body(row.record.begin(), row.record.end() - 1);
            EXPECT_NE(verdict.answer, row.record.back()) << row.name;
            EXPECT_NE(verdict.answer, RecordSum(body)) << row.name;
        }
    }
}

TEST(BootProtocol, NegativeAcknowledgeNeverEqualsEitherSum)
{
    // All 65536 pairs of received and computed sums are tried.
    for (unsigned received = 0; received < 256; ++received)
        for (unsigned computed = 0; computed < 256; ++computed) {
            const BYTE answer = NegativeAcknowledge(static_cast<BYTE>(received), static_cast<BYTE>(computed));
            ASSERT_NE(answer, received) << received << " " << computed;
            ASSERT_NE(answer, computed) << received << " " << computed;
        }
}

TEST(BootProtocol, RecordLengthFollowsWhatThePcSends)
{
    struct Row {
        std::array<BYTE, 4> header;
        std::size_t length;
    };
    // Length is four header bytes plus the count plus one sum: 0x10 gives 21 and 0xFF gives 260.
    // Type 0x01 gives 5 whatever its count.
    const Row rows[] = {
        { { 0x10, 0x00, 0x00, 0x00 }, 21 },
        { { 0x00, 0x00, 0x00, 0x00 }, 5 },
        { { 0xFF, 0x00, 0x00, 0x00 }, 260 },
        { { 0x00, 0x00, 0x00, 0x01 }, 5 },
        { { 0x07, 0x00, 0x00, 0x01 }, 5 }, // the PC sends no data for an end record, whatever its count
        { { 0x02, 0x00, 0x00, 0x04 }, 7 },
    };
    for (const Row& row : rows)
        EXPECT_EQ(RecordLength(row.header), row.length) << int(row.header[0]) << "/" << int(row.header[3]);
}

TEST(BootProtocol, TargetTypesNameTheIdentificationThePcExpects)
{
    struct Row {
        const char* name;
        BYTE identification;
        bool reportsBusy;
    };
    // Names match regardless of case, and rq-cpu601 maps to None's 0x99 as the usage text says.
    // LM5R-341 and LM5R-342 share 0x55.
    const Row rows[] = {
        { "None", 0x99, false },
        { "rq-cpu601", 0x99, false },
        { "ZT-PLC", 0x88, true },
        { "cpu383", 0x77, true },
        { "LM5R-341", 0x55, true },
        { "lm5r-342", 0x55, true },
    };
    for (const Row& row : rows) {
        const TargetFamily* family = FindTargetFamily(row.name);
        ASSERT_NE(family, nullptr) << row.name;
        EXPECT_EQ(family->identification, row.identification) << row.name;
        EXPECT_EQ(family->reportsBusy, row.reportsBusy) << row.name;
        const BYTE foreign = ForeignIdentification(*family);
        EXPECT_NE(foreign, family->identification) << row.name;
    }
    // An unknown name and the empty name both give nullptr.
    EXPECT_EQ(FindTargetFamily("LM5R-343"), nullptr);
    EXPECT_EQ(FindTargetFamily(""), nullptr);
}

} // namespace
