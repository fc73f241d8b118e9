// A private folder for one test's files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, made only for this object and removed
// with everything in it when the object goes. Throws when the folder cannot be made, so a test
// never writes into a folder it does not own.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "corvane-test");
    // The folder below `base` instead (see InMemoryWhereAvailable).
    TempFolder(std::string_view prefix, const std::filesystem::path& base);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Writes the file `name` in the folder and returns its full path.
    std::string Write(const std::string& name, std::string_view contents) const;
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const;
    std::string PathOf(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// A folder kept in memory (/dev/shm) where the system has one, the temporary folder otherwise:
// for work that flushes files thousands of times, as fuzz targets do.
std::filesystem::path InMemoryWhereAvailable();

} // namespace testsupport
