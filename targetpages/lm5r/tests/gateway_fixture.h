// For tests of the gateway settings: a private registry folder (CORVANE_REGISTRY_DIR), the
// gateway server's values written as an installer would, and stand-in gateway servers (the
// process probe copied under a name) that run until they are ended. The tests run on private
// processes, so the only gateway processes they find are their stand-ins.
#pragma once

#include "private_processes.h"

#include <targetpages/lm5r/gateway_settings.h>

#include <platform/handles.h>
#include <platform/process.h>
#include <platform/registry.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

class GatewayFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-lm5r-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::filesystem::create_directories(dir + "/registry");
        setenv("CORVANE_REGISTRY_DIR", (dir + "/registry").c_str(), 1);
        ASSERT_TRUE(RunsOnPrivateProcesses());
    }

    void TearDown() override
    {
        for (PROCESS_INFORMATION& info : started) {
            TerminateProcess(info.hProcess, 0);
            CloseHandle(info.hProcess);
            CloseHandle(info.hThread);
        }
        started.clear();
        unsetenv("CORVANE_REGISTRY_DIR");
        unsetenv("PROBE_OUT");
        std::error_code ec;
        std::filesystem::permissions(dir + "/registry/machine.hive", std::filesystem::perms::owner_all,
            std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir, ec);
    }

    // Values under the gateway key: a DWORD, or with `type` other bytes.
    static void SetGatewayDword(const char* name, DWORD value)
    {
        SetGatewayValue(name, REG_DWORD, &value, sizeof value);
    }
    static void SetGatewayValue(const char* name, DWORD type, const void* data, DWORD bytes)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, GatewaySettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    std::string MachineHive() const { return dir + "/registry/machine.hive"; }
    // A hive that refuses every change (the platform honours the file's mode even for root).
    void MakeMachineHiveReadOnly() const
    {
        SetGatewayDword("Unrelated", 1);
        ASSERT_EQ(chmod(MachineHive().c_str(), 0444), 0);
    }

    // Starts the probe under `name`, and returns once it runs.
    PROCESS_INFORMATION StartStandIn(const std::string& name)
    {
        const std::string folder = dir + "/p" + std::to_string(started.size());
        std::filesystem::create_directories(folder);
        const std::string program = folder + "/" + name;
        std::filesystem::copy_file(PROCESS_PROBE, program);
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const std::string record = folder + "/record";
        setenv("PROBE_OUT", record.c_str(), 1);
        std::string commandLine = "\"" + program + "\"";
        PROCESS_INFORMATION info;
        const bool created = CreateProcessA(
            nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info);
        EXPECT_TRUE(created) << name << " could not be started";
        if (created) {
            started.push_back(info);
            EnterInProcessTable(static_cast<pid_t>(info.dwProcessId));
        }
        for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(std::filesystem::exists(record)) << name << " did not start";
        return info;
    }
    // Whether the stand-in has ended, waiting up to `ms` for it; its exit code in *code.
    static bool Ended(const PROCESS_INFORMATION& info, DWORD ms, DWORD* code = nullptr)
    {
        if (WaitForSingleObject(info.hProcess, ms) != WAIT_OBJECT_0)
            return false;
        if (code != nullptr)
            GetExitCodeProcess(info.hProcess, code);
        return true;
    }

    std::string dir;
    std::vector<PROCESS_INFORMATION> started;
};
