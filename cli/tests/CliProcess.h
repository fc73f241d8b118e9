// Runs corvane-flash as a real process in a temporary folder and collects what it printed.
#pragma once

#include <gtest/gtest.h>
#include <testsupport/TempFolder.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

// Exit code -1 stays when the process did not end through a normal exit; out and err hold the
// captured stdout and stderr text.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, since the
// stream iterators then start at end.
inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

class CliProcess : public testing::Test {
protected:
    void SetUp() override
    {
        const char* bin = std::getenv("CORVANE_BIN_DIR");
        // CORVANE_BIN_DIR, when set, overrides the path built in at compile time; the assertion
        // stops the test when neither holds the tool.
        m_tool = bin != nullptr ? fs::path(bin) / "corvane-flash" : fs::path(CORVANE_FLASH_TOOL);
        ASSERT_TRUE(fs::exists(m_tool)) << m_tool;
    }
    // Runs the tool with stdout and stderr in files (so never a terminal: plain progress lines).
    RunResult Run(const std::vector<std::string>& arguments)
    {
        std::string command = m_tool.string();
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        const fs::path out = dir / "stdout", err = dir / "stderr";
        // Every Run overwrites the same two files, so each result is read back before the next
        // Run; empty stdin keeps any prompt from waiting.
        command += " >" + out.string() + " 2>" + err.string() + " </dev/null";
        const int status = std::system(command.c_str());
        RunResult result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }

    fs::path WriteRaw(const std::string& name, std::size_t size)
    {
        // A fixed seed, so equal sizes always give the same bytes and the same digest.
        std::mt19937 random(7);
        std::string content(size, '\0');
        // Half random, half repetitive, like a real image.
        for (std::size_t i = 0; i < size; ++i)
            content[i] = i % 2 ? static_cast<char>(random()) : 'A';
        fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    const fs::path& Tool() const { return m_tool; }

    testsupport::TempFolder m_scratch{ "corvane-cli" };
    // Must stay declared after m_scratch, whose constructor has to run before its Path() is read
    // here.
    const fs::path dir = m_scratch.Path();

private:
    fs::path m_tool;
};
