/*
 * Gives each test its own temporary folder, which is deleted with all its contents when the
 * TestFolder goes away. Tests write byte vectors into it as files and read them back. Font and
 * text-database contents are filled with a byte pattern and have fixed bytes at known offsets.
 */
#include "test_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

TestFolder::TestFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "fonttext-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place. If it fails, m_path stays empty and the destructor
    // removes nothing.
    if (mkdtemp(pattern.data()) != nullptr)
        m_path = pattern;
}

TestFolder::~TestFolder()
{
    // Errors from removing the folder are dropped, so the destructor never throws.
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

std::string TestFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    std::string path = m_path + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<std::uint8_t> FontBytes(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i & 0xFF);
    // at() throws std::out_of_range when size is 35 or less.
    bytes.at(1) = 0x03;
    bytes.at(6) = 'C';
    bytes.at(35) = '2';
    return bytes;
}

std::vector<std::uint8_t> TextDatabaseBytes(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7) & 0xFF);
    const std::uint8_t mark[4] = { 'X', 'T', 'D', '1' };
    for (std::size_t i = 0; i < 4; ++i) {
        bytes.at(i) = mark[i];
        // The mark goes at both ends. With size 4 both writes land on the same bytes, and below 4
        // at() throws.
        bytes.at(size - 4 + i) = mark[i];
    }
    return bytes;
}

std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened yields an empty vector.
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}
