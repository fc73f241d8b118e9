/*
 * Exercises process start-up and shutdown through the Win32-style calls on POSIX: ShellExecuteA
 * starting a detached program, CreateProcessA with its program search, exit codes,
 * TerminateProcess and the reaping of children. Each test runs or copies the probe program through
 * the ProbeFolder fixture and reads back what the probe reports through WaitForRecord: its path,
 * arguments, session and parent. The kill and waitpid helpers check from outside that no process
 * or zombie is left behind. Several tests change PATH or PROBE_ variables in this process's
 * environment before starting a program.
 */
#include "probe_run.h"

#include <platform/process.h>

#include <signal.h>
#include <sys/wait.h>

namespace {

bool ProcessExists(DWORD pid)
{
    // Signal 0 only checks whether the id can be signalled; it still succeeds for a zombie, so
    // false means the process was both ended and reaped.
    return kill(static_cast<pid_t>(pid), 0) == 0;
}

bool NoChildrenLeft()
{
    // ECHILD from a non-blocking wait on any child means the caller has no children at all,
    // neither running nor unreaped.
    return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

std::string TestFolder()
{
    std::string self = PROCESS_PROBE;
    // Folder of the probe program: "/b/tests/process_probe" gives "/b/tests"; without any slash,
    // rfind gives npos and the whole string comes back.
    return self.substr(0, self.rfind('/'));
}

} // namespace

using ShellOpen = ProbeFolder;

TEST_F(ShellOpen, StartsTheProgramDetachedWithSplitArguments)
{
    setenv("PROBE_SLEEP_MS", "1000", 1); // nobody can end a detached program for us
    const std::string program = CopyProbe("ImageLoader");
    HINSTANCE result = ShellExecuteA(
        nullptr, "open", program.c_str(), "0 ENGLISH //disk_mmc//VARNHOLT//VDP38//", nullptr, SW_SHOWNORMAL);
    // ShellExecuteA reports success with a value above 32; 32 and below are error codes.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(result), 32u);
    const auto record = WaitForRecord();
    ASSERT_TRUE(record) << "the program did not start";
    EXPECT_EQ(record->exe, program);
    EXPECT_EQ(
        record->arguments, (std::vector<std::string>{ "0", "ENGLISH", "//disk_mmc//VARNHOLT//VDP38//" }));
    EXPECT_NE(record->sessionId, getsid(0)) << "a shell-opened program runs in a session of its own";
    EXPECT_NE(record->parentPid, getpid()) << "a shell-opened program is not our child";
    EXPECT_TRUE(NoChildrenLeft()) << "the intermediate process must be reaped";
}

TEST_F(ShellOpen, QuotedParametersKeepTheirBlanks)
{
    setenv("PROBE_SLEEP_MS", "1000", 1);
    const std::string program = CopyProbe("Download");
    // The parameter text reads "a b" c\"d: the quotes keep the blank inside one argument, and a
    // backslash before a quote yields a literal quote.
    ShellExecuteA(nullptr, "open", program.c_str(), "\"a b\" c\\\"d", nullptr, SW_SHOWNORMAL);
    const auto record = WaitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, (std::vector<std::string>{ "a b", "c\"d" }));
}

TEST_F(ShellOpen, MissingOrUnrunnableProgramIsAnErrorValueOnly)
{
    struct Case {
        const char* what;
        std::string file;
        const char* verb;
    };
    // A real file written without the execute bit, so the "not executable" case fails on
    // permission rather than on absence.
    std::ofstream(m_dir + "/notes.txt") << "not a program";
    // The last case names the runnable probe itself, so its failure can come only from the
    // unsupported verb.
    const Case cases[] = {
        { "missing file", m_dir + "/ImageLoader", "open" },
        { "missing folder", m_dir + "/nowhere/Download", "open" },
        { "empty name", "", "open" },
        { "not executable", m_dir + "/notes.txt", "open" },
        { "other verb", PROCESS_PROBE, "print" },
    };
    for (const Case& c : cases) {
        HINSTANCE result = ShellExecuteA(nullptr, c.verb, c.file.c_str(), "GERMAN", nullptr, SW_SHOWNORMAL);
        EXPECT_LE(reinterpret_cast<std::uintptr_t>(result), 32u) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(m_out)) << "nothing may have started";
    EXPECT_TRUE(NoChildrenLeft());
}

using CreateProcessTest = ProbeFolder;

TEST_F(CreateProcessTest, CallersFolderComesBeforePathAndExeIsDropped)
{
    // The same name in PATH must lose against the copy beside the calling program.
    const std::string pathFolder = m_dir + "/bin";
    std::filesystem::create_directory(pathFolder);
    std::filesystem::copy_file(PROCESS_PROBE, pathFolder + "/process_probe");
    const std::string oldPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
    setenv("PATH", (pathFolder + ":" + oldPath).c_str(), 1);

    char commandLine[] = "process_probe.exe GERMAN";
    StartedProcess probe;
    const PROCESS_INFORMATION& info = probe.info;
    STARTUPINFOA startup;
    const BOOL started = CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS,
        nullptr, nullptr, &startup, &probe.info);
    // PATH is restored before the first ASSERT, because a failed ASSERT returns from the test and
    // would leave the changed PATH for later tests.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);
    const auto record = WaitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->exe, TestFolder() + "/process_probe");
    EXPECT_EQ(record->arguments, (std::vector<std::string>{ "GERMAN" }));
    EXPECT_EQ(record->parentPid, getpid());
    // On Linux the first thread's id equals the process id, and the returned ids are expected to
    // follow that.
    EXPECT_EQ(info.dwProcessId, info.dwThreadId);
    EXPECT_TRUE(TerminateProcess(info.hProcess, 0));
}

TEST_F(CreateProcessTest, ProgramOnlyInPathIsFound)
{
    const std::string pathFolder = m_dir + "/bin";
    std::filesystem::create_directory(pathFolder);
    std::filesystem::copy_file(PROCESS_PROBE, pathFolder + "/FlashNoticeProbe");
    const std::string oldPath = getenv("PATH") != nullptr ? getenv("PATH") : "";
    // A missing folder and an empty entry come first, so the search has to step past both to reach
    // pathFolder.
    setenv("PATH", ("/nonexistent::" + pathFolder + ":" + oldPath).c_str(), 1);
    // The ".EXE" suffix is dropped whatever its case; only the rest of the name must match the
    // file.
    EXPECT_EQ(FindProgram("FlashNoticeProbe.EXE"), pathFolder + "/FlashNoticeProbe");
    EXPECT_EQ(FindProgram("NoSuchProgram.exe"), std::nullopt);
    setenv("PATH", oldPath.c_str(), 1);

    char commandLine[] = "NoSuchProgram.exe GERMAN";
    PROCESS_INFORMATION info;
    EXPECT_FALSE(
        CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(CreateProcessTest, ExactNameWinsOverTheNameWithoutExe)
{
    const std::string withExe = CopyProbe("tool.exe");
    CopyProbe("tool");
    EXPECT_EQ(FindProgram(withExe), withExe);
    EXPECT_EQ(FindProgram(m_dir + "/TOOL.exe"), std::nullopt) << "file names themselves are case-sensitive";
    EXPECT_EQ(FindProgram(m_dir + "/other.exe"), std::nullopt);
}

TEST_F(CreateProcessTest, ExitCodeIsStillActiveThenTheProgramsOwn)
{
    // The probe is told to stay 200 ms and then exit with 7, which leaves time to see STILL_ACTIVE
    // first.
    setenv("PROBE_SLEEP_MS", "200", 1);
    setenv("PROBE_EXIT", "7", 1);
    const std::string program = CopyProbe("quick");
    std::string commandLine = "\"" + program + "\"";
    StartedProcess probe;
    const PROCESS_INFORMATION& info = probe.info;
    ASSERT_TRUE(CreateProcessA(
        nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &probe.info));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_FALSE(TerminateProcess(info.hProcess, 1)) << "an ended process cannot be ended again";
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 7u);
}

TEST_F(CreateProcessTest, TerminateSetsTheExitCodeAndLeavesNoZombie)
{
    struct Case {
        const char* what;
        bool ignoresRequest;
        UINT code;
    };
    // Order matters: PROBE_IGNORE_TERM is set but never removed, so every case after the first
    // ignoring one inherits it.
    const Case cases[] = {
        { "ends when asked", false, 0 },
        { "ignores the request and is killed", true, 0xFFFFFFFFu },
    };
    for (const Case& c : cases) {
        if (c.ignoresRequest)
            setenv("PROBE_IGNORE_TERM", "1", 1);
        std::filesystem::remove(m_out);
        std::string commandLine = std::string(PROCESS_PROBE) + " x";
        StartedProcess probe;
        const PROCESS_INFORMATION& info = probe.info;
        ASSERT_TRUE(CreateProcessA(
            nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &probe.info));
        ASSERT_TRUE(WaitForRecord()) << c.what; // running, with its signal set-up done
        EXPECT_EQ(WaitForSingleObject(info.hProcess, 10), WAIT_TIMEOUT) << c.what;
        EXPECT_TRUE(TerminateProcess(info.hProcess, c.code)) << c.what;
        // A zero-timeout wait already succeeds, so TerminateProcess must return only after the
        // process has gone, even for a probe that ignores the request.
        EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0) << c.what;
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_FALSE(ProcessExists(info.dwProcessId)) << c.what << ": ended and reaped";
    }
    EXPECT_TRUE(NoChildrenLeft());
}

TEST_F(CreateProcessTest, ChildWhoseHandleWasClosedIsStillReaped)
{
    setenv("PROBE_SLEEP_MS", "50", 1);
    std::string commandLine = std::string(PROCESS_PROBE);
    PROCESS_INFORMATION info;
    ASSERT_TRUE(CreateProcessA(
        nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    // Both handles are closed at once, so nothing in this test can wait for or reap the child; the
    // loop polls for up to 500 × 10 ms = 5 s, and a zombie would keep ProcessExists true.
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = !ProcessExists(info.dwProcessId);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the child stayed (as a zombie?)";
}
