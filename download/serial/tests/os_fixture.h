// OS files for the transfer tests: Intel HEX lines with correct checksums, files with and
// without the information records, loaded into an OsImage from a scratch folder.
#pragma once

#include "OsImage.h"

#include <platform/types.h>

#include <filesystem>
#include <string>
#include <vector>

// ":LLAAAATT<data>CC" without line end.
std::string HexLine(WORD address, BYTE type, const std::vector<BYTE>& data);
// The four information records (16 data bytes each) naming the target type and version, part 1 of 1.
std::vector<std::string> InfoLines(const std::string& targetType, const std::string& version);
// An extended linear address record, dataRecords data records of 16 bytes from address 0,
// then the end record. The address record first makes a file of these lines one without
// information.
std::vector<std::string> DataLines(unsigned dataRecords);
// The information records (version "V3.1") followed by DataLines(dataRecords).
std::vector<std::string> WithInfo(const std::string& targetType, unsigned dataRecords);
std::string JoinCrLf(const std::vector<std::string>& lines);

// The bytes the loader must receive for a line: count, address, type, data, plain sum.
std::vector<BYTE> WireBytes(const std::string& line);

class OsFixture {
public:
    OsFixture();
    ~OsFixture();
    OsFixture(const OsFixture&) = delete;
    OsFixture& operator=(const OsFixture&) = delete;

    // Writes the text, loads it and reads its information; fails the test when that fails.
    OsImage& Load(const std::string& text);
    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

private:
    std::filesystem::path m_folder;
    OsImage m_image;
};
