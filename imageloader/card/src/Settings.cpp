/*
 * Keeps the port, the last used folder and the card address in a ProfileStore under one section.
 * Strings go through as text and the address as four raw bytes. MakeUserProfileStore supplies the
 * registry-backed store, whose methods pass straight through to RegistryProfile.
 */
#include "Settings.h"

#include <platform/profile.h>

namespace {
constexpr char kPortEntry[] = "Port";
constexpr char kLastUsedPathEntry[] = "LastUsedPath";
constexpr char kLastUsedFtpEntry[] = "LastUsedFTP";
} // namespace

std::string CImageLoaderSettings::Port()
{
    return m_store.GetString(kSettingsSection, kPortEntry);
}

bool CImageLoaderSettings::SetPort(const std::string& port)
{
    return m_store.WriteString(kSettingsSection, kPortEntry, port);
}

std::string CImageLoaderSettings::LastUsedPath()
{
    return m_store.GetString(kSettingsSection, kLastUsedPathEntry);
}

bool CImageLoaderSettings::SetLastUsedPath(const std::string& folder)
{
    return m_store.WriteString(kSettingsSection, kLastUsedPathEntry, folder);
}

// Missing or malformed bytes, meaning anything but exactly four, are replaced by
// kDefaultCardAddress. The default is written back so the next load finds it, and the result of
// that write is not checked.
CardAddress CImageLoaderSettings::LoadCardAddress()
{
    if (const auto stored = m_store.GetBinary(kSettingsSection, kLastUsedFtpEntry)) {
        if (const auto address = CardAddressFromProfile(*stored))
            return *address;
    }
    SaveCardAddress(kDefaultCardAddress);
    return kDefaultCardAddress;
}

bool CImageLoaderSettings::SaveCardAddress(const CardAddress& address)
{
    const std::vector<BYTE> bytes = CardAddressToProfile(address);
    return m_store.WriteBinary(kSettingsSection, kLastUsedFtpEntry, bytes);
}

namespace {

// The framework's profile of the application (HKEY_CURRENT_USER\Software\<company>\<application>).
class RegistryProfileStore final : public ProfileStore {
public:
    explicit RegistryProfileStore(std::string application)
        : m_profile(kSettingsCompany, std::move(application))
    {
    }

    std::string GetString(const char* section, const char* entry) override
    {
        return m_profile.GetProfileStringA(section, entry);
    }

    bool WriteString(const char* section, const char* entry, const std::string& value) override
    {
        return m_profile.WriteProfileStringA(section, entry, value.c_str());
    }

    std::optional<std::vector<BYTE>> GetBinary(const char* section, const char* entry) override
    {
        std::vector<BYTE> data;
        // A failed read yields nullopt, so the caller can tell it apart from an empty value.
        if (!m_profile.GetProfileBinary(section, entry, data))
            return std::nullopt;
        return data;
    }

    bool WriteBinary(const char* section, const char* entry, std::span<const BYTE> value) override
    {
        // The size is narrowed to UINT for the profile call.
        return m_profile.WriteProfileBinary(section, entry, value.data(), static_cast<UINT>(value.size()));
    }

private:
    RegistryProfile m_profile;
};

} // namespace

std::unique_ptr<ProfileStore> MakeUserProfileStore(const char* application)
{
    return std::make_unique<RegistryProfileStore>(application);
}
