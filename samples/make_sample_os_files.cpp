// Writes the sample OS files into a folder: Intel HEX text whose first four records carry the
// 64-byte information block (target type, OS version, part numbering), one file per target type
// that Download tells apart, and one file without the block. The code is a deterministic filler,
// not an operating system; the files exist to be opened, checked and sent to the simulators.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct SampleOsFile {
    const char* fileName;
    const char* targetType; // nullptr: no information block
    const char* version;
};

// "RQ-CPU601" names no type of its own: Download treats it as the untyped family (None).
constexpr SampleOsFile Samples[] = {
    { "rq601_os.hex", "RQ-CPU601", "V4.00 sample" },
    { "zt-plc_os.hex", "ZT-PLC", "V4.00 sample" },
    { "cpu383_os.hex", "CPU383", "V4.00 sample" },
    { "lm5r-341_os.hex", "LM5R-341", "V4.00 sample" },
    { "lm5r-342_os.hex", "LM5R-342", "V4.00 sample" },
    { "no-info_os.hex", nullptr, nullptr },
};

constexpr int CodeRecords = 256;
constexpr std::uint16_t CodeAddress = 0x1000;

// ":LLAAAATT<data>CC" with the two's-complement checksum and CR LF, as the maker's tools write it.
std::string HexRecord(std::uint16_t address, std::uint8_t type, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> bytes{ static_cast<std::uint8_t>(data.size()),
        static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF), type };
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    std::string line = ":";
    char digits[3];
    for (const std::uint8_t b : bytes) {
        sum += b;
        std::snprintf(digits, sizeof digits, "%02X", b);
        line += digits;
    }
    std::snprintf(digits, sizeof digits, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + digits + "\r\n";
}

// The block in four 16-byte data records: target text in bytes 0-31, version in 32-61, then
// part number and number of parts (a single-part file).
std::string InformationRecords(const std::string& targetType, const std::string& version)
{
    std::vector<std::uint8_t> block(64, 0);
    for (std::size_t i = 0; i < targetType.size() && i < 31; ++i)
        block[i] = static_cast<std::uint8_t>(targetType[i]);
    for (std::size_t i = 0; i < version.size() && i < 29; ++i)
        block[32 + i] = static_cast<std::uint8_t>(version[i]);
    block[62] = 1;
    block[63] = 1;
    std::string text;
    for (int record = 0; record < 4; ++record)
        text += HexRecord(static_cast<std::uint16_t>(record * 16), 0,
            std::vector<std::uint8_t>(block.begin() + record * 16, block.begin() + record * 16 + 16));
    return text;
}

std::string CodeRecordsText(std::uint32_t seed)
{
    std::string text;
    std::uint32_t state = seed;
    for (int r = 0; r < CodeRecords; ++r) {
        std::vector<std::uint8_t> data(16);
        for (std::uint8_t& b : data) {
            state = state * 1103515245u + 12345u;
            b = static_cast<std::uint8_t>(state >> 16);
        }
        text += HexRecord(static_cast<std::uint16_t>(CodeAddress + r * 16), 0, data);
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make-sample-os-files FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    std::uint32_t seed = 0x5EED;
    for (const SampleOsFile& sample : Samples) {
        std::string text;
        if (sample.targetType != nullptr)
            text += InformationRecords(sample.targetType, sample.version);
        else
            text += HexRecord(0, 0x04, { 0x00, 0x00 }); // an address record first: no block
        text += CodeRecordsText(seed++);
        text += HexRecord(0, 0x01, {});
        const std::string path = folder + "/" + sample.fileName;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::cerr << "make-sample-os-files: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
