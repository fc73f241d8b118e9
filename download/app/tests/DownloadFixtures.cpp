/*
 * Builds Intel HEX text for the tests and isolates per-user settings. HexLine formats one record
 * with its checksum. InfoLines packs target, version, part and parts into a 64-byte block and
 * emits it as four 16-byte records at addresses 0, 16, 32 and 48. HexFile puts the given lines
 * first, then counted data records from 0x1000, then the end record. PrivateRegistry points
 * CORVANE_REGISTRY_DIR at its own temporary folder and, on destruction, puts back the earlier
 * value or removes the variable.
 */
#include "DownloadFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

namespace dltest {

std::string HexLine(WORD address, BYTE type, const std::vector<BYTE>& data)
{
    // Record header: byte count, address high byte, address low byte, record type. A data vector
    // longer than 255 bytes wraps in the count byte.
    std::vector<BYTE> bytes{ static_cast<BYTE>(data.size()), static_cast<BYTE>(address >> 8),
        static_cast<BYTE>(address & 0xFF), type };
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    std::string line = ":";
    // Two hex digits plus the terminating NUL.
    char digits[3];
    for (BYTE b : bytes) {
        sum += b;
        std::snprintf(digits, sizeof digits, "%02X", b);
        line += digits;
    }
    // The checksum is the two's complement of the low byte of the sum. For example, the bytes 00
    // 00 00 01 sum to 1, giving FF, which is the ":00000001FF" end record HexFile appends.
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>((0x100 - (sum & 0xFF)) & 0xFF));
    return line + digits;
}

std::vector<std::string> InfoLines(
    const std::string& target, const std::string& version, signed char part, signed char parts)
{
    std::vector<BYTE> block(64, 0);
    // Texts are cut at 32 and 30 bytes. Unused bytes stay zero, so shorter texts end up
    // NUL-padded.
    for (std::size_t i = 0; i < target.size() && i < 32; ++i)
        block[i] = static_cast<BYTE>(target[i]);
    for (std::size_t i = 0; i < version.size() && i < 30; ++i)
        block[32 + i] = static_cast<BYTE>(version[i]);
    block[62] = static_cast<BYTE>(part);
    block[63] = static_cast<BYTE>(parts);
    std::vector<std::string> lines;
    for (int record = 0; record < 4; ++record)
        lines.push_back(HexLine(static_cast<WORD>(record * 16), 0,
            std::vector<BYTE>(block.begin() + record * 16, block.begin() + record * 16 + 16)));
    return lines;
}

std::string HexFile(const std::vector<std::string>& leading, int dataRecords)
{
    std::string text;
    for (const std::string& line : leading)
        text += line + "\r\n";
    // Each data byte is i*16+k, which wraps past 255 (i=16, k=0 gives 0). The address also wraps
    // once i*16 passes 0xEFFF.
    for (int i = 0; i < dataRecords; ++i) {
        std::vector<BYTE> data(16);
        for (int k = 0; k < 16; ++k)
            data[static_cast<std::size_t>(k)] = static_cast<BYTE>(i * 16 + k);
        text += HexLine(static_cast<WORD>(0x1000 + i * 16), 0, data) + "\r\n";
    }
    return text + ":00000001FF\r\n";
}

PrivateRegistry::PrivateRegistry()
{
    // The old value is kept so the destructor can restore it. m_folder is already built when the
    // body runs, so its Path is valid here.
    if (const char* value = std::getenv("CORVANE_REGISTRY_DIR"))
        m_saved = value;
    ::setenv("CORVANE_REGISTRY_DIR", m_folder.Path().c_str(), 1);
}

PrivateRegistry::~PrivateRegistry()
{
    // An unset variable before construction is unset again, not set to an empty string.
    if (m_saved)
        ::setenv("CORVANE_REGISTRY_DIR", m_saved->c_str(), 1);
    else
        ::unsetenv("CORVANE_REGISTRY_DIR");
}

} // namespace dltest
