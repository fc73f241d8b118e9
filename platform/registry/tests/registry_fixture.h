// A fresh, empty hive folder per test, selected through CORVANE_REGISTRY_DIR.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class RegistryFolder : public ::testing::Test {
protected:
    // SetUp makes a folder with a unique name under the system temp folder; mkdtemp fills in the
    // trailing XXXXXX in place, so the pattern has to be a writable std::string. setenv with
    // overwrite 1 then replaces any earlier value of CORVANE_REGISTRY_DIR.
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-registry-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        setenv("CORVANE_REGISTRY_DIR", m_dir.c_str(), 1);
    }

    void TearDown() override
    {
        std::error_code ec;
        // Owner read, write and search rights are added back first, so a folder a test left locked
        // can still be removed; errors land in ec and are ignored.
        std::filesystem::permissions(
            m_dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_dir, ec);
        unsetenv("CORVANE_REGISTRY_DIR");
    }

    std::string UserHivePath() const { return m_dir + "/user.hive"; }
    std::string MachineHivePath() const { return m_dir + "/machine.hive"; }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    std::string m_dir;
};
