// Child processes and handles on other processes. Every child gets a reaper thread, so no
// zombie is left even when its handle is closed early; other processes are watched through a
// pidfd. Ending a process asks first (SIGTERM) and forces it after a grace period.
#include <platform/base.h>
#include <platform/process.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <thread>

extern char** environ;

namespace {

// Direct system calls: the C library's pidfd header cannot be used from C++ here.
int OpenPidfd(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int SendSignal(int pidfd, int signal)
{
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

// Platform time a process gets to end by itself before it is killed.
constexpr DWORD kTerminateGraceMs = 2000;

// State of one child, shared by every ChildProcess handle for it, its reaper thread and a weak
// entry in the registry. `lock` guards all fields after construction, and `changed` is notified
// once `exited` turns true.
struct ChildState {
    std::mutex lock;
    std::condition_variable changed;
    pid_t pid = 0;
    int pidfd = -1;
    bool exited = false;
    // Stays STILL_ACTIVE until the reaper stores the real code.
    DWORD exitCode = STILL_ACTIVE;
    // Set by Terminate before it signals, so the reaper reports the requested code instead of the
    // one the signal would give.
    std::optional<DWORD> terminateCode;
};

std::mutex g_childrenLock;
// Registry of live children by pid, guarded by g_childrenLock. It is allocated once and never
// freed, so detached reaper threads can still use it during static destruction.
std::map<pid_t, std::weak_ptr<ChildState>>& Children()
{
    static auto* children = new std::map<pid_t, std::weak_ptr<ChildState>>;
    return *children;
}

// Runs on a detached thread of its own for each child and blocks in waitpid until the child ends,
// retrying on EINTR.
void Reap(const std::shared_ptr<ChildState>& state)
{
    int status = 0;
    while (::waitpid(state->pid, &status, 0) < 0 && errno == EINTR) { }
    {
        std::lock_guard lock(state->lock);
        // A requested termination wins; otherwise the exit status is used; a child ended by a
        // signal gets 128 plus the signal, e.g. SIGKILL (9) gives 137.
        if (state->terminateCode)
            state->exitCode = *state->terminateCode;
        else if (WIFEXITED(status))
            state->exitCode = static_cast<DWORD>(WEXITSTATUS(status));
        else
            state->exitCode = 128 + static_cast<DWORD>(WTERMSIG(status));
        state->exited = true;
        // The pidfd is closed and set to -1 under the lock, so no handle can signal through a
        // closed descriptor.
        if (state->pidfd >= 0)
            ::close(state->pidfd);
        state->pidfd = -1;
    }
    // Notified after the lock is released; this wakes Wait and any Terminate still waiting for the
    // end.
    state->changed.notify_all();
    // Once erased, OpenProcess for this pid no longer finds the child and opens a pidfd instead.
    std::lock_guard guard(g_childrenLock);
    Children().erase(state->pid);
}

// Common interface, so TerminateProcess and GetExitCodeProcess work on children and other
// processes alike.
class ProcessObject : public KernelObject {
public:
    virtual BOOL Terminate(UINT exitCode) = 0;
    virtual DWORD ExitCode() = 0;
};

// A process this program started.
class ChildProcess : public ProcessObject {
public:
    explicit ChildProcess(std::shared_ptr<ChildState> state)
        : m_state(std::move(state))
    {
    }

    // INFINITE blocks until the child is reaped. Other values are scaled by ScaledMilliseconds
    // first; the predicate guards against spurious wakeups.
    DWORD Wait(DWORD platformMs) override
    {
        std::unique_lock lock(m_state->lock);
        auto done = [this] { return m_state->exited; };
        if (platformMs == INFINITE)
            m_state->changed.wait(lock, done);
        else if (!m_state->changed.wait_for(
                     lock, std::chrono::milliseconds(ScaledMilliseconds(platformMs)), done))
            return WAIT_TIMEOUT;
        return WAIT_OBJECT_0;
    }

    // The lock is held across the signals, and waiting releases it so the reaper can record the
    // end. TRUE is returned only after the child has been reaped.
    BOOL Terminate(UINT exitCode) override
    {
        std::unique_lock lock(m_state->lock);
        if (m_state->exited) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // Recorded before signalling, so the reaper sees it however the child ends.
        m_state->terminateCode = exitCode;
        Signal(SIGTERM);
        auto done = [this] { return m_state->exited; };
        // If the grace period runs out, the child is killed and waited for without a limit.
        if (!m_state->changed.wait_for(
                lock, std::chrono::milliseconds(ScaledMilliseconds(kTerminateGraceMs)), done)) {
            Signal(SIGKILL);
            m_state->changed.wait(lock, done);
        }
        return TRUE;
    }

    DWORD ExitCode() override
    {
        std::lock_guard lock(m_state->lock);
        return m_state->exitCode;
    }

private:
    // Called with the lock held and the child not yet reaped, so the pid is still ours.
    void Signal(int signal)
    {
        // The pidfd is -1 when pidfd_open failed at adoption; then the plain pid is signalled.
        if (m_state->pidfd >= 0)
            SendSignal(m_state->pidfd, signal);
        else
            ::kill(m_state->pid, signal);
    }

    std::shared_ptr<ChildState> m_state;
};

// Any other process, watched through a pidfd (readable once the process has ended).
class OtherProcess : public ProcessObject {
public:
    // Takes ownership of the pidfd and closes it in the destructor; copying is deleted, so it is
    // closed exactly once.
    explicit OtherProcess(int pidfd)
        : m_pidfd(pidfd)
    {
    }
    ~OtherProcess() override { ::close(m_pidfd); }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    DWORD Wait(DWORD platformMs) override
    {
        // INFINITE becomes poll's -1, which blocks until the process ends.
        return Ended(platformMs == INFINITE ? -1 : static_cast<int>(ScaledMilliseconds(platformMs)))
            ? WAIT_OBJECT_0
            : WAIT_TIMEOUT;
    }

    BOOL Terminate(UINT exitCode) override
    {
        // Refused when the process has already ended or the signal cannot be sent, for example for
        // lack of permission.
        if (Ended(0) || SendSignal(m_pidfd, SIGTERM) != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // Stored only after SIGTERM went out, so ExitCode reports it once the process has ended.
        m_terminateCode = exitCode;
        if (!Ended(static_cast<int>(ScaledMilliseconds(kTerminateGraceMs)))) {
            SendSignal(m_pidfd, SIGKILL);
            Ended(-1);
        }
        return TRUE;
    }

    // While running this is STILL_ACTIVE. After the end it is the code given to Terminate, or 0
    // when the process ended by itself.
    DWORD ExitCode() override
    {
        if (!Ended(0))
            return STILL_ACTIVE;
        return m_terminateCode.value_or(0); // the code of a stranger's exit is not ours to read
    }

private:
    // realMs is already real time (callers scale it). The result is true only when the pidfd is
    // readable; a timeout of 0 just checks. On EINTR the poll restarts with the full timeout.
    bool Ended(int realMs)
    {
        pollfd p{ m_pidfd, POLLIN, 0 };
        int rc;
        while ((rc = ::poll(&p, 1, realMs)) < 0 && errno == EINTR) { }
        return rc > 0;
    }

    int m_pidfd;
    std::optional<DWORD> m_terminateCode;
};

// The child is registered before its reaper starts, so the reaper's erase always comes after the
// insert.
HANDLE AdoptChild(pid_t pid)
{
    auto state = std::make_shared<ChildState>();
    state->pid = pid;
    state->pidfd = OpenPidfd(pid);
    {
        std::lock_guard guard(g_childrenLock);
        Children()[pid] = state;
    }
    // The thread holds its own shared_ptr, so the state lives until reaping even if every handle
    // is closed first.
    std::thread(Reap, state).detach();
    return HandleFor(new ChildProcess(state));
}

// The pointers point into the strings of `words`, ending in the nullptr that exec and posix_spawn
// expect; `words` must not change while they are used.
std::vector<char*> ArgumentPointers(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

// Security, inheritance, creation flags, environment block and startup info are ignored. The
// program is applicationName, or else the first word of the command line.
BOOL CreateProcessA(const char* applicationName, char* commandLine, void*, void*, BOOL, DWORD, void*,
    const char* currentDirectory, STARTUPINFOA*, PROCESS_INFORMATION* processInformation)
{
    // With true, the first word takes quotes but no backslash escapes.
    std::vector<std::string> words = SplitCommandLine(commandLine != nullptr ? commandLine : "", true);
    const std::string programName = applicationName != nullptr ? std::string(applicationName)
        : words.empty()                                        ? std::string()
                                                               : words.front();
    if (programName.empty() || processInformation == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::optional<std::string> program = FindProgram(programName);
    if (!program) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // When only applicationName is given, that name becomes argv[0].
    if (words.empty())
        words.push_back(programName);
    std::vector<char*> argv = ArgumentPointers(words);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The child starts clean: no descriptors of ours, default signal handling, nothing blocked.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (currentDirectory != nullptr && *currentDirectory != '\0')
        posix_spawn_file_actions_addchdir_np(&actions, currentDirectory);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    // Every signal goes back to its default action and the mask is emptied, undoing ignored or
    // blocked signals inherited from this process.
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    // posix_spawn returns an error number rather than setting errno.
    const int rc = ::posix_spawn(&pid, program->c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        SetLastError(ErrorFromErrno(rc));
        return FALSE;
    }
    processInformation->hProcess = AdoptChild(pid);
    // The child was just registered, so OpenProcess returns a second ChildProcess on the same
    // state; waiting on hThread waits for the process to end.
    processInformation->hThread = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId = static_cast<DWORD>(pid); // the main thread's id is the process id
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode)
{
    auto* object = ObjectAs<ProcessObject>(process);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->Terminate(exitCode);
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode)
{
    auto* object = ObjectAs<ProcessObject>(process);
    if (object == nullptr || exitCode == nullptr) {
        SetLastError(object == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = object->ExitCode();
    return TRUE;
}

// Access and inherit flags are ignored. A registered child gets a handle on its shared state, with
// its real exit code; an expired entry (already reaped) falls through to a pidfd.
HANDLE OpenProcess(DWORD, BOOL, DWORD processId)
{
    const auto pid = static_cast<pid_t>(processId);
    {
        std::lock_guard guard(g_childrenLock);
        const auto it = Children().find(pid);
        if (it != Children().end()) {
            if (auto state = it->second.lock())
                return HandleFor(new ChildProcess(std::move(state)));
        }
    }
    // A pid of 0 or below, including a DWORD above INT_MAX after the cast, is rejected without a
    // system call.
    const int pidfd = pid > 0 ? OpenPidfd(pid) : -1;
    if (pidfd < 0) {
        // EPERM maps to access denied; any other failure, such as no such process, to invalid
        // parameter.
        SetLastError(errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return HandleFor(new OtherProcess(pidfd));
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(::getpid());
}

// Only a null operation or "open" is accepted. Parameters are split by the normal rules, and
// failures come back as small codes cast to HINSTANCE.
HINSTANCE ShellExecuteA(
    HWND, const char* operation, const char* file, const char* parameters, const char* directory, int)
{
    auto failure = [](std::uintptr_t code) { return reinterpret_cast<HINSTANCE>(code); };
    if (operation != nullptr && !EqualsNoCase(operation, "open"))
        return failure(SE_ERR_NOASSOC);
    if (file == nullptr || *file == '\0')
        return failure(ERROR_FILE_NOT_FOUND);
    const std::optional<std::string> program = FindProgram(file);
    if (!program) {
        struct stat st { };
        // A file that exists but is not a program gives SE_ERR_NOASSOC.
        return failure(::stat(file, &st) == 0 ? SE_ERR_NOASSOC : ERROR_FILE_NOT_FOUND);
    }
    std::vector<std::string> words = SplitCommandLine(parameters != nullptr ? parameters : "");
    words.insert(words.begin(), *program);
    std::vector<char*> argv = ArgumentPointers(words);
    // Copied before fork, so the child makes no allocation before exec.
    const std::string folder = directory != nullptr ? directory : "";

    // Double fork: the program is nobody's child here and lives in its own session. Between
    // fork and exec only async-signal-safe calls are made. Exec failures come back over a pipe.
    int report[2];
    // With O_CLOEXEC, a successful exec closes the write end without a word, so the parent reads
    // end of file; a failure writes errno first.
    if (::pipe2(report, O_CLOEXEC) != 0)
        return failure(SE_ERR_ACCESSDENIED);
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return failure(SE_ERR_ACCESSDENIED);
    }
    // The middle process starts a new session, forks the program and exits at once. The program is
    // left without this process as parent, so nothing here has to reap it.
    if (middle == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                const int err = errno;
                [[maybe_unused]] auto n = ::write(report[1], &err, sizeof err);
            }
            ::_exit(0);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction defaults { };
        defaults.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            ::sigaction(signal, &defaults, nullptr);
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
            const int err = errno;
            [[maybe_unused]] auto n = ::write(report[1], &err, sizeof err);
            ::_exit(127);
        }
        ::execv(argv[0], argv.data());
        const int err = errno;
        [[maybe_unused]] auto n = ::write(report[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    // Reaping the middle process leaves no zombie.
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) { }
    int err = 0;
    ssize_t got;
    // This blocks until an errno arrives or every write end is closed; got > 0 means the start
    // failed.
    while ((got = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) { }
    ::close(report[0]);
    if (got > 0)
        return failure(err == ENOENT || err == ENOTDIR ? ERROR_FILE_NOT_FOUND : SE_ERR_ACCESSDENIED);
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(42));
}
