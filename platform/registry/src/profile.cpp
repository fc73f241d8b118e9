// Profile entries over the per-user hive: one key per section, one value per entry.
#include <platform/base.h>
#include <platform/modules.h>
#include <platform/profile.h>
#include <platform/registry.h>

#include <mutex>

namespace {

// Closes a key when leaving the scope.
class KeyHolder {
public:
    // Out() hands the slot to RegOpenKeyExA or RegCreateKeyExA; the destructor closes the key only
    // when one was stored there.
    KeyHolder() = default;
    ~KeyHolder()
    {
        if (m_key != nullptr)
            RegCloseKey(m_key);
    }
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;
    HKEY* Out() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// Guards g_company and g_application, which SetRegistryKey, SetProfileApplicationName and
// AppProfile share.
std::mutex g_appLock;
std::string g_company;
std::string g_application;

// "/usr/bin/tool.bin" gives "tool". A path with no separator is kept whole, since npos + 1 is 0,
// and a name whose only dot is its first character, such as ".cfg", keeps the dot.
std::string ProgramBaseName()
{
    std::string path = ModulePath(nullptr);
    path = path.substr(path.find_last_of("/\\") + 1);
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || dot == 0 ? path : path.substr(0, dot);
}

} // namespace

RegistryProfile::RegistryProfile(std::string company, std::string application)
    : m_company(std::move(company))
    , m_application(std::move(application))
{
}

// Empty parts are skipped: company "X", application "Editor" and section "Window" give
// "Software\X\Editor\Window", and an empty company gives "Software\Editor\Window".
std::string RegistryProfile::SectionKey(std::string_view section) const
{
    std::string key = "Software";
    for (const std::string_view part :
        { std::string_view(m_company), std::string_view(m_application), section }) {
        if (!part.empty()) {
            key += '\\';
            key += part;
        }
    }
    return key;
}

// Asks for the size, then reads into a buffer of that size. ERROR_MORE_DATA means the value grew
// in between, so the read is retried, up to four times. A missing key or value, a wrong type or a
// failed read all return false with data empty. On success, data is trimmed to the size actually
// returned.
bool RegistryProfile::ReadValue(
    std::string_view section, std::string_view entry, DWORD wantedType, std::vector<BYTE>& data) const
{
    data.clear();
    KeyHolder key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, KEY_READ, key.Out())
        != ERROR_SUCCESS)
        return false;
    const std::string name(entry);
    DWORD type = 0;
    DWORD size = 0;
    // Another process may change the value between asking its size and reading it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS
            || type != wantedType)
            return false;
        data.resize(size);
        const LONG rc = RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, data.data(), &size);
        if (rc == static_cast<LONG>(ERROR_MORE_DATA))
            continue;
        if (rc != ERROR_SUCCESS || type != wantedType)
            break;
        data.resize(size);
        return true;
    }
    data.clear();
    return false;
}

bool RegistryProfile::WriteValue(
    std::string_view section, std::string_view entry, DWORD type, const BYTE* data, DWORD bytes)
{
    KeyHolder key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
            KEY_READ | KEY_WRITE, nullptr, key.Out(), nullptr)
        != ERROR_SUCCESS)
        return false;
    const std::string name(entry);
    // A null REG_SZ means the entry is deleted; an entry that was already absent also counts as
    // success.
    if (data == nullptr && type == REG_SZ) {
        const LONG rc = RegDeleteValueA(key.Get(), name.c_str());
        return rc == ERROR_SUCCESS || rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    }
    return RegSetValueExA(key.Get(), name.c_str(), 0, type, data, bytes) == ERROR_SUCCESS;
}

// An empty value reads as the default, just like a missing one.
std::string RegistryProfile::GetProfileStringA(
    std::string_view section, std::string_view entry, std::string_view defaultValue) const
{
    std::vector<BYTE> data;
    if (!ReadValue(section, entry, REG_SZ, data) || data.empty())
        return std::string(defaultValue);
    // The text ends at its first NUL; a value stored without one ends with its data.
    std::string text(reinterpret_cast<const char*>(data.data()), data.size());
    const std::size_t end = text.find('\0');
    return end == std::string::npos ? text : text.substr(0, end);
}

UINT RegistryProfile::GetProfileIntA(std::string_view section, std::string_view entry, int defaultValue) const
{
    std::vector<BYTE> data;
    // Only a four-byte REG_DWORD counts. The default is converted to UINT, so -1 comes back as
    // 0xFFFFFFFF.
    if (!ReadValue(section, entry, REG_DWORD, data) || data.size() != 4)
        return static_cast<UINT>(defaultValue);
    // Little-endian: the bytes 01 00 00 00 give 1.
    return data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<UINT>(data[3]) << 24);
}

bool RegistryProfile::GetProfileBinary(
    std::string_view section, std::string_view entry, std::vector<BYTE>& data) const
{
    return ReadValue(section, entry, REG_BINARY, data);
}

// A null value deletes the entry. Otherwise the text is stored without its terminating NUL.
bool RegistryProfile::WriteProfileStringA(std::string_view section, std::string_view entry, const char* value)
{
    const std::string_view text = value == nullptr ? std::string_view() : std::string_view(value);
    return WriteValue(section, entry, REG_SZ,
        value == nullptr ? nullptr : reinterpret_cast<const BYTE*>(text.data()),
        static_cast<DWORD>(text.size()));
}

bool RegistryProfile::WriteProfileInt(std::string_view section, std::string_view entry, int value)
{
    // Stored little-endian, so -1 becomes FF FF FF FF.
    const auto number = static_cast<DWORD>(value);
    const BYTE bytes[4] = { static_cast<BYTE>(number), static_cast<BYTE>(number >> 8),
        static_cast<BYTE>(number >> 16), static_cast<BYTE>(number >> 24) };
    return WriteValue(section, entry, REG_DWORD, bytes, 4);
}

bool RegistryProfile::WriteProfileBinary(
    std::string_view section, std::string_view entry, const BYTE* data, UINT bytes)
{
    // A null pointer is accepted only with zero bytes, and stores an empty value; the static byte
    // supplies a non-null pointer for that case.
    if (data == nullptr && bytes != 0)
        return false;
    static const BYTE none = 0;
    return WriteValue(section, entry, REG_BINARY, data == nullptr ? &none : data, bytes);
}

void SetRegistryKey(std::string_view company)
{
    std::lock_guard guard(g_appLock);
    g_company = std::string(company);
}

void SetProfileApplicationName(std::string_view application)
{
    std::lock_guard guard(g_appLock);
    g_application = std::string(application);
}

// The profile copies the names as they are now; later calls to the setters do not change a profile
// already returned. An empty application name falls back to the program's base name.
RegistryProfile AppProfile()
{
    std::lock_guard guard(g_appLock);
    return RegistryProfile(g_company, g_application.empty() ? ProgramBaseName() : g_application);
}
