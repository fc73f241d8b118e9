/*
 * Makes a uniquely named folder under a base folder, writes test files into it, and deletes it
 * with all its contents when the object is destroyed. The one-argument constructor uses the
 * system's temporary folder, and InMemoryWhereAvailable gives a base in /dev/shm when that exists.
 */
#include <testsupport/TempFolder.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <stdlib.h>

namespace testsupport {

TempFolder::TempFolder(std::string_view prefix)
    : TempFolder(prefix, std::filesystem::temp_directory_path())
{
}

TempFolder::TempFolder(std::string_view prefix, const std::filesystem::path& base)
{
    std::string pattern = (base / std::string(prefix)).string() + "-XXXXXX";
    // mkdtemp replaces the XXXXXX in pattern and makes the folder readable only by its owner, so
    // m_path takes the final name from pattern.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder " + pattern);
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // Errors are ignored so the destructor never throws.
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::Write(const std::string& name, std::string_view contents) const
{
    const std::filesystem::path path = m_path / name;
    // Opened in binary mode so the bytes are written unchanged; an existing file of that name is
    // overwritten.
    std::ofstream out(path, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // flush makes a failed write show up here as an exception rather than when out is closed.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

std::string TempFolder::Write(const std::string& name, const std::vector<unsigned char>& bytes) const
{
    return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::filesystem::path InMemoryWhereAvailable()
{
    std::error_code error;
    // Falls back to the system's temporary folder when /dev/shm is not a folder or cannot be
    // checked.
    return std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                            : std::filesystem::temp_directory_path();
}

} // namespace testsupport
