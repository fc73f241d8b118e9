// Every dialog of the program renders in both languages through the program's own command.
#include "DialogDriver.h"

#include "Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

// Spawns the built ImageLoader for each of five dialog ids and two language arguments, and checks
// that each run exits with 0 and writes a file with the PNG signature. The environment passed to
// posix_spawn is inherited from this process, and the test is skipped when the program is not
// executable.
extern char** environ;

namespace {

int RunProgram(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    // posix_spawn needs the argument vector to end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal returns -1, the same as a failed spawn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ImageLoaderRender, EveryDialogInBothLanguages)
{
    const char* bin = std::getenv("CORVANE_BIN_DIR");
    // When CORVANE_BIN_DIR is unset, the program is looked for in the current directory.
    const std::string program = std::string(bin != nullptr ? bin : ".") + "/ImageLoader";
    if (::access(program.c_str(), X_OK) != 0)
        GTEST_SKIP() << program << " not built; build the ImageLoader target";
    TempFolder out;
    for (int id : { IDD_DOWNLOAD_DIALOG, IDD_ABOUTBOX, IDD_IPADDRESS, IDD_CARD_NOTE, IDD_IMPORTANT_NOTE }) {
        for (const char* language : { "7", "9" }) {
            const std::string png
                = (out.Path() / ("dialog-" + std::to_string(id) + "-" + language + ".png")).string();
            SCOPED_TRACE(png);
            EXPECT_EQ(RunProgram({ program, "--render-dialog", std::to_string(id), "--lang", language,
                          "--out", png }),
                0);
            const auto bytes = ReadFileBytes(png);
            ASSERT_GT(bytes.size(), 8u);
            // Bytes 1 to 3 of a PNG signature spell "PNG".
            EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
        }
    }
    // An id outside the rendered list must make the program exit non-zero.
    EXPECT_NE(
        RunProgram({ program, "--render-dialog", "999", "--out", (out.Path() / "none.png").string() }), 0);
}

} // namespace
