// The application's profile in the per-user hive: where values land, round trips, missing
// values, an application without a company key, and the recent-file list.
#include "temp_registry.h"

#include <platform/framework/app.h>
#include <platform/registry.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads a value straight from the hive, as another program would.
bool ReadRaw(const std::string& key, const char* name, DWORD& type, std::vector<BYTE>& data)
{
    // Gets the value's size by querying once with a null data pointer, then sizes the vector and
    // queries again to fetch the bytes. It returns false if the key cannot be opened or either
    // query fails.
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    DWORD bytes = 0;
    LONG status = RegQueryValueExA(opened, name, nullptr, &type, nullptr, &bytes);
    if (status == ERROR_SUCCESS) {
        data.resize(bytes);
        status = RegQueryValueExA(opened, name, nullptr, &type, data.data(), &bytes);
        // The second query can report fewer bytes than the first, so the vector is trimmed to
        // exactly what was stored before the caller compares it.
        data.resize(bytes);
    }
    // The key is closed whether the queries succeeded or not, so a failed read leaves no open
    // handle behind.
    RegCloseKey(opened);
    return status == ERROR_SUCCESS;
}

} // namespace

// SetRegistryKey supplies the company part, and the profile name is expected to equal the
// constructor's name. Values must then appear under Software, company, application and section in
// the per-user hive.
TEST(Profile, ValuesLandUnderCompanyApplicationAndSection)
{
    // Created first so every hive access in the test goes to a private folder that is removed when
    // the test ends.
    TempRegistry registry;
    CWinApp app("ImageLoader");
    app.SetRegistryKey("Quadrel");
    EXPECT_STREQ(app.m_pszRegistryKey, "Quadrel");
    EXPECT_STREQ(app.m_pszProfileName, "ImageLoader");

    ASSERT_TRUE(app.WriteProfileString("Settings", "Port", "COM3"));
    const BYTE address[4] = { 0xC0, 0xA8, 0x77, 0xC8 };
    // The byte count is passed explicitly, and the raw read must give back REG_BINARY with exactly
    // those four bytes.
    ASSERT_TRUE(app.WriteProfileBinary("Settings", "LastUsedFTP", address, 4));

    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(ReadRaw("Software\\Quadrel\\ImageLoader\\Settings", "Port", type, data));
    EXPECT_EQ(type, REG_SZ);
    // Building a std::string from the raw bytes reads up to a zero, so this relies on the stored
    // string data carrying its terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data())), "COM3");
    ASSERT_TRUE(ReadRaw("Software\\Quadrel\\ImageLoader\\Settings", "LastUsedFTP", type, data));
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(data, (std::vector<BYTE>{ 0xC0, 0xA8, 0x77, 0xC8 }));
}

// The writer lives only in the inner block, so the reader can only see values that reached the
// hive, not state held by an object.
TEST(Profile, RoundTripsThroughAFreshApplicationObject)
{
    TempRegistry registry;
    {
        CWinApp writer("ImageLoader");
        writer.SetRegistryKey("Quadrel");
        ASSERT_TRUE(writer.WriteProfileString("Settings", "LastUsedPath", "/home/user/images"));
        ASSERT_TRUE(writer.WriteProfileInt("Settings", "Count", -7));
        // A zero byte and 0xFF are included so the check fails if binary data is cut at a zero or
        // sign-mangled.
        const BYTE bytes[3] = { 0, 0xFF, 0x10 };
        ASSERT_TRUE(writer.WriteProfileBinary("Settings", "Blob", bytes, 3));
    }
    CWinApp reader("ImageLoader");
    reader.SetRegistryKey("Quadrel");
    EXPECT_EQ(reader.GetProfileString("Settings", "LastUsedPath"), "/home/user/images");
    // GetProfileInt's result is unsigned (compared with 42u elsewhere), so it is cast back to int
    // to recover -7; the default 5 must not be used.
    EXPECT_EQ(static_cast<int>(reader.GetProfileInt("Settings", "Count", 5)), -7);

    BYTE* raw = nullptr;
    UINT size = 0;
    // On success the buffer is allocated for the caller, who owns it and frees it with delete[]
    // below.
    ASSERT_TRUE(reader.GetProfileBinary("Settings", "Blob", &raw, &size));
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[1], 0xFF);
    EXPECT_EQ(raw[2], 0x10);
    delete[] raw;
}

TEST(Profile, MissingValuesGiveDefaults)
{
    TempRegistry registry;
    CWinApp app("ImageLoader");
    app.SetRegistryKey("Quadrel");
    // With no default given, a missing string comes back empty.
    EXPECT_EQ(app.GetProfileString("Settings", "Port"), "");
    EXPECT_EQ(app.GetProfileString("Settings", "Port", "COM1"), "COM1");
    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 42), 42u);
    // Both outputs start as non-null and nonzero junk so the test proves a failed read clears them
    // rather than leaving them untouched.
    BYTE* raw = reinterpret_cast<BYTE*>(&app);
    UINT size = 99;
    EXPECT_FALSE(app.GetProfileBinary("Settings", "LastUsedFTP", &raw, &size));
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(Profile, WithoutCompanyKeyNothingIsWrittenAndReadsGiveDefaults)
{
    // No SetRegistryKey call here, so the application has only a profile name and no company part.
    TempRegistry registry;
    CWinApp app("FlashNotice");
    EXPECT_FALSE(app.WriteProfileString("Settings", "Port", "COM2"));
    EXPECT_EQ(app.GetProfileString("Settings", "Port", "none"), "none");
    DWORD type = 0;
    std::vector<BYTE> data;
    // Checks that the write did not fall back to a path made of the application name alone.
    EXPECT_FALSE(ReadRaw("Software\\FlashNotice\\Settings", "Port", type, data));
}

TEST(RecentFiles, AddedPathsAreSavedAtOnceNewestFirst)
{
    TempRegistry registry;
    const std::string key = "Software\\Corvane Applications ZT-PLC\\Download\\Recent File List";
    {
        CWinApp app("Download");
        app.SetRegistryKey("Corvane Applications ZT-PLC");
        // Asks for eight slots; the list object must exist and report that size even though it is
        // still empty.
        app.LoadStdProfileSettings(8);
        ASSERT_NE(app.m_pRecentFileList, nullptr);
        EXPECT_EQ(app.m_pRecentFileList->GetSize(), 8);
        // Each add must be written to the hive straight away, newest as File1; the third slot is
        // never written while only two paths are known.
        app.AddToRecentFileList("/data/a.hex");
        app.AddToRecentFileList("/data/b.h86");
        // Saved before the application ends: a program killed now keeps its list.
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_TRUE(ReadRaw(key, "File1", type, data));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data())), "/data/b.h86");
        ASSERT_TRUE(ReadRaw(key, "File2", type, data));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data())), "/data/a.hex");
        EXPECT_FALSE(ReadRaw(key, "File3", type, data));
    }
    // A second object loading the same profile must see the saved order, proving the list is read
    // back from the hive.
    CWinApp again("Download");
    again.SetRegistryKey("Corvane Applications ZT-PLC");
    again.LoadStdProfileSettings(8);
    ASSERT_NE(again.m_pRecentFileList, nullptr);
    EXPECT_EQ((*again.m_pRecentFileList)[0], "/data/b.h86");
    EXPECT_EQ((*again.m_pRecentFileList)[1], "/data/a.hex");
    // Re-adding a path already in the list moves it to the front instead of duplicating it, so
    // b.h86 drops to the second place.
    again.AddToRecentFileList("/data/a.hex");
    EXPECT_EQ((*again.m_pRecentFileList)[0], "/data/a.hex");
    EXPECT_EQ((*again.m_pRecentFileList)[1], "/data/b.h86");
}

// No list is created without a company key or with zero entries. Adding to the missing list must
// then do nothing.
TEST(RecentFiles, NoListWithoutProfileOrWithZeroEntries)
{
    TempRegistry registry;
    CWinApp noKey("Download");
    noKey.LoadStdProfileSettings(8);
    EXPECT_EQ(noKey.m_pRecentFileList, nullptr);
    noKey.AddToRecentFileList("/data/a.hex"); // must not crash

    CWinApp zero("Download");
    zero.SetRegistryKey("Corvane Applications ZT-PLC");
    zero.LoadStdProfileSettings(0);
    EXPECT_EQ(zero.m_pRecentFileList, nullptr);
}
