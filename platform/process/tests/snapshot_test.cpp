#include "private_processes.h"
#include "probe_run.h"

#include <platform/process.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <map>

namespace {

// The first process in a fresh snapshot whose program name matches, ignoring case.
std::optional<PROCESSENTRY32> FindByName(const char* name)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<PROCESSENTRY32> found;
    PROCESSENTRY32 entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (EqualsNoCase(entry.szExeFile, name)) {
            found = entry;
            break;
        }
    }
    CloseHandle(snapshot);
    return found;
}

// Every process in a fresh snapshot, by process id.
std::map<DWORD, PROCESSENTRY32> Listed()
{
    std::map<DWORD, PROCESSENTRY32> listed;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return listed;
    PROCESSENTRY32 entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        listed[entry.th32ProcessID] = entry;
    CloseHandle(snapshot);
    return listed;
}

// The program that started the whole listed family of `pid`: its topmost listed ancestor.
DWORD Origin(const std::map<DWORD, PROCESSENTRY32>& listed, DWORD pid)
{
    for (std::size_t steps = 0; steps <= listed.size(); ++steps) {
        const auto it = listed.find(pid);
        if (it == listed.end() || listed.count(it->second.th32ParentProcessID) == 0)
            return pid;
        pid = it->second.th32ParentProcessID;
    }
    return pid;
}

} // namespace

// The gateway page ends whatever "Gateway.exe" it finds, so these tests run on private processes.
class Snapshot : public ProbeFolder {
protected:
    void SetUp() override
    {
        ProbeFolder::SetUp();
        ASSERT_TRUE(RunsOnPrivateProcesses());
    }

    // The probe as "Gateway.exe", running and seen by snapshots.
    void StartGateway(StartedProcess& gateway)
    {
        std::string commandLine = "\"" + CopyProbe("Gateway.exe") + "\"";
        ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
            nullptr, &gateway.info));
        EnterInProcessTable(static_cast<pid_t>(gateway.info.dwProcessId));
        ASSERT_TRUE(WaitForRecord());
    }
};

TEST_F(Snapshot, FindsAndEndsAProcessNamedGatewayExe)
{
    StartedProcess gateway;
    ASSERT_NO_FATAL_FAILURE(StartGateway(gateway));
    const PROCESS_INFORMATION& info = gateway.info;

    const auto entry = FindByName("GATEWAY.EXE");
    ASSERT_TRUE(entry) << "the gateway process was not listed";
    EXPECT_EQ(entry->th32ProcessID, info.dwProcessId);
    EXPECT_STREQ(entry->szExeFile, "Gateway.exe");
    EXPECT_EQ(entry->th32ParentProcessID, GetCurrentProcessId());
    EXPECT_GE(entry->cntThreads, 1u);

    // The gateway page's way of ending it.
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry->th32ProcessID);
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(TerminateProcess(process, 0xFFFFFFFFu));
    CloseHandle(process);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    EXPECT_EQ(code, 0xFFFFFFFFu);
    EXPECT_FALSE(FindByName("Gateway.exe")) << "still listed after it was ended";
}

// What the test sees is its own: every listed process is this program, one of the processes it
// runs under, or started (perhaps through others) by one of them inside the private space; a
// process of the machine outside would show up as a family of its own.
TEST_F(Snapshot, ListsOnlyTheFamilyThisTestRunsIn)
{
    StartedProcess gateway;
    ASSERT_NO_FATAL_FAILURE(StartGateway(gateway));

    const auto listed = Listed();
    const DWORD self = GetCurrentProcessId();
    ASSERT_EQ(listed.count(self), 1u) << "this program is not listed";
    ASSERT_EQ(listed.count(gateway.info.dwProcessId), 1u) << "the gateway this test started is not listed";
    const DWORD origin = Origin(listed, self);
    for (const auto& [pid, entry] : listed) {
        EXPECT_EQ(Origin(listed, pid), origin) << "process " << pid << " (" << entry.szExeFile
                                               << ") was not started in this test's private space";
        if (EqualsNoCase(entry.szExeFile, "Gateway.exe")) {
            EXPECT_EQ(pid, gateway.info.dwProcessId) << "a gateway process this test did not start is listed";
        }
    }
}

TEST_F(Snapshot, ListsThisProgramAndEndsWithNoMoreItems)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    PROCESSENTRY32 entry;
    bool foundSelf = false;
    BOOL more = Process32First(snapshot, &entry);
    for (; more; more = Process32Next(snapshot, &entry))
        foundSelf = foundSelf
            || (entry.th32ProcessID == GetCurrentProcessId()
                && std::string(entry.szExeFile) == "platform_process_tests");
    EXPECT_TRUE(foundSelf);
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
    EXPECT_FALSE(Process32Next(snapshot, &entry));
    EXPECT_TRUE(Process32First(snapshot, &entry)) << "the walk can start again";
    CloseHandle(snapshot);
    EXPECT_FALSE(Process32First(snapshot, &entry));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Snapshot, OtherProcessHandlesWaitAndRefuseMissingProcesses)
{
    EXPECT_EQ(OpenProcess(PROCESS_TERMINATE, FALSE, 0x7FFFFFF0u), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // A process that is not our child: started and abandoned by a forked helper, which tells us its
    // id. Other tests may run probes at the same time, so the name alone would not pick this one.
    // Its output goes nowhere, so a probe left behind can never hold the test runner's pipes open.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t helper = fork();
    if (helper == 0) {
        close(pipeEnds[0]);
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            const int devNull = open("/dev/null", O_RDWR);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            close(pipeEnds[1]);
            execl(PROCESS_PROBE, PROCESS_PROBE, static_cast<char*>(nullptr));
            _exit(127);
        }
        const ssize_t written = write(pipeEnds[1], &grandchild, sizeof grandchild);
        _exit(written == sizeof grandchild ? 0 : 1);
    }
    ASSERT_GT(helper, 0);
    close(pipeEnds[1]);
    pid_t probe = 0;
    const ssize_t got = read(pipeEnds[0], &probe, sizeof probe);
    close(pipeEnds[0]);
    waitpid(helper, nullptr, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof probe));
    ASSERT_GT(probe, 0);
    struct KillOnExit {
        pid_t pid;
        ~KillOnExit()
        {
            if (pid > 0)
                kill(pid, SIGKILL);
        }
    } cleanup{ probe };

    ASSERT_TRUE(WaitForRecord());
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(probe));
    ASSERT_NE(process, nullptr);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(process, 10), WAIT_TIMEOUT);
    EXPECT_TRUE(TerminateProcess(process, 3));
    const DWORD ended = WaitForSingleObject(process, 0);
    EXPECT_EQ(ended, WAIT_OBJECT_0);
    if (ended == WAIT_OBJECT_0)
        cleanup.pid = 0; // gone; its id may already belong to someone else
    EXPECT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(code, 3u);
    CloseHandle(process);
}
