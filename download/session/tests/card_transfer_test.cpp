// The memory-card file cut into requests, with the progress bar's numbers.
#include "SessionCardTransfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

class CardTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps test processes that run at the same time apart.
        dir_ = std::filesystem::temp_directory_path() / ("session_card_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Write(const std::string& name, std::size_t size)
    {
        const auto path = dir_ / name;
        std::ofstream out(path, std::ios::binary);
        for (std::size_t i = 0; i < size; ++i)
            out.put(static_cast<char>(i * 7 + i / 4000));
        return path.string();
    }

    std::filesystem::path dir_;
};

struct Sent {
    BYTE code;
    bool more;
    std::size_t dataBytes;
};

// Sends the whole file and reads every request back: byte 0 is the code, byte 1 the more flag, and
// bytes 2-3 the little-endian data length. The first request adds a little-endian field length at
// 4-5 and that field before its data; later ones carry data from byte 4. The loop stops at 100
// requests, so a more flag that never clears fails the test instead of hanging it.
std::vector<Sent> WholeSequence(SessionCardTransfer& card, std::vector<BYTE>& data)
{
    std::vector<Sent> sent;
    SessionBytes r = card.FirstRequest();
    // A first request shorter than 6 bytes counts as having no field.
    const std::size_t field = r.size() >= 6 ? static_cast<std::size_t>(r[4] | (r[5] << 8)) : 0;
    sent.push_back({ r.at(0), r.at(1) == 1, static_cast<std::size_t>(r[2] | (r[3] << 8)) });
    data.insert(data.end(), r.begin() + static_cast<long>(6 + field), r.end());
    while (card.MoreFollow() && sent.size() < 100) {
        r = card.NextRequest();
        sent.push_back({ r.at(0), r.at(1) == 1, static_cast<std::size_t>(r[2] | (r[3] << 8)) });
        data.insert(data.end(), r.begin() + 4, r.end());
    }
    card.LastBlockAccepted();
    return sent;
}

} // namespace

// range is always one less than the number of requests. 10007 bytes go as 4000 + 4000 + 2007,
// which is three requests and range 2, and after the last one is accepted position equals that
// range too.
TEST_F(CardTransferTest, BlocksAndMoreFlagsFollowTheFileSize)
{
    const struct {
        std::size_t size;
        std::vector<std::size_t> blocks; // data bytes per request; all but the last announce more
        DWORD range;
    } rows[] = {
        { 1, { 1 }, 0 },
        { 3999, { 3999 }, 0 },
        { 4000, { 4000, 0 }, 1 }, // an exact multiple ends with an empty continuation
        { 8000, { 4000, 4000, 0 }, 2 },
        { 10007, { 4000, 4000, 2007 }, 2 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        const std::string path = Write("rqcpu601.osx", row.size);
        SessionCardTransfer card;
        ASSERT_TRUE(card.Open(path));
        EXPECT_EQ(card.Progress().range, row.range);
        EXPECT_EQ(card.Progress().bytesTotal, row.size);
        std::vector<BYTE> data;
        const std::vector<Sent> sent = WholeSequence(card, data);
        ASSERT_EQ(sent.size(), row.blocks.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].code, i == 0 ? 0x2F : 0x30) << i;
            EXPECT_EQ(sent[i].more, i + 1 < sent.size()) << i;
            EXPECT_EQ(sent[i].dataBytes, row.blocks[i]) << i;
        }
        std::ifstream in(path, std::ios::binary);
        const std::vector<BYTE> original(
            (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(data, original);
        EXPECT_EQ(card.Progress().position, sent.size() - 1);
        EXPECT_EQ(card.Progress().bytesSent, row.size);
    }
}

TEST_F(CardTransferTest, MissingOrEmptyFileIsNotOpened)
{
    SessionCardTransfer card;
    EXPECT_FALSE(card.Open((dir_ / "absent.osx").string()));
    EXPECT_FALSE(card.Open(Write("empty.osx", 0)));
    EXPECT_FALSE(card.Open(dir_.string())); // a folder is no card file
}

TEST_F(CardTransferTest, LongestFileNameStillFitsAFullFirstRequest)
{
    SessionCardTransfer card;
    // 251 letters plus .osx make a 255-character name. With its terminating zero at offset 6 + 255
    // it fills the 256-byte field, and 4001 bytes keep the first block full with more to follow.
    ASSERT_TRUE(card.Open(Write(std::string(251, 'n') + ".osx", 4001)));
    const SessionBytes first = card.FirstRequest();
    ASSERT_EQ(first.size(), 6 + 256 + kCardBlockSize);
    EXPECT_EQ(first[1], 1);
    EXPECT_EQ(first[6 + 255], 0);
}
