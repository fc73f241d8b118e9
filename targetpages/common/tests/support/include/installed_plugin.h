// A plug-in installed as the system installs it (in a folder, its target XML file one folder
// above), a parameter file beside it, the real corvane-host run headless on them, and readers of
// what the host and the programs it started left behind.
#pragma once

#include "host_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

std::string ReadAll(const std::filesystem::path& path);
bool Contains(const std::string& text, const std::string& part);
std::size_t Occurrences(const std::string& text, const std::string& part);

// The probe records how it was started: its program file, then (after two other fields) its
// arguments, NUL-separated. Waits up to ten seconds for the record to appear.
std::vector<std::string> ProbeRecord(const std::filesystem::path& path);

// corvane-host's arguments for a headless run of `actions` on the plug-in and parameter file.
std::vector<std::string> HeadlessArguments(const std::filesystem::path& plugin,
    const std::filesystem::path& params, const std::vector<std::string>& actions);

// A fresh install folder per test (named after the test), removed afterwards.
class InstalledPluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies the built plug-in into root/plugins (under its own name unless `installedName` is
    // given) and, when given, its target XML file to root.
    void Install(const std::filesystem::path& builtPlugin, const std::filesystem::path& targetXml = {},
        const std::string& installedName = {});
    // The project's parameter file: a copy of a fixture, or the given text.
    void UseParameters(const std::filesystem::path& fixture);
    void WriteParameters(const std::string& text);

    // The host run headless with the script `actions`; `extra` arguments follow the script.
    HostRun Run(const std::vector<std::string>& actions, const std::vector<std::string>& extra = {},
        const std::vector<std::string>& environment = {}) const;

    std::filesystem::path root;
    std::filesystem::path plugin;
    std::filesystem::path params;
    std::string original; // the parameter file as the test wrote it
};
