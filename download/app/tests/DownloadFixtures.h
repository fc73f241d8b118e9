// Test material of the Download program's tests: Intel HEX texts with and without the
// information block, a throw-away folder, and per-user settings kept in that folder.
#pragma once

#include <platform/types.h>
#include <testsupport/TempFolder.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dltest {

// ":LLAAAATT<data>CC" with a correct checksum, no line end.
std::string HexLine(WORD address, BYTE type, const std::vector<BYTE>& data);
// The four information records (16 data bytes each): target text padded to 32 bytes, version
// to 30, then part number and number of parts.
std::vector<std::string> InfoLines(
    const std::string& target, const std::string& version, signed char part, signed char parts);
// `dataRecords` 16-byte data records and the end record, CR LF after each line.
std::string HexFile(const std::vector<std::string>& leading, int dataRecords);

using testsupport::TempFolder;

// Points CORVANE_REGISTRY_DIR into a folder of its own for the life of the object.
class PrivateRegistry {
public:
    PrivateRegistry();
    ~PrivateRegistry();
    PrivateRegistry(const PrivateRegistry&) = delete;
    PrivateRegistry& operator=(const PrivateRegistry&) = delete;
    const std::filesystem::path& Path() const { return m_folder.Path(); }

private:
    TempFolder m_folder;
    std::optional<std::string> m_saved;
};

} // namespace dltest
