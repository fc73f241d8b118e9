// Panel files for the tests, written into a fresh temporary folder that is removed again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // Writes the bytes as the file `name` in the folder; returns its full path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::string m_path;
};

// `size` bytes (at least 100) that pass the font test; byte i beyond the marks is i & 0xFF.
std::vector<std::uint8_t> FontBytes(std::size_t size);
// `size` bytes (at least 4) whose last four equal the first four.
std::vector<std::uint8_t> TextDatabaseBytes(std::size_t size);
std::vector<std::uint8_t> ReadAll(const std::string& path);
