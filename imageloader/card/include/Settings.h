// ImageLoader's stored settings: the serial port, the folder of the last opened image and the
// memory-card address, in the per-user profile of company "Quadrel", application
// "ImageLoader", section "Settings". Defaults for missing values are decided here; the
// storage itself is behind ProfileStore.
#pragma once

#include "CardAddress.h"

#include <platform/types.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr char kSettingsCompany[] = "Quadrel";
inline constexpr char kSettingsApplication[] = "ImageLoader";
inline constexpr char kSettingsSection[] = "Settings";

// The framework's profile calls of one application, reduced to what the settings use.
class ProfileStore {
public:
    virtual ~ProfileStore() = default;
    // The stored text, or empty when missing.
    virtual std::string GetString(const char* section, const char* entry) = 0;
    virtual bool WriteString(const char* section, const char* entry, const std::string& value) = 0;
    // The stored bytes, or nullopt when missing.
    virtual std::optional<std::vector<BYTE>> GetBinary(const char* section, const char* entry) = 0;
    virtual bool WriteBinary(const char* section, const char* entry, std::span<const BYTE> value) = 0;
};

class CImageLoaderSettings {
public:
    explicit CImageLoaderSettings(ProfileStore& store)
        : m_store(store)
    {
    }

    // "Port": the stored text as it is (the dialog matches it against its list).
    std::string Port();
    bool SetPort(const std::string& port);

    // "LastUsedPath": folder of the image opened last; empty when missing.
    std::string LastUsedPath();
    bool SetLastUsedPath(const std::string& folder);

    // "LastUsedFTP": the memory-card address. A missing value, or one that is not exactly four
    // bytes long, counts as missing: the default is written at once and returned.
    CardAddress LoadCardAddress();
    bool SaveCardAddress(const CardAddress& address);

private:
    ProfileStore& m_store;
};

// The profile of the running user under "Quadrel"\<application>, on the platform's registry.
std::unique_ptr<ProfileStore> MakeUserProfileStore(const char* application = kSettingsApplication);
