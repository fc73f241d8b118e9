/*
 * Tests GetModuleHandleA and GetModuleFileNameA against the running test program and a plug-in
 * loaded with dlopen. Name lookups ignore case and accept a Windows suffix, file names match
 * /proc/self/exe or realpath, and unknown names or addresses fail with ERROR_MOD_NOT_FOUND. Short
 * buffers are checked for truncation, terminator and writes past the given size.
 */
#include <platform/base.h>
#include <platform/modules.h>
#include <platform/process.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace {

// Empty when readlink fails.
std::string ProgramPath()
{
    char path[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, n > 0 ? static_cast<std::size_t>(n) : 0);
}

} // namespace

TEST(ModuleNames, ProgramHandleAndPath)
{
    EXPECT_EQ(GetModuleHandleA(nullptr), MainModule());
    EXPECT_EQ(GetModuleHandleA("platform_process_tests"), MainModule());
    EXPECT_EQ(GetModuleHandleA("PLATFORM_PROCESS_TESTS.EXE"), MainModule());
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    EXPECT_EQ(std::string(buffer), ProgramPath());
    EXPECT_EQ(length, ProgramPath().size());
    EXPECT_EQ(GetModuleHandleA("NoSuchPlugin.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(ModuleNames, ShortBufferIsFilledTerminatedAndReported)
{
    const std::string path = ProgramPath();
    ASSERT_GT(path.size(), 5u);
    struct Case {
        DWORD size;
        DWORD result;
        bool truncated;
    };
    // Size 5 keeps 4 characters plus the terminator, returns 5 and sets ERROR_INSUFFICIENT_BUFFER.
    // A size of the path length plus 1 fits the whole path and returns its length without the
    // terminator.
    const Case cases[] = {
        { 1, 1, true },
        { 5, 5, true },
        { static_cast<DWORD>(path.size()), static_cast<DWORD>(path.size()), true },
        { static_cast<DWORD>(path.size() + 1), static_cast<DWORD>(path.size()), false },
    };
    for (const Case& c : cases) {
        // Four 'X' bytes after the given size reveal any write at buffer[c.size].
        std::vector<char> buffer(c.size + 4, 'X');
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), c.size), c.result) << c.size;
        const std::size_t kept = c.truncated ? c.size - 1 : path.size();
        EXPECT_EQ(std::string(buffer.data()), path.substr(0, kept)) << c.size;
        EXPECT_EQ(buffer[c.size], 'X') << "wrote past the buffer of " << c.size;
        EXPECT_EQ(GetLastError(), c.truncated ? ERROR_INSUFFICIENT_BUFFER : ERROR_SUCCESS) << c.size;
    }
}

TEST(ModuleNames, PluginFindsItsOwnModuleByItsWindowsName)
{
    void* library = dlopen(PROBE_PLUGIN, RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    // The plug-in reports its own module handle from the inside.
    auto ownModule = reinterpret_cast<HINSTANCE (*)()>(dlsym(library, "ProbePluginModule"));
    ASSERT_NE(ownModule, nullptr);
    HMODULE plugin = ownModule();
    ASSERT_NE(plugin, nullptr);
    EXPECT_NE(plugin, MainModule());
    EXPECT_EQ(GetModuleHandleA("ProbePlugin.dll"), plugin);
    EXPECT_EQ(GetModuleHandleA("probeplugin.DLL"), plugin);
    char buffer[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(plugin, buffer, MAX_PATH), 0u);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(PROBE_PLUGIN, resolved), nullptr);
    EXPECT_STREQ(buffer, resolved);
    dlclose(library);
}

TEST(ModuleNames, UnknownModuleHasNoFileName)
{
    // The address of a static in the test is not the base of any module, so the lookup must fail.
    static int notAModuleBase = 0;
    char buffer[MAX_PATH] = "unchanged";
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(&notAModuleBase), buffer, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}
