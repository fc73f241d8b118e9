/*
 * Builds Intel HEX lines and texts for the tests and gives each test a temporary folder. HexLine
 * computes a correct checksum, InfoLines lays out the 64-byte information block over four lines,
 * JoinCrLf and Bytes turn lines into the byte view the code under test takes, and ScratchFolder
 * with ReadAll handles files on disk.
 */
#include "hex_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::string HexLine(WORD address, BYTE type, const std::vector<BYTE>& data)
{
    std::vector<BYTE> bytes = { static_cast<BYTE>(data.size()), static_cast<BYTE>(address >> 8),
        static_cast<BYTE>(address & 0xFF), type };
    bytes.insert(bytes.end(), data.begin(), data.end());
    BYTE sum = 0;
    for (const BYTE b : bytes)
        sum = static_cast<BYTE>(sum + b);
    // The checksum makes the line's bytes sum to 0 modulo 256: for data 01 02 the sum is 05 and
    // the checksum FB; a sum of 0 gives 0x100, cast to 00.
    bytes.push_back(static_cast<BYTE>(0x100 - sum));
    std::string line = ":";
    char digits[3];
    for (const BYTE b : bytes) {
        // Three characters hold the two digits and the terminating zero.
        std::snprintf(digits, sizeof digits, "%02X", b);
        line += digits;
    }
    return line;
}

std::vector<std::string> InfoLines(
    const std::string& targetType, const std::string& version, signed char part, signed char parts)
{
    std::vector<BYTE> block(64, 0);
    // Longer texts are cut at 32 and 30 bytes; shorter ones leave zeros behind them.
    for (std::size_t i = 0; i < targetType.size() && i < 32; ++i)
        block[i] = static_cast<BYTE>(targetType[i]);
    for (std::size_t i = 0; i < version.size() && i < 30; ++i)
        block[32 + i] = static_cast<BYTE>(version[i]);
    block[62] = static_cast<BYTE>(part);
    block[63] = static_cast<BYTE>(parts);
    std::vector<std::string> lines;
    for (std::size_t r = 0; r < 4; ++r) {
        // Record r carries block bytes r*16 to r*16+15 at address r*16 as type 0 data.
        lines.push_back(HexLine(static_cast<WORD>(r * 16), 0,
            std::vector<BYTE>(
                block.begin() + static_cast<long>(r * 16), block.begin() + static_cast<long>(r * 16 + 16))));
    }
    return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

std::span<const BYTE> Bytes(const std::string& text)
{
    // The view points into the string, so the string must outlive every use of it.
    return { reinterpret_cast<const BYTE*>(text.data()), text.size() };
}

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "osfile-test-XXXXXX").string();
    // mkdtemp fills in the X characters and creates the folder, or returns null.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch folder");
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // Restoring owner rights first lets remove_all delete contents a test made read-only; errors
    // are ignored so the destructor never throws.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchFolder::Write(const std::string& name, const std::string& contents) const
{
    std::string path = PathOf(name);
    // Binary mode writes line ends exactly as given.
    std::ofstream out(path, std::ios::binary);
    out << contents;
    return path;
}

std::vector<BYTE> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}
