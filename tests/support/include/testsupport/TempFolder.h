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
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Writes the file `name` in the folder and returns its full path.
    std::string Write(const std::string& name, std::string_view contents) const;
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const;

private:
    std::filesystem::path m_path;
};

} // namespace testsupport
