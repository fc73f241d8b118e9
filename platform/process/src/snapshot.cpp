// Process snapshots read from /proc. The executable name comes from /proc/<pid>/exe; where that
// link cannot be read (another user's process), from argv[0] and at last from comm, which the
// kernel cuts to 15 characters. CORVANE_PROC_ROOT names another folder to list instead: tests
// that cannot have a PID namespace of their own give a folder holding only their own processes.
#include <platform/base.h>
#include <platform/process.h>

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// parentPid and threads stay 0 when the stat file cannot be read.
struct ProcessRecord {
    DWORD pid = 0;
    DWORD parentPid = 0;
    DWORD threads = 0;
    std::string exeName;
};

// The list is taken once, at creation; m_next is the cursor shared by Process32First and
// Process32Next.
class Snapshot : public KernelObject {
public:
    explicit Snapshot(std::vector<ProcessRecord> records)
        : m_records(std::move(records))
    {
    }

    // The entry is checked before the cursor moves. Success leaves the cursor after `index`; past
    // the end it stays at `index` and ERROR_NO_MORE_ITEMS is set.
    BOOL Fill(std::size_t index, PROCESSENTRY32* entry)
    {
        if (entry == nullptr || entry->dwSize < sizeof(PROCESSENTRY32)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::lock_guard lock(m_lock);
        m_next = index;
        if (m_next >= m_records.size()) {
            SetLastError(ERROR_NO_MORE_ITEMS);
            return FALSE;
        }
        const ProcessRecord& record = m_records[m_next++];
        const DWORD size = entry->dwSize;
        *entry = PROCESSENTRY32{};
        entry->dwSize = size;
        entry->cntUsage = 1;
        entry->th32ProcessID = record.pid;
        entry->th32ParentProcessID = record.parentPid;
        entry->cntThreads = record.threads;
        CopyTextBounded(entry->szExeFile, sizeof entry->szExeFile, sizeof entry->szExeFile, record.exeName);
        return TRUE;
    }

    // Returns the cursor as the last Fill left it; Process32Next passes it back to Fill.
    std::size_t Next()
    {
        std::lock_guard lock(m_lock);
        return m_next;
    }

private:
    std::mutex m_lock;
    std::vector<ProcessRecord> m_records;
    std::size_t m_next = 0;
};

// Empty when the file cannot be opened, for example because the process has ended.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string BaseName(std::string_view path)
{
    // "/usr/bin/bash" gives "bash"; a path with no slash is returned whole.
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExecutableName(const std::string& folder)
{
    char target[PATH_MAX];
    // readlink does not add a terminator; n is the length, and is above 0 only on success.
    const ssize_t n = ::readlink((folder + "/exe").c_str(), target, sizeof target - 1);
    if (n > 0) {
        std::string_view path(target, static_cast<std::size_t>(n));
        // The kernel appends this suffix to a removed executable, so "/tmp/a.out (deleted)" gives
        // "a.out".
        constexpr std::string_view deleted = " (deleted)";
        if (path.size() > deleted.size() && path.substr(path.size() - deleted.size()) == deleted)
            path.remove_suffix(deleted.size());
        return BaseName(path);
    }
    const std::string commandLine = ReadWhole(folder + "/cmdline");
    // cmdline is NUL-separated, with argv[0] first; it is empty for kernel threads.
    if (const std::string first = commandLine.substr(0, commandLine.find('\0')); !first.empty())
        return BaseName(first);
    std::string comm = ReadWhole(folder + "/comm");
    while (!comm.empty() && comm.back() == '\n')
        comm.pop_back();
    return comm;
}

// Parent and thread count from /proc/<pid>/stat; the name field may hold blanks and
// parentheses, so the fields are counted from the last ')'.
void ReadStat(const std::string& folder, ProcessRecord& record)
{
    // Counting after ')', index 0 is the state, index 1 the parent pid and index 17 the thread
    // count.
    const std::string stat = ReadWhole(folder + "/stat");
    const std::size_t close = stat.rfind(')');
    // Without a ')' the record keeps its zeros.
    if (close == std::string::npos)
        return;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int index = 0; fields >> field; ++index) {
        if (index == 1)
            record.parentPid = static_cast<DWORD>(std::strtoul(field.c_str(), nullptr, 10));
        if (index == 17) {
            record.threads = static_cast<DWORD>(std::strtoul(field.c_str(), nullptr, 10));
            break;
        }
    }
}

std::string ProcessTableFolder()
{
    const char* folder = std::getenv("CORVANE_PROC_ROOT");
    return folder != nullptr && *folder != '\0' ? folder : "/proc";
}

} // namespace

// Only the process flag is needed and the process id argument is ignored.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD)
{
    if ((flags & TH32CS_SNAPPROCESS) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string table = ProcessTableFolder();
    DIR* proc = ::opendir(table.c_str());
    if (proc == nullptr) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    std::vector<ProcessRecord> records;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const unsigned long pid = std::strtoul(entry->d_name, &end, 10);
        // Only names made of digits that start with 1 to 9 count, which skips ".", "self" and
        // names with leading zeros.
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9' || *end != '\0')
            continue;
        const std::string folder = table + "/" + entry->d_name;
        ProcessRecord record;
        record.pid = static_cast<DWORD>(pid);
        record.exeName = ExecutableName(folder);
        if (record.exeName.empty())
            continue; // ended while we looked, or a kernel thread without a name
        ReadStat(folder, record);
        records.push_back(std::move(record));
    }
    ::closedir(proc);
    // Records keep the order in which readdir returned them.
    return HandleFor(new Snapshot(std::move(records)));
}

BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry)
{
    auto* object = ObjectAs<Snapshot>(snapshot);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->Fill(0, entry);
}

BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry)
{
    auto* object = ObjectAs<Snapshot>(snapshot);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->Fill(object->Next(), entry);
}
