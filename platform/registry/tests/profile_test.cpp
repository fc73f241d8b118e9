/*
 * Tests RegistryProfile, which keeps program settings under
 * Software\<company>\<application>\<section> in the per-user hive through the Reg* calls. Each
 * test runs in the RegistryFolder fixture, so it starts from its own hive folder. A second profile
 * object reads back what an earlier one wrote. The tests cover defaults for missing or wrongly
 * typed entries, deletion by a null string, a save that fails, and where a text value ends.
 */
#include "registry_fixture.h"

#include <platform/profile.h>
#include <platform/registry.h>

using Profile = RegistryFolder;

TEST_F(Profile, MissingEntriesGiveTheDefaults)
{
    // Nothing has been written, so each getter returns its default; the string default is empty
    // when none is given.
    const RegistryProfile profile("Quadrel", "ImageLoader");
    EXPECT_EQ(profile.GetProfileStringA("Settings", "Port", "COM1"), "COM1");
    EXPECT_EQ(profile.GetProfileStringA("Settings", "LastUsedPath"), "");
    // The int getter returns UINT, so -5 comes back as its unsigned wrap.
    EXPECT_EQ(profile.GetProfileIntA("Settings", "Count", -5), static_cast<UINT>(-5));
    std::vector<BYTE> data{ 1, 2 };
    // A miss also clears the output vector.
    EXPECT_FALSE(profile.GetProfileBinary("Settings", "LastUsedFTP", data));
    EXPECT_TRUE(data.empty());
}

TEST_F(Profile, EntriesLiveUnderCompanyApplicationAndSection)
{
    RegistryProfile profile("Quadrel", "ImageLoader");
    ASSERT_TRUE(profile.WriteProfileStringA("Settings", "Port", "COM2"));
    ASSERT_TRUE(profile.WriteProfileStringA("Settings", "LastUsedPath", "/home/u/Images \"new\""));
    const BYTE address[] = { 0xC0, 0xA8, 0x77, 0xC8 };
    ASSERT_TRUE(profile.WriteProfileBinary("Settings", "LastUsedFTP", address, 4));
    // A negative int goes through the same UINT and reads back as -3 after the cast below.
    ASSERT_TRUE(profile.WriteProfileInt("Settings", "Count", -3));

    // Another profile object (as in a later run of the program) reads the same values.
    const RegistryProfile later("Quadrel", "ImageLoader");
    EXPECT_EQ(later.GetProfileStringA("Settings", "Port", "COM1"), "COM2");
    // Section and entry names match regardless of case.
    EXPECT_EQ(later.GetProfileStringA("settings", "lastusedpath"), "/home/u/Images \"new\"");
    std::vector<BYTE> data;
    EXPECT_TRUE(later.GetProfileBinary("Settings", "LastUsedFTP", data));
    EXPECT_EQ(data, std::vector<BYTE>(address, address + 4));
    EXPECT_EQ(static_cast<int>(later.GetProfileIntA("Settings", "Count", 0)), -3);
    // Another application under the same company sees none of these entries.
    EXPECT_EQ(RegistryProfile("Quadrel", "Download").GetProfileStringA("Settings", "Port", "none"), "none");

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quadrel\\ImageLoader\\Settings", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // With a null buffer the query reports only the type and size: 4 bytes of binary.
    EXPECT_EQ(RegQueryValueExA(key, "LastUsedFTP", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 4u);
    RegCloseKey(key);
    // The hive text writes binary as lowercase hex pairs.
    EXPECT_NE(ReadFile(UserHivePath()).find("value \"LastUsedFTP\" binary c0a877c8"), std::string::npos);
}

TEST_F(Profile, EntryOfAnotherTypeReadsAsMissing)
{
    RegistryProfile profile("Quadrel", "ImageLoader");
    // Port now holds a number and LastUsedFTP holds text, so each getter of the other kind treats
    // the entry as missing.
    ASSERT_TRUE(profile.WriteProfileInt("Settings", "Port", 3));
    ASSERT_TRUE(profile.WriteProfileStringA("Settings", "LastUsedFTP", "192.168.0.1"));
    EXPECT_EQ(profile.GetProfileStringA("Settings", "Port", "COM1"), "COM1");
    std::vector<BYTE> data;
    EXPECT_FALSE(profile.GetProfileBinary("Settings", "LastUsedFTP", data));
    EXPECT_EQ(profile.GetProfileIntA("Settings", "LastUsedFTP", 9), 9u);
}

TEST_F(Profile, NullValueRemovesTheEntry)
{
    RegistryProfile profile("Quadrel", "ImageLoader");
    ASSERT_TRUE(profile.WriteProfileStringA("Settings", "Port", "COM4"));
    // A null value deletes the entry, and deleting it again still reports success.
    EXPECT_TRUE(profile.WriteProfileStringA("Settings", "Port", nullptr));
    EXPECT_EQ(profile.GetProfileStringA("Settings", "Port", "gone"), "gone");
    EXPECT_TRUE(profile.WriteProfileStringA("Settings", "Port", nullptr))
        << "removing a missing entry is no failure";
}

TEST_F(Profile, WriteThatCannotBeSavedReportsFailure)
{
    RegistryProfile profile("Quadrel", "ImageLoader");
    ASSERT_TRUE(profile.WriteProfileStringA("Settings", "Port", "COM1"));
    // Once the hive file is read-only the save fails, and the refused value is not kept in memory
    // either.
    ASSERT_EQ(chmod(UserHivePath().c_str(), 0444), 0);
    EXPECT_FALSE(profile.WriteProfileStringA("Settings", "Port", "COM2"));
    EXPECT_EQ(profile.GetProfileStringA("Settings", "Port"), "COM1");
}

TEST_F(Profile, ProgramProfileUsesTheCompanyKeyAndTheProgramName)
{
    // SetRegistryKey sets the company. Without SetProfileApplicationName, the application is the
    // program's name, here the test binary's.
    SetRegistryKey("Corvane Applications ZT-PLC");
    const RegistryProfile profile = AppProfile();
    EXPECT_EQ(profile.Company(), "Corvane Applications ZT-PLC");
    EXPECT_EQ(profile.Application(), "platform_registry_tests");
    EXPECT_EQ(profile.SectionKey("Recent File List"),
        "Software\\Corvane Applications ZT-PLC\\platform_registry_tests\\Recent File List");
    SetProfileApplicationName("Download");
    EXPECT_EQ(AppProfile().Application(), "Download");
    // Empty strings reset both globals so that later tests get the defaults.
    SetProfileApplicationName("");
    SetRegistryKey("");
}

TEST_F(Profile, AStringValueEndsAtItsFirstNulOrWithItsData)
{
    struct Row {
        const char* what;
        std::string stored;
        const char* read;
    };
    // The lengths are given because a std::string built from a C string would stop at the first
    // NUL; the store keeps only the text before the first NUL.
    const Row rows[] = {
        { "ended by a NUL", std::string("COM2\0", 5), "COM2" },
        { "stored without its NUL", "COM3", "COM3" },
        { "a NUL inside", std::string("COM4\0junk\0", 10), "COM4" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quadrel\\ImageLoader\\Settings", 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, "Port", 0, REG_SZ, reinterpret_cast<const BYTE*>(row.stored.data()),
                      static_cast<DWORD>(row.stored.size())),
            ERROR_SUCCESS);
        RegCloseKey(key);
        // A fresh profile reads the stored value each time.
        EXPECT_EQ(RegistryProfile("Quadrel", "ImageLoader").GetProfileStringA("Settings", "Port"), row.read);
    }
}
