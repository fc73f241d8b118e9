/*
 * Tests the Reg* calls end to end against real hive files in the RegistryFolder fixture's folder.
 * They cover missing keys and values, the two separate root hives, size queries and short buffers,
 * argument and handle checks, read-only handles, read-only files and folders, a corrupt hive, a
 * file replaced by another writer, and writers on several threads. Several tests also read the
 * hive text to check what a save wrote.
 */
#include "registry_fixture.h"

#include <platform/registry.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace {

// A deep machine key whose names hold spaces, a slash and parentheses.
const char kGatewayKey[] = "Software\\3S-Smart Software Solutions GmbH\\Gateway "
                           "Server\\Drivers\\Standard\\Settings\\Tcp/Ip (Level 2 Route)";

// Uses EXPECT rather than ASSERT so that it can return a value; on failure the test goes on with a
// null key.
HKEY CreateKey(HKEY root, const char* path, REGSAM access = KEY_READ | KEY_WRITE)
{
    HKEY key = nullptr;
    EXPECT_EQ(
        RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    return key;
}

LONG SetDword(HKEY key, const char* name, DWORD value)
{
    // sizeof value is 4, the only size RegSetValueExA accepts for REG_DWORD.
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LONG SetText(HKEY key, const char* name, const char* text)
{
    // Passes the terminator too; the store drops it.
    return RegSetValueExA(
        key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
}

// The gateway page's read: any failure reads as 0.
DWORD ReadDword(HKEY root, const char* path, const char* name)
{
    HKEY key = nullptr;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size)
        != ERROR_SUCCESS)
        value = 0;
    RegCloseKey(key);
    return value;
}

} // namespace

using Registry = RegistryFolder;

TEST_F(Registry, MissingKeyAndMissingValueAreFileNotFound)
{
    HKEY key = nullptr;
    // A failed open leaves the output null.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGatewayKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    key = CreateKey(HKEY_LOCAL_MACHINE, kGatewayKey);
    DWORD size = 4;
    DWORD value = 0;
    // The key exists but has no such value, which is also ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegQueryValueExA(key, "Buffersize", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
        ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kGatewayKey, "Buffersize"), 0u);
}

TEST_F(Registry, GatewayValuesAreWrittenToTheMachineHiveAndReadBack)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // An empty string goes into the class argument, which the call ignores.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kGatewayKey, 0, const_cast<char*>(""),
                  REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(SetDword(key, "Buffersize", 4096), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, "Blocksize", 8192), ERROR_SUCCESS);
    RegCloseKey(key);

    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kGatewayKey, "Buffersize"), 4096u);
    // Value names match regardless of case.
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kGatewayKey, "BLOCKSIZE"), 8192u);
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kGatewayKey, "Buffersize"), 0u) << "the hives are separate";
    const std::string text = ReadFile(MachineHivePath());
    EXPECT_NE(text.find("value \"Blocksize\" dword 8192"), std::string::npos) << text;

    ASSERT_EQ(RegCreateKeyExA(
                  HKEY_LOCAL_MACHINE, kGatewayKey, 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition),
        ERROR_SUCCESS);
    // An existing key, even when requested with KEY_READ only, reports REG_OPENED_EXISTING_KEY.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
}

TEST_F(Registry, QueryReportsSizesAndShortBuffers)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Quadrel\\ImageLoader\\Settings");
    ASSERT_EQ(SetText(key, "Port", "COM3"), ERROR_SUCCESS);
    const BYTE address[4] = { 0xC0, 0xA8, 0x77, 0xC8 };
    ASSERT_EQ(RegSetValueExA(key, "LastUsedFTP", 0, REG_BINARY, address, 4), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Port", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 5u) << "text and terminator";

    char text[8] = "xxxxxxx";
    // One byte short: ERROR_MORE_DATA with the needed 5, and text keeps its x's.
    size = 4;
    EXPECT_EQ(
        RegQueryValueExA(key, "Port", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    size = 5;
    // A buffer of exactly 5 takes the text and its terminator.
    EXPECT_EQ(
        RegQueryValueExA(key, "port", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "COM3");

    BYTE bytes[4] = {};
    size = 3;
    // Binary data gets no terminator, so 3 bytes are short of 4.
    EXPECT_EQ(RegQueryValueExA(key, "LastUsedFTP", nullptr, &type, bytes, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    size = sizeof bytes;
    EXPECT_EQ(RegQueryValueExA(key, "LastUsedFTP", nullptr, &type, bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(std::memcmp(bytes, address, 4), 0);
    RegCloseKey(key);
}

TEST_F(Registry, TextWithoutTerminatorIsStoredTheSame)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\T");
    // Size 4 with no terminator; the query still returns 5 bytes, with the terminator added.
    ASSERT_EQ(RegSetValueExA(key, "a", 0, REG_SZ, reinterpret_cast<const BYTE*>("COM2"), 4), ERROR_SUCCESS);
    char text[8] = {};
    DWORD size = sizeof text;
    EXPECT_EQ(
        RegQueryValueExA(key, "a", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 5u);
    EXPECT_STREQ(text, "COM2");
    RegCloseKey(key);
}

TEST_F(Registry, BadArgumentsAndHandlesAreRefused)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\T");
    const DWORD value = 1;
    // REG_DWORD with 2 bytes is refused.
    EXPECT_EQ(RegSetValueExA(key, "d", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 2),
        ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(key, "b", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    BYTE buffer[4];
    // A buffer without a size pointer is refused before the value is looked up.
    EXPECT_EQ(RegQueryValueExA(key, "d", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    // RegOpenKeyExA refuses a null result pointer.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The first close removes the handle from the table, so every later use of it gives an invalid
    // handle.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetDword(key, "d", 1), ERROR_INVALID_HANDLE);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "d", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, KeyOpenedForReadingRefusesChanges)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\T");
    ASSERT_EQ(SetDword(key, "d", 1), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\T", 0, KEY_READ, &key), ERROR_SUCCESS);
    // The key was opened with KEY_READ alone, so changes are refused without touching the file.
    EXPECT_EQ(SetDword(key, "d", 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(key, "d"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, "Software\\T", "d"), 1u);
}

TEST_F(Registry, DeletedValueIsGoneFromTheFile)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\T");
    ASSERT_EQ(SetText(key, "keep", "1"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "drop", "2"), ERROR_SUCCESS);
    // Deletion matches names regardless of case, so the second delete finds nothing.
    EXPECT_EQ(RegDeleteValueA(key, "DROP"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "drop"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    const std::string text = ReadFile(UserHivePath());
    EXPECT_EQ(text.find("drop"), std::string::npos) << text;
    EXPECT_NE(text.find("keep"), std::string::npos) << text;
}

TEST_F(Registry, ReadOnlyHiveFileRefusesWritesAndKeepsTheStoredValue)
{
    HKEY key = CreateKey(HKEY_LOCAL_MACHINE, kGatewayKey);
    ASSERT_EQ(SetDword(key, "Buffersize", 1024), ERROR_SUCCESS);
    const std::string before = ReadFile(MachineHivePath());
    // The hive file becomes read-only while the key handle stays open.
    ASSERT_EQ(chmod(MachineHivePath().c_str(), 0444), 0);

    // The handle still has write access, yet the save fails, and the value in memory stays 1024.
    EXPECT_EQ(SetDword(key, "Buffersize", 4096), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kGatewayKey, "Buffersize"), 1024u)
        << "a refused value must not be kept";
    HKEY other = nullptr;
    // An existing key opened with write access is refused at open time.
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kGatewayKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                  &other, nullptr),
        ERROR_ACCESS_DENIED);
    // A missing key must be created and saved, so even KEY_READ fails.
    EXPECT_EQ(RegCreateKeyExA(
                  HKEY_LOCAL_MACHINE, "Software\\New", 0, nullptr, 0, KEY_READ, nullptr, &other, nullptr),
        ERROR_ACCESS_DENIED);
    EXPECT_EQ(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGatewayKey, 0, KEY_READ | KEY_WRITE, &other), ERROR_ACCESS_DENIED);
    // Every refused call left the file byte for byte as it was.
    EXPECT_EQ(ReadFile(MachineHivePath()), before);
    RegCloseKey(key);

    // The per-user hive beside it is not affected.
    HKEY user = CreateKey(HKEY_CURRENT_USER, "Software\\T");
    EXPECT_EQ(SetDword(user, "d", 1), ERROR_SUCCESS);
    RegCloseKey(user);
}

TEST_F(Registry, UnwritableFolderRefusesWrites)
{
    HKEY key = CreateKey(HKEY_LOCAL_MACHINE, kGatewayKey);
    ASSERT_EQ(SetDword(key, "Buffersize", 1024), ERROR_SUCCESS);
    RegCloseKey(key);
    // Readable by everybody, writable by nobody but the super-user.
    ASSERT_EQ(chmod(MachineHivePath().c_str(), 0644), 0);
    ASSERT_EQ(chmod(m_dir.c_str(), 0555), 0);

    // The super-user may write anywhere, so the check runs as an ordinary user then.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As root, the child switches to group and user 65534. The group comes first, because
        // setgid needs the privilege that setuid gives up.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        HKEY k = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGatewayKey, 0, KEY_READ, &k) != ERROR_SUCCESS)
            _exit(11);
        if (SetDword(k, "Buffersize", 4096) != ERROR_ACCESS_DENIED)
            _exit(12);
        if (ReadDword(HKEY_LOCAL_MACHINE, kGatewayKey, "Buffersize") != 1024)
            _exit(13);
        HKEY w = nullptr;
        if (RegCreateKeyExA(
                HKEY_LOCAL_MACHINE, kGatewayKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &w, nullptr)
            != ERROR_ACCESS_DENIED)
            _exit(14);
        // _exit ends the child without running atexit handlers or static destructors, which belong
        // to the parent's test run; the result comes back only as the exit code.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no user switch, 11 read failed, 12 write not refused, "
                                         "13 refused value kept, 14 create for writing not refused";
}

TEST_F(Registry, CorruptHiveIsMovedAsideAndDefaultsApply)
{
    const std::string garbage = "this is\nnot a hive\n";
    WriteFile(UserHivePath(), garbage);
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    // A hive that fails to parse is treated as empty, so the key is missing. The file is moved
    // aside, and a message on stderr names the path, the line and where the file went.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(UserHivePath()), std::string::npos) << message;
    EXPECT_NE(message.find("line 1"), std::string::npos) << message;
    EXPECT_NE(message.find("moved to"), std::string::npos) << message;

    std::string aside;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
        // The moved file's name starts with "user.hive.corrupt-" and stays in the same folder.
        if (entry.path().filename().string().rfind("user.hive.corrupt-", 0) == 0)
            aside = entry.path().string();
    }
    ASSERT_FALSE(aside.empty()) << "the corrupt file must be kept";
    EXPECT_EQ(ReadFile(aside), garbage);

    // The next save writes a new hive in the usual place.
    key = CreateKey(HKEY_CURRENT_USER, "Software\\T");
    EXPECT_EQ(SetDword(key, "d", 7), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(ReadFile(aside), garbage) << "a save must not touch the file moved aside";
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, "Software\\T", "d"), 7u);
}

TEST_F(Registry, ChangesByAnotherWriterAreSeenAndKept)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\T");
    ASSERT_EQ(SetDword(key, "mine", 1), ERROR_SUCCESS);
    // Another program replaces the file as a save does.
    const std::string replaced = ReadFile(UserHivePath()) + "value \"theirs\" dword 2\n";
    WriteFile(UserHivePath() + ".new", replaced);
    // rename swaps in the whole new file at once.
    ASSERT_EQ(rename((UserHivePath() + ".new").c_str(), UserHivePath().c_str()), 0);

    // The next read picks up the replaced file.
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, "Software\\T", "theirs"), 2u);
    // The save starts from the file on disk, so it keeps the other writer's value as well as its
    // own.
    ASSERT_EQ(SetDword(key, "later", 3), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string text = ReadFile(UserHivePath());
    EXPECT_NE(text.find("\"theirs\" dword 2"), std::string::npos) << text;
    EXPECT_NE(text.find("\"mine\" dword 1"), std::string::npos) << text;
}

// Four threads each open their own handle to one key and write 40 distinct values, 160 in all.
// Every value must be present afterwards, so no save may overwrite another thread's changes.
TEST_F(Registry, ThreadsWritingAtOnceLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kValues = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Threads");
            for (int i = 0; i < kValues; ++i)
                EXPECT_EQ(SetDword(key, ("t" + std::to_string(t) + "_" + std::to_string(i)).c_str(), i + 1),
                    ERROR_SUCCESS);
            RegCloseKey(key);
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kValues; ++i)
            EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, "Software\\Threads",
                          ("t" + std::to_string(t) + "_" + std::to_string(i)).c_str()),
                static_cast<DWORD>(i + 1));
    }
}
