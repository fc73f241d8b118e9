// Threads, processes and modules as the programs and plug-ins call on them: threads with
// Windows-style handles and exit codes, starting programs (shell "open" and command lines,
// never through a shell), ending them, process snapshots over /proc, module handles and file
// names over the dynamic loader.
// Not for events, waits and critical sections: see <platform/handles.h>.
#pragma once

#include <platform/handles.h>
#include <platform/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---- Threads ------------------------------------------------------------------------------

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

inline constexpr DWORD CREATE_SUSPENDED = 4;

inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// The handle is signalled when the procedure has returned; its return value is the exit code.
// Closing the handle of a running thread lets the thread run on to its end.
HANDLE CreateThread(void* security, std::size_t stackBytes, LPTHREAD_START_ROUTINE procedure, void* parameter,
    DWORD flags, DWORD* threadId);
// Returns the previous suspend count, 0xFFFFFFFF for a bad handle.
DWORD ResumeThread(HANDLE thread);
// STILL_ACTIVE while the thread runs.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
// Recorded for GetThreadPriority; the scheduler is left alone.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
DWORD GetCurrentThreadId();

// ---- Command lines and program look-up ----------------------------------------------------

// Splits a command line as the run-time library does: blanks separate words, double quotes
// group them (two quotes inside quotes give one), 2n backslashes before a quote give n and the
// quote counts, 2n+1 give n and a literal quote; other backslashes are plain. With
// firstIsProgram the first word follows the program-name rule: quotes group, nothing escapes.
std::vector<std::string> SplitCommandLine(std::string_view commandLine, bool firstIsProgram = false);

// The file a program name stands for. A name with a "/" is taken as it is; a bare name is
// looked for in the calling program's folder, then along PATH. In each place the name itself is
// tried first, then the name without a trailing ".exe" (programs name "FlashNotice.exe", the
// file is "FlashNotice").
std::optional<std::string> FindProgram(std::string_view name);

// ---- Processes ----------------------------------------------------------------------------

struct STARTUPINFOA {
    DWORD cb = sizeof(STARTUPINFOA);
    DWORD dwFlags = 0;
    WORD wShowWindow = 0;
};

struct PROCESS_INFORMATION {
    HANDLE hProcess = nullptr;
    HANDLE hThread = nullptr;
    DWORD dwProcessId = 0;
    DWORD dwThreadId = 0;
};

inline constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20;
inline constexpr DWORD PROCESS_TERMINATE = 0x0001;
inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
inline constexpr DWORD PROCESS_ALL_ACCESS = 0x001FFFFF;

// Starts a program from a command line whose first word names it (or from applicationName
// when given, the command line then supplying the arguments). The child is reaped by the
// platform even when nobody waits for it. The handles are signalled when the child has ended.
BOOL CreateProcessA(const char* applicationName, char* commandLine, void* processSecurity,
    void* threadSecurity, BOOL inheritHandles, DWORD creationFlags, void* environment,
    const char* currentDirectory, STARTUPINFOA* startupInfo, PROCESS_INFORMATION* processInformation);
// Asks the process to end (SIGTERM), forces it after a short grace (SIGKILL) and waits until it
// is gone; its exit code becomes exitCode. Fails with ERROR_ACCESS_DENIED when it has already
// ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// STILL_ACTIVE while the process runs. A process ended by a signal that was not ours reports
// 128 + the signal number.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// A handle on any running process (for TerminateProcess and waits); null with
// ERROR_INVALID_PARAMETER when there is no such process.
HANDLE OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId);
DWORD GetCurrentProcessId();

// Shell "open" of a program file: started detached in its own session, without a shell, with
// the parameters split as a command line. Returns a value above 32 on success, else an error
// number (ERROR_FILE_NOT_FOUND for a missing program). Callers may ignore the result.
HINSTANCE ShellExecuteA(HWND window, const char* operation, const char* file, const char* parameters,
    const char* directory, int showCommand);
inline constexpr std::uintptr_t SE_ERR_ACCESSDENIED = 5;
inline constexpr std::uintptr_t SE_ERR_NOASSOC = 31;

// ---- Process snapshots --------------------------------------------------------------------

inline constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;

struct PROCESSENTRY32 {
    DWORD dwSize = sizeof(PROCESSENTRY32);
    DWORD cntUsage = 0;
    DWORD th32ProcessID = 0;
    std::uintptr_t th32DefaultHeapID = 0;
    DWORD th32ModuleID = 0;
    DWORD cntThreads = 0;
    DWORD th32ParentProcessID = 0;
    LONG pcPriClassBase = 0;
    DWORD dwFlags = 0;
    char szExeFile[MAX_PATH] = {}; // base name of the program file
};

// The processes running now: those listed in /proc, or in the folder $CORVANE_PROC_ROOT names
// (a test's private process table); INVALID_HANDLE_VALUE on failure. Close with CloseHandle.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
// FALSE with ERROR_NO_MORE_ITEMS after the last process.
BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry);
BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry);

// ---- Modules ------------------------------------------------------------------------------

// Null gives the program. A name is matched, ignoring case, against the file names of the
// loaded modules; a ".dll" name also matches the module's ".so" file and an ".exe" name the
// file without extension.
HMODULE GetModuleHandleA(const char* moduleName);
// The module's full path. A short buffer gets as much as fits and a terminator; the call then
// returns the buffer size with ERROR_INSUFFICIENT_BUFFER. 0 with ERROR_MOD_NOT_FOUND for an
// unknown module.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);
