// Small Intel HEX texts and a scratch folder for the OS file tests.
#pragma once

#include <platform/types.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

// One well-formed line with its checksum, without line end: ":LLAAAATT<data>CC".
std::string HexLine(WORD address, BYTE type, const std::vector<BYTE>& data);

// The four information records: target type and version texts padded with zeros to 32 and
// 30 bytes, then part number and number of parts; 16 data bytes per record.
std::vector<std::string> InfoLines(
    const std::string& targetType, const std::string& version, signed char part, signed char parts);

// Lines joined with CR LF after each.
std::string JoinCrLf(const std::vector<std::string>& lines);

std::span<const BYTE> Bytes(const std::string& text);

// A folder of its own under the system's temporary folder, removed at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Write(const std::string& name, const std::string& contents) const;
    std::string PathOf(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::vector<BYTE> ReadAll(const std::string& path);
