// Every program run as a process answers "--version" with the build's one version and "--help"
// with its usage, before it starts anything: with a window system that cannot start (an unknown
// Qt platform), a program that made its application object first would abort instead.
#include <testsupport/ChildProcess.h>
#include <testsupport/TempFolder.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Answer {
    int exitCode = -1;
    std::vector<std::string> lines;
};

class ProgramAnswers : public testing::Test {
protected:
    Answer Run(const std::string& program, const std::string& option)
    {
        Answer answer;
        const std::string binary = testsupport::ProgramInBinDir(program, CORVANE_BUILD_BIN_DIR);
        testsupport::ChildProcess process;
        std::string error;
        // Settings go to a folder of the test's own, should a program get as far as reading them.
        const std::vector<std::string> environment{ "QT_QPA_PLATFORM=no-such-platform",
            "DISPLAY=", "WAYLAND_DISPLAY=", "CORVANE_REGISTRY_DIR=" + m_folder.string() };
        if (!process.Start(binary, { option }, environment, error)) {
            ADD_FAILURE() << error;
            return answer;
        }
        for (std::string line; process.ReadLine(line, 10s);)
            answer.lines.push_back(line);
        if (!process.WaitForExit(answer.exitCode, 10s))
            ADD_FAILURE() << program << " " << option << " still runs";
        return answer;
    }

private:
    testsupport::TempFolder m_scratch{ "corvane-answers" };
    const fs::path m_folder = m_scratch.Path();
};

const std::vector<std::string> AllPrograms{ "ImageLoader", "Download", "FlashNotice", "corvane-host",
    "corvane-flash", "rq700-sim", "smallboot-sim", "gateway-sim" };

TEST_F(ProgramAnswers, VersionIsTheBuildsOneVersionOnOneLine)
{
    for (const std::string& program : AllPrograms) {
        SCOPED_TRACE(program);
        const Answer answer = Run(program, "--version");
        EXPECT_EQ(answer.exitCode, 0);
        EXPECT_EQ(answer.lines, std::vector<std::string>{ program + " " + CORVANE_EXPECTED_VERSION });
    }
}

TEST_F(ProgramAnswers, HelpPrintsTheUsageAndStartsNothing)
{
    for (const std::string& program : AllPrograms) {
        SCOPED_TRACE(program);
        const Answer answer = Run(program, "--help");
        EXPECT_EQ(answer.exitCode, 0);
        ASSERT_FALSE(answer.lines.empty());
        EXPECT_EQ(answer.lines.front().rfind("usage: " + program, 0), 0u) << answer.lines.front();
        bool mentionsVersion = false;
        for (const std::string& line : answer.lines)
            mentionsVersion = mentionsVersion || line.find("--version") != std::string::npos;
        EXPECT_TRUE(mentionsVersion) << "the usage does not offer --version";
    }
}

} // namespace
