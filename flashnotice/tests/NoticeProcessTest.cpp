// The program as a real process, the way the downloading program uses it: started from the
// command line "FlashNotice.exe" or "FlashNotice.exe GERMAN", left running, terminated with
// the exit code it is given, leaving nothing behind. And its dialog rendered to PNG by the
// program's own render command, in both languages.
#include "NoticeTestSupport.h"

#include "ResourceIds.h"

#include <platform/base.h>
#include <platform/handles.h>
#include <platform/process.h>
#include <platform/ui.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

using namespace noticetest;

namespace {

std::string BinDir()
{
    const char* bin = std::getenv("CORVANE_BIN_DIR");
    return bin != nullptr ? bin : "";
}

std::string ProgramPath()
{
    return BinDir() + "/FlashNotice";
}

bool ProgramBuilt()
{
    return ::access(ProgramPath().c_str(), X_OK) == 0;
}

// Starts the command line and waits for the process; its exit code, or -1 when it could not
// be started.
long RunToEnd(std::string commandLine)
{
    STARTUPINFOA startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
            nullptr, &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<long>(code);
}

// Points the per-user places a program could write to (home, XDG folders, registry hives) into
// one folder for the life of the object.
class PrivateHome {
public:
    PrivateHome()
    {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            m_saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        const auto place = [&](const char* sub) {
            const auto path = m_folder.Path() / sub;
            std::filesystem::create_directories(path);
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            return path.string();
        };
        ::setenv("HOME", place("home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", place("config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", place("data").c_str(), 1);
        ::setenv("XDG_STATE_HOME", place("state").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", place("runtime").c_str(), 1);
        ::setenv("CORVANE_REGISTRY_DIR", place("registry").c_str(), 1);
        ::setenv("TMPDIR", place("tmp").c_str(), 1);
        m_before = ListTree(m_folder.Path());
    }
    ~PrivateHome()
    {
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            if (m_saved[i])
                ::setenv(kVariables[i], m_saved[i]->c_str(), 1);
            else
                ::unsetenv(kVariables[i]);
        }
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    // What appeared since the start.
    std::vector<std::string> NewEntries() const
    {
        std::vector<std::string> added;
        for (const std::string& entry : ListTree(m_folder.Path()))
            if (std::find(m_before.begin(), m_before.end(), entry) == m_before.end())
                added.push_back(entry);
        return added;
    }

private:
    static constexpr const char* kVariables[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
        "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "CORVANE_REGISTRY_DIR", "TMPDIR" };
    TempFolder m_folder;
    std::vector<std::optional<std::string>> m_saved;
    std::vector<std::string> m_before;
};

// The programs' folder first on the search path, as it is for the downloading program that
// lies beside the notice.
class ProgramsOnPath {
public:
    ProgramsOnPath()
    {
        const char* path = std::getenv("PATH");
        m_saved = path != nullptr ? path : "";
        ::setenv("PATH", (BinDir() + ":" + m_saved).c_str(), 1);
    }
    ~ProgramsOnPath() { ::setenv("PATH", m_saved.c_str(), 1); }
    ProgramsOnPath(const ProgramsOnPath&) = delete;
    ProgramsOnPath& operator=(const ProgramsOnPath&) = delete;

private:
    std::string m_saved;
};

struct LifeRow {
    const char* commandLine;
    DWORD aliveForMs; // real time the notice runs before it is terminated
    UINT exitCode; // given to TerminateProcess
};

TEST(NoticeProcess, RunsUntilTerminatedAndEndsWithTheGivenCodeLeavingNothingBehind)
{
    if (!ProgramBuilt())
        GTEST_SKIP() << ProgramPath() << " not built; build the FlashNotice target";
    const LifeRow rows[] = {
        { "FlashNotice.exe", 1500, 0 }, { "FlashNotice.exe GERMAN", 1500, 0 },
        { "FlashNotice.exe GERMAN", 0, 0 }, // ended while it starts
        { "FlashNotice.exe", 200, 0 }, // ended while the window comes up
        { "FlashNotice.exe GERMAN", 800, 3 }, // the code is the terminator's, not the program's
    };
    ProgramsOnPath onPath;
    for (const LifeRow& row : rows) {
        SCOPED_TRACE(std::string(row.commandLine) + " for " + std::to_string(row.aliveForMs) + " ms");
        PrivateHome home;
        std::string commandLine = row.commandLine;
        STARTUPINFOA startup;
        PROCESS_INFORMATION process;
        ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS,
            nullptr, nullptr, &startup, &process))
            << ErrorText(GetLastError());
        const pid_t pid = static_cast<pid_t>(process.dwProcessId);
        if (row.aliveForMs > 0) {
            // Real time, whatever the time scale: the notice must stay up by itself.
            ::usleep(row.aliveForMs * 1000);
            DWORD code = 0;
            ASSERT_TRUE(GetExitCodeProcess(process.hProcess, &code));
            EXPECT_EQ(code, STILL_ACTIVE) << "the notice ended by itself";
        }
        ASSERT_TRUE(TerminateProcess(process.hProcess, row.exitCode));
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
        DWORD code = 0;
        ASSERT_TRUE(GetExitCodeProcess(process.hProcess, &code));
        EXPECT_EQ(code, row.exitCode);
        errno = 0;
        EXPECT_NE(::kill(pid, 0), 0) << "the process is gone";
        EXPECT_EQ(errno, ESRCH);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        const std::vector<std::string> added = home.NewEntries();
        EXPECT_TRUE(added.empty()) << "left behind: " << (added.empty() ? "" : added.front());
    }
}

TEST(NoticeProcess, RendersItsDialogInBothLanguages)
{
    if (!ProgramBuilt())
        GTEST_SKIP() << ProgramPath() << " not built; build the FlashNotice target";
    const DialogBaseUnits units = DialogUnitsOfFont("MS Sans Serif", 8);
    // Rounded as the dialog manager converts dialog units.
    const SIZE expected{ (247 * units.averageWidth + 2) / 4, (102 * units.height + 4) / 8 };
    for (const char* language : { "7", "9" }) {
        SCOPED_TRACE(language);
        const std::string png = (PictureFolder() / (std::string("rendered-") + language + ".png")).string();
        std::filesystem::remove(png);
        EXPECT_EQ(RunToEnd(ProgramPath() + " --render-dialog 102 --lang " + language + " --out " + png), 0);
        const SIZE size = PictureSize(png);
        EXPECT_EQ(size.cx, expected.cx);
        EXPECT_EQ(size.cy, expected.cy);
    }
    TempFolder out;
    EXPECT_NE(RunToEnd(ProgramPath() + " --render-dialog 999 --out " + (out.Path() / "none.png").string()), 0)
        << "an unknown dialog fails";
}

} // namespace
