// A program's settings profile in the per-user hive, as the dialog framework keeps it:
// HKEY_CURRENT_USER\Software\<company>\<application>\<section>\<entry>, plus the list of
// recently used files kept in one section of that profile.
#pragma once

#include <platform/types.h>

#include <string>
#include <string_view>
#include <vector>

class RegistryProfile {
public:
    RegistryProfile(std::string company, std::string application);

    const std::string& Company() const { return m_company; }
    const std::string& Application() const { return m_application; }
    // "Software\<company>\<application>\<section>".
    std::string SectionKey(std::string_view section) const;

    // A missing entry, or one of another type, gives the default.
    std::string GetProfileStringA(
        std::string_view section, std::string_view entry, std::string_view defaultValue = {}) const;
    UINT GetProfileIntA(std::string_view section, std::string_view entry, int defaultValue) const;
    // False when the entry is missing or is not binary; data is then empty.
    bool GetProfileBinary(std::string_view section, std::string_view entry, std::vector<BYTE>& data) const;

    // The writers return false when the value could not be saved. A null value removes the entry.
    bool WriteProfileStringA(std::string_view section, std::string_view entry, const char* value);
    bool WriteProfileInt(std::string_view section, std::string_view entry, int value);
    bool WriteProfileBinary(std::string_view section, std::string_view entry, const BYTE* data, UINT bytes);

private:
    bool ReadValue(
        std::string_view section, std::string_view entry, DWORD wantedType, std::vector<BYTE>& data) const;
    bool WriteValue(
        std::string_view section, std::string_view entry, DWORD type, const BYTE* data, DWORD bytes);

    std::string m_company;
    std::string m_application;
};

// The program's own profile: the company set by SetRegistryKey and the program file's base
// name without extension as the application (unless SetProfileApplicationName overrides it).
void SetRegistryKey(std::string_view company);
void SetProfileApplicationName(std::string_view application);
RegistryProfile AppProfile();

// Recently used files, newest first: entries "<prefix>1" to "<prefix><size>" of one section.
class RecentFileList {
public:
    explicit RecentFileList(RegistryProfile profile, std::string section = "Recent File List",
        std::string entryPrefix = "File", int size = 8);

    void ReadList();
    // Writes every entry; empty entries are removed rather than written. False if not saved.
    bool WriteList();
    // Puts the path first, removing an entry that names the same file (the same path, letter
    // case included) and dropping the oldest when the list is full. An empty path is ignored.
    void Add(std::string_view path);
    void Remove(int index);

    int GetSize() const { return static_cast<int>(m_entries.size()); }
    // Empty for an index outside the list or an unused entry.
    const std::string& operator[](int index) const;
    // The entry shortened to at most maxChars characters for a menu: "...\" + the tail
    // components, or the file name alone when even that does not fit.
    std::string GetDisplayName(int index, std::size_t maxChars) const;

private:
    std::string EntryName(int index) const;

    RegistryProfile m_profile;
    std::string m_section;
    std::string m_entryPrefix;
    std::vector<std::string> m_entries;
};
