/*
 * Checks module lookup. The test program's own handle equals MainModule and its path names the
 * test binary. The address of std::abort resolves to a different module whose path contains libc,
 * and a null address resolves to no module.
 */
#include <platform/modules.h>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Modules, TheProgramIsItsOwnModule)
{
    HINSTANCE self = CORVANE_THIS_MODULE();
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self, MainModule());
    const std::string path = ModulePath(nullptr);
    EXPECT_NE(path.find("platform_base_tests"), std::string::npos) << path;
    EXPECT_EQ(ModulePath(self), path);
}

TEST(Modules, ALibraryAddressBelongsToAnotherModule)
{
    HINSTANCE libc = ModuleOfAddress(reinterpret_cast<const void*>(&std::abort));
    ASSERT_NE(libc, nullptr);
    EXPECT_NE(libc, MainModule());
    EXPECT_NE(ModulePath(libc).find("libc"), std::string::npos);
    EXPECT_EQ(ModuleOfAddress(nullptr), nullptr);
}
