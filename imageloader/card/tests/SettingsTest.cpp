/*
 * Tests the settings layer over a profile store. The card address is a four-byte binary entry
 * under Settings/LastUsedFTP; when it is missing or has the wrong length, the default is used and
 * written back at once. The port and last used path are plain strings in the same section. An
 * in-memory store serves most tests, and the last one runs against the per-user store in a folder
 * of its own.
 */
#include "Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

// The profile as a map of (section, entry) to its type and bytes.
class MemoryProfile final : public ProfileStore {
public:
    // binary records which write stored the entry, so a read of the other kind finds nothing.
    struct Value {
        bool binary;
        std::vector<BYTE> bytes;
    };

    std::string GetString(const char* section, const char* entry) override
    {
        const auto it = values.find({ section, entry });
        // A missing entry and one written as binary both read as an empty string.
        if (it == values.end() || it->second.binary)
            return {};
        return { it->second.bytes.begin(), it->second.bytes.end() };
    }
    bool WriteString(const char* section, const char* entry, const std::string& value) override
    {
        values[{ section, entry }] = { false, { value.begin(), value.end() } };
        return true;
    }
    std::optional<std::vector<BYTE>> GetBinary(const char* section, const char* entry) override
    {
        const auto it = values.find({ section, entry });
        // An empty optional means missing or stored as a string, while an empty vector is a stored
        // binary of length zero.
        if (it == values.end() || !it->second.binary)
            return std::nullopt;
        return it->second.bytes;
    }
    bool WriteBinary(const char* section, const char* entry, std::span<const BYTE> value) override
    {
        values[{ section, entry }] = { true, { value.begin(), value.end() } };
        return true;
    }

    // Keyed by section and entry, so tests can inspect or seed exactly what the settings wrote.
    std::map<std::pair<std::string, std::string>, Value> values;
};

const std::pair<std::string, std::string> kFtpKey{ "Settings", "LastUsedFTP" };

TEST(Settings, MissingAddressWritesDefaultAtOnce)
{
    MemoryProfile profile;
    CImageLoaderSettings settings(profile);
    // The default is written as binary during the load itself, so the profile holds an address
    // even if nothing is saved later.
    EXPECT_EQ(settings.LoadCardAddress(), kDefaultCardAddress);
    ASSERT_TRUE(profile.values.contains(kFtpKey));
    EXPECT_TRUE(profile.values[kFtpKey].binary);
    EXPECT_EQ(profile.values[kFtpKey].bytes, (std::vector<BYTE>{ 0xC0, 0xA8, 0x77, 0xC8 }));
}

TEST(Settings, StoredFourByteAddressIsUsedUnchanged)
{
    MemoryProfile profile;
    profile.values[kFtpKey] = { true, { 10, 0, 0, 5 } };
    CImageLoaderSettings settings(profile);
    EXPECT_EQ(settings.LoadCardAddress(), (CardAddress{ 10, 0, 0, 5 }));
    // A valid stored address is returned and left as it was, not rewritten.
    EXPECT_EQ(profile.values[kFtpKey].bytes, (std::vector<BYTE>{ 10, 0, 0, 5 }));
}

TEST(Settings, AddressOfAnotherLengthCountsAsMissing)
{
    // Zero, three and five bytes all count as missing and are overwritten with the default's four
    // bytes.
    for (const std::vector<BYTE>& wrong :
        { std::vector<BYTE>{}, std::vector<BYTE>{ 1, 2, 3 }, std::vector<BYTE>{ 1, 2, 3, 4, 5 } }) {
        MemoryProfile profile;
        profile.values[kFtpKey] = { true, wrong };
        CImageLoaderSettings settings(profile);
        EXPECT_EQ(settings.LoadCardAddress(), kDefaultCardAddress) << wrong.size();
        EXPECT_EQ(profile.values[kFtpKey].bytes, (std::vector<BYTE>{ 0xC0, 0xA8, 0x77, 0xC8 }))
            << wrong.size();
    }
}

TEST(Settings, ConfirmedAddressIsStoredAndReadBack)
{
    MemoryProfile profile;
    CImageLoaderSettings settings(profile);
    // A saved address is what the next load returns.
    ASSERT_TRUE(settings.SaveCardAddress({ 172, 16, 0, 0 }));
    EXPECT_EQ(settings.LoadCardAddress(), (CardAddress{ 172, 16, 0, 0 }));
}

TEST(Settings, PortAndLastPathAreStringsInTheSettingsSection)
{
    MemoryProfile profile;
    CImageLoaderSettings settings(profile);
    EXPECT_EQ(settings.Port(), "");
    EXPECT_EQ(settings.LastUsedPath(), "");
    settings.SetPort("COM3");
    settings.SetLastUsedPath("/home/u/images");
    EXPECT_EQ(settings.Port(), "COM3");
    EXPECT_EQ(settings.LastUsedPath(), "/home/u/images");
    // The extra parentheses stop the comma inside the braces from splitting the macro's arguments.
    EXPECT_FALSE((profile.values[{ "Settings", "Port" }].binary));
    EXPECT_FALSE((profile.values[{ "Settings", "LastUsedPath" }].binary));
}

} // namespace

namespace {

// The real per-user store, in a registry folder of the test's own.
TEST(UserProfileSettings, DefaultAddressPersistsAcrossStores)
{
    // Named after the process id so concurrent runs do not share a folder. The environment
    // variable directs the store there.
    const std::string folder = testing::TempDir() + "card-settings-" + std::to_string(::getpid());
    ::setenv("CORVANE_REGISTRY_DIR", folder.c_str(), 1);
    auto store = MakeUserProfileStore();
    // A null store means this build has no registry layer, and the test skips.
    if (!store)
        GTEST_SKIP() << "this build has no registry layer";
    {
        // This settings object ends with the inner scope, before a second store is made. The
        // checks below therefore read what was written, not what one object still holds.
        CImageLoaderSettings settings(*store);
        EXPECT_EQ(settings.LoadCardAddress(), kDefaultCardAddress);
        settings.SetPort("COM2");
    }
    auto reopened = MakeUserProfileStore();
    // A second store sees the default that the first load wrote, together with the port set
    // afterwards.
    EXPECT_EQ(reopened->GetBinary("Settings", "LastUsedFTP"), (std::vector<BYTE>{ 0xC0, 0xA8, 0x77, 0xC8 }));
    EXPECT_EQ(CImageLoaderSettings(*reopened).Port(), "COM2");
    ::unsetenv("CORVANE_REGISTRY_DIR");
    // The variable is cleared and the folder removed so no later test inherits them.
    std::filesystem::remove_all(folder);
}

} // namespace
