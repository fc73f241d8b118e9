/*
 * Keeps the image loader's settings in a ProfileStore: the port and last used folder as strings,
 * and the memory-card address as binary data converted by CardAddressToProfile and
 * CardAddressFromProfile. Every entry is kept in kSettingsSection. Where the registry exists,
 * MakeUserProfileStore returns a store whose sections are keys under
 * HKEY_CURRENT_USER\Software\<company>\<application>; elsewhere it returns null. The getters
 * return what the store gives, and the setters pass on its write result.
 */
#include "Settings.h"

namespace {
constexpr char kPortEntry[] = "Port";
constexpr char kLastUsedPathEntry[] = "LastUsedPath";
constexpr char kLastUsedFtpEntry[] = "LastUsedFTP";
}  // namespace

std::string CImageLoaderSettings::Port() { return m_store.GetString(kSettingsSection, kPortEntry); }

bool CImageLoaderSettings::SetPort(const std::string& port)
{
    return m_store.WriteString(kSettingsSection, kPortEntry, port);
}

std::string CImageLoaderSettings::LastUsedPath() { return m_store.GetString(kSettingsSection, kLastUsedPathEntry); }

bool CImageLoaderSettings::SetLastUsedPath(const std::string& folder)
{
    return m_store.WriteString(kSettingsSection, kLastUsedPathEntry, folder);
}

CardAddress CImageLoaderSettings::LoadCardAddress()
{
    // A missing entry, another value type, or bytes that CardAddressFromProfile rejects all fall
    // through to the default.
    if (const auto stored = m_store.GetBinary(kSettingsSection, kLastUsedFtpEntry)) {
        if (const auto address = CardAddressFromProfile(*stored))
            return *address;
    }
    // The default is written back so the next read finds a stored value; the result of that write
    // is ignored.
    SaveCardAddress(kDefaultCardAddress);
    return kDefaultCardAddress;
}

bool CImageLoaderSettings::SaveCardAddress(const CardAddress& address)
{
    const std::vector<BYTE> bytes = CardAddressToProfile(address);
    return m_store.WriteBinary(kSettingsSection, kLastUsedFtpEntry, bytes);
}

#if CORVANE_HAVE_REGISTRY
#include <platform/registry.h>

namespace {

// HKEY_CURRENT_USER\Software\<company>\<application>\<section>, one key per section, as the
// framework's profile functions lay it out.
class RegistryProfileStore final : public ProfileStore {
public:
    explicit RegistryProfileStore(std::string application)
        : m_root(std::string("Software\\") + kSettingsCompany + "\\" + std::move(application))
    {
    }

    std::string GetString(const char* section, const char* entry) override
    {
        std::vector<BYTE> data;
        DWORD type = REG_NONE;
        if (!Query(section, entry, type, data) || type != REG_SZ)
            return {};
        std::string text(data.begin(), data.end());
        // Stored strings normally carry their terminating NUL; the text stops at the first NUL,
        // and data with none is kept whole.
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        return text;
    }

    bool WriteString(const char* section, const char* entry, const std::string& value) override
    {
        // The size includes one byte for the terminator, so GetString finds it.
        return Set(section, entry, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    }

    std::optional<std::vector<BYTE>> GetBinary(const char* section, const char* entry) override
    {
        std::vector<BYTE> data;
        DWORD type = REG_NONE;
        if (!Query(section, entry, type, data) || type != REG_BINARY)
            return std::nullopt;
        return data;
    }

    bool WriteBinary(const char* section, const char* entry, std::span<const BYTE> value) override
    {
        return Set(section, entry, REG_BINARY, value.data(), static_cast<DWORD>(value.size()));
    }

private:
    std::string SectionKey(const char* section) const { return m_root + "\\" + section; }

    bool Query(const char* section, const char* entry, DWORD& type, std::vector<BYTE>& data)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        DWORD size = 0;
        // The first query, with no buffer, only gets the type and byte size. The second fills the
        // sized buffer, and the resize after it trims to the size actually returned.
        LONG result = RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
        if (result == ERROR_SUCCESS) {
            data.resize(size);
            result = RegQueryValueExA(key, entry, nullptr, &type, data.data(), &size);
            data.resize(size);
        }
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }

    bool Set(const char* section, const char* entry, DWORD type, const BYTE* data, DWORD size)
    {
        HKEY key = nullptr;
        // Creates the section key when it is missing and opens it otherwise, so a first write
        // needs no prior setup.
        if (RegCreateKeyExA(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
        const LONG result = RegSetValueExA(key, entry, 0, type, data, size);
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }

    std::string m_root;
};

}  // namespace

std::unique_ptr<ProfileStore> MakeUserProfileStore(const char* application)
{
    return std::make_unique<RegistryProfileStore>(application);
}
#else
std::unique_ptr<ProfileStore> MakeUserProfileStore(const char*) { return nullptr; }
#endif
