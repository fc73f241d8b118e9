// What the RQ601 end-to-end tests share: a plug-in installed as the system installs it (in a
// folder, its target XML file one folder above), a parameter file copied from the fixtures, the
// real corvane-host run headless on them, and readers of what it left behind.
#pragma once

#include "host_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

inline std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The probe records how it was started: its program file, then (after two other fields) its
// arguments, NUL-separated. Waits up to ten seconds for the record to appear.
inline std::vector<std::string> ProbeRecord(const std::filesystem::path& path)
{
    for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i)
        usleep(10000);
    std::vector<std::string> fields;
    const std::string text = ReadAll(path);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        fields.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return fields;
}

struct InstalledPlugin {
    const char* file; // the built plug-in
    const char* eventFile; // its target XML file among the fixtures
};

class InstalledPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path()
            / ("rq601-" + std::to_string(getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "plugins");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void Install(const InstalledPlugin& which)
    {
        plugin = root / "plugins" / std::filesystem::path(which.file).filename();
        std::filesystem::copy_file(which.file, plugin, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(std::filesystem::path(RQ601_FIXTURES) / which.eventFile,
            root / which.eventFile, std::filesystem::copy_options::overwrite_existing);
    }
    void UseParameters(const char* fixture)
    {
        params = root / "params.txt";
        std::filesystem::copy_file(std::filesystem::path(RQ601_FIXTURES) / fixture, params,
            std::filesystem::copy_options::overwrite_existing);
        original = ReadAll(params);
    }
    HostRun Run(const std::vector<std::string>& actions, const std::vector<std::string>& extra = {},
        const std::vector<std::string>& environment = {})
    {
        std::vector<std::string> args
            = { "--plugin", plugin.string(), "--params", params.string(), "--headless" };
        for (const std::string& action : actions) {
            args.push_back("--do");
            args.push_back(action);
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return RunHost(args, environment);
    }

    std::filesystem::path root;
    std::filesystem::path plugin;
    std::filesystem::path params;
    std::string original;
};
