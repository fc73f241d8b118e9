// The recently-used-file list kept in a profile section.
#include <platform/base.h>
#include <platform/profile.h>

// A size of zero or less gives an empty list, in which Add does nothing.
RecentFileList::RecentFileList(
    RegistryProfile profile, std::string section, std::string entryPrefix, int size)
    : m_profile(std::move(profile))
    , m_section(std::move(section))
    , m_entryPrefix(std::move(entryPrefix))
    , m_entries(static_cast<std::size_t>(size > 0 ? size : 0))
{
}

// Entries are numbered from 1: prefix "File" and index 0 give "File1".
std::string RecentFileList::EntryName(int index) const
{
    return m_entryPrefix + std::to_string(index + 1);
}

void RecentFileList::ReadList()
{
    for (int i = 0; i < GetSize(); ++i)
        m_entries[static_cast<std::size_t>(i)] = m_profile.GetProfileStringA(m_section, EntryName(i));
}

// Every slot is written, and empty slots delete their entry. The call comes before "&& saved", so
// a failure does not skip the remaining entries.
bool RecentFileList::WriteList()
{
    bool saved = true;
    for (int i = 0; i < GetSize(); ++i) {
        const std::string& entry = m_entries[static_cast<std::size_t>(i)];
        saved
            = m_profile.WriteProfileStringA(m_section, EntryName(i), entry.empty() ? nullptr : entry.c_str())
            && saved;
    }
    return saved;
}

// Moves the path to the front and shifts the entries above its old place down by one. With [a, b,
// c], adding "b" gives [b, a, c], and adding "d" gives [d, a, b].
void RecentFileList::Add(std::string_view path)
{
    if (path.empty() || m_entries.empty())
        return;
    std::size_t found = m_entries.size() - 1; // the oldest falls off when the path is new
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // File names on this platform are case-sensitive: "OS.hex" and "os.hex" are two files.
        if (m_entries[i] == path) {
            found = i;
            break;
        }
    }
    for (std::size_t i = found; i > 0; --i)
        m_entries[i] = std::move(m_entries[i - 1]);
    m_entries[0] = std::string(path);
}

// Appending an empty entry keeps the list at its fixed size.
void RecentFileList::Remove(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    m_entries.erase(m_entries.begin() + index);
    m_entries.emplace_back();
}

const std::string& RecentFileList::operator[](int index) const
{
    static const std::string none;
    return index < 0 || index >= GetSize() ? none : m_entries[static_cast<std::size_t>(index)];
}

// With the path "/home/u/docs/file.txt" and maxChars 16, the candidates are "/.../u/docs/file.txt"
// (20 characters) and "/.../docs/file.txt" (18), then "/.../file.txt" (13), which is returned.
// When even that does not fit, the bare file name is tried, then its first maxChars characters.
std::string RecentFileList::GetDisplayName(int index, std::size_t maxChars) const
{
    const std::string& path = (*this)[index];
    if (Utf8Length(path) <= maxChars)
        return path;
    const std::size_t nameStart = path.find_last_of("/\\") + 1;
    const std::string_view name = std::string_view(path).substr(nameStart);
    // Keep the root ("/" or "C:\") and as many trailing folders as fit.
    const std::size_t rootEnd = path.find_first_of("/\\") + 1;
    const std::string_view root = std::string_view(path).substr(0, rootEnd);
    for (std::size_t cut = path.find_first_of("/\\", rootEnd); cut != std::string::npos && cut < nameStart;
         cut = path.find_first_of("/\\", cut + 1)) {
        std::string candidate = std::string(root) + "..." + path.substr(cut);
        if (Utf8Length(candidate) <= maxChars)
            return candidate;
    }
    if (Utf8Length(name) <= maxChars)
        return std::string(name);
    return std::string(Utf8Prefix(name, maxChars));
}
