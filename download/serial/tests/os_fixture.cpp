/*
 * Builds Intel HEX test files and the bytes a loader should receive for each line. OsFixture gives
 * every test its own scratch folder, writes a file's text there and loads it into the one OsImage
 * it owns. HexLine is the base for the other builders. InfoLines and DataLines produce the two
 * parts that WithInfo joins, and JoinCrLf turns lines into file text. WireBytes turns a text line
 * into what goes on the wire.
 */
#include "os_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <unistd.h>

// For example, HexLine(0x0010, 0, {1,2,3,4}) gives the bytes 04 00 10 00 01 02 03 04. Their sum is
// 0x1E, so the checksum is 0xE2 and the line is ":0400100001020304E2".
std::string HexLine(WORD address, BYTE type, const std::vector<BYTE>& data)
{
    std::vector<BYTE> bytes{ static_cast<BYTE>(data.size()), static_cast<BYTE>(address >> 8),
        static_cast<BYTE>(address & 0xFF), type };
    bytes.insert(bytes.end(), data.begin(), data.end());
    BYTE sum = 0;
    for (const BYTE byte : bytes)
        sum = static_cast<BYTE>(sum + byte);
    // When the sum is 0, 0x100 truncates to a checksum of 0x00.
    bytes.push_back(static_cast<BYTE>(0x100 - sum));
    std::string line = ":";
    char digits[3];
    for (const BYTE byte : bytes) {
        // Three chars hold the two hex digits plus the terminating NUL.
        std::snprintf(digits, sizeof digits, "%02X", byte);
        line += digits;
    }
    return line;
}

std::vector<std::string> InfoLines(const std::string& targetType, const std::string& version)
{
    // The type takes at most 31 bytes and the version at most 29. Bytes 31 and 61 therefore always
    // stay zero as terminators.
    std::vector<BYTE> block(64, 0);
    std::copy(
        targetType.begin(), targetType.begin() + std::min<std::size_t>(targetType.size(), 31), block.begin());
    std::copy(
        version.begin(), version.begin() + std::min<std::size_t>(version.size(), 29), block.begin() + 32);
    block[62] = 1;
    block[63] = 1;
    std::vector<std::string> lines;
    // The block is split into four 16-byte records at 0xF000, 0xF010, 0xF020 and 0xF030.
    for (unsigned i = 0; i < 4; ++i)
        lines.push_back(HexLine(static_cast<WORD>(0xF000 + 16 * i), 0,
            std::vector<BYTE>(block.begin() + 16 * i, block.begin() + 16 * (i + 1))));
    return lines;
}

std::vector<std::string> DataLines(unsigned dataRecords)
{
    std::vector<std::string> lines{ HexLine(0, 4, { 0x00, 0x00 }) };
    for (unsigned r = 0; r < dataRecords; ++r) {
        std::vector<BYTE> data(16);
        for (unsigned i = 0; i < data.size(); ++i)
            data[i] = static_cast<BYTE>(r * 16 + i + 3);
        lines.push_back(HexLine(static_cast<WORD>(r * 16), 0, data));
    }
    // An end record with no data, which is ":00000001FF".
    lines.push_back(HexLine(0, 1, {}));
    return lines;
}

std::vector<std::string> WithInfo(const std::string& targetType, unsigned dataRecords)
{
    std::vector<std::string> lines = InfoLines(targetType, "V3.1");
    const std::vector<std::string> data = DataLines(dataRecords);
    lines.insert(lines.end(), data.begin(), data.end());
    return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Precondition: the line is a well-formed record with at least its four header bytes and a
// checksum. Parsing starts after the ':' and reads pairs only while two digits remain.
std::vector<BYTE> WireBytes(const std::string& line)
{
    std::vector<BYTE> bytes;
    for (std::size_t i = 1; i + 1 < line.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoul(line.substr(i, 2), nullptr, 16)));
    bytes.pop_back(); // the text's own checksum is not sent
    // For ":0400100001020304E2" the text checksum 0xE2 is dropped and the plain sum 0x1E is
    // appended.
    if (bytes[3] == 1)
        bytes.resize(4); // nor the data of an end record
    BYTE sum = 0;
    for (const BYTE byte : bytes)
        sum = static_cast<BYTE>(sum + byte);
    bytes.push_back(sum);
    return bytes;
}

OsFixture::OsFixture()
{
    // Combining the process id with a per-process counter keeps fixtures in parallel processes and
    // in one process from sharing a folder.
    static std::atomic<unsigned> serial{ 0 };
    m_folder = std::filesystem::temp_directory_path()
        / ("os-transfer-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(m_folder);
}

OsFixture::~OsFixture()
{
    // The image is released before the folder holding its file is removed.
    m_image.Release();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_folder, ignored);
}

OsImage& OsFixture::Load(const std::string& text)
{
    const std::string path = PathOf("os.hex");
    // The temporary stream flushes and closes at the end of this statement, before Load reads the
    // file.
    std::ofstream(path, std::ios::binary) << text;
    // EXPECT rather than ASSERT lets ReadInfo still run and the image be returned when loading
    // fails.
    EXPECT_TRUE(m_image.Load(path)) << path;
    m_image.ReadInfo();
    return m_image;
}
