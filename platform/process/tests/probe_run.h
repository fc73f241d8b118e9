// Helpers for tests that start the probe program: a private folder, its record file, waiting,
// and ending what was started.
#pragma once

#include <platform/base.h>
#include <platform/process.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct ProbeRecord {
    std::string exe;
    int parentPid = 0;
    int sessionId = 0;
    std::vector<std::string> arguments;
};

// A program a test started: ended (and so reaped) and its handles closed however the test leaves.
struct StartedProcess {
    StartedProcess() = default;
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;
    ~StartedProcess()
    {
        if (info.hProcess != nullptr) {
            TerminateProcess(info.hProcess, 0); // refused at once when it has ended already
            CloseHandle(info.hProcess);
        }
        if (info.hThread != nullptr)
            CloseHandle(info.hThread);
    }

    PROCESS_INFORMATION info;
};

class ProbeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-process-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_out = m_dir + "/record";
        setenv("PROBE_OUT", m_out.c_str(), 1);
        SetTimeScale(0.05);
    }

    void TearDown() override
    {
        SetTimeScale(1.0);
        for (const char* name : { "PROBE_OUT", "PROBE_SLEEP_MS", "PROBE_EXIT", "PROBE_IGNORE_TERM" })
            unsetenv(name);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // A copy of the probe under another name in the private folder.
    std::string CopyProbe(const std::string& name) const
    {
        std::string path = m_dir + "/" + name;
        std::filesystem::copy_file(PROCESS_PROBE, path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    // The record the probe wrote, waiting up to five seconds for it.
    std::optional<ProbeRecord> WaitForRecord() const
    {
        for (int i = 0; i < 500; ++i) {
            if (std::filesystem::exists(m_out))
                return ReadRecord();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    std::string m_dir;
    std::string m_out;

private:
    ProbeRecord ReadRecord() const
    {
        std::ifstream in(m_out, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
            fields.push_back(text.substr(start, end - start));
        ProbeRecord record;
        if (fields.size() >= 3) {
            record.exe = fields[0];
            record.parentPid = std::atoi(fields[1].c_str());
            record.sessionId = std::atoi(fields[2].c_str());
            record.arguments.assign(fields.begin() + 3, fields.end());
        }
        return record;
    }
};
