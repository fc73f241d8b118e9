// Hive files on disk: the file lock that orders writers of all processes, reading again before
// every change, atomic saves and the handling of files that cannot be used.
#include "hive_file.h"

#include <platform/base.h>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>

namespace {

// Large enough for any settings store; a bigger file is not one of ours.
constexpr off_t kMaxHiveBytes = 64 * 1024 * 1024;

// Maps the errno of a failed save step, lock or folder creation to a registry error: permission
// and read-only-filesystem errors become ERROR_ACCESS_DENIED, a full disk, exceeded quota or I/O
// error becomes ERROR_WRITE_FAULT, and anything else goes through ErrorFromErrno.
LONG SaveError(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
        return static_cast<LONG>(ERROR_ACCESS_DENIED);
    case ENOSPC:
    case EDQUOT:
    case EIO:
        return static_cast<LONG>(ERROR_WRITE_FAULT);
    default:
        return static_cast<LONG>(ErrorFromErrno(err));
    }
}

// "/a/b.hive" gives "/a", "/x.hive" gives "/" (a slash at position 0 is kept as the root), and a
// name without any slash gives ".".
std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string BaseNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The advisory lock shared by all writers of one hive, on a side file so that the hive itself
// can be replaced by rename while the lock is held.
class HiveLock {
public:
    // Blocks until this process holds the exclusive lock. When the lock file cannot be created or
    // opened for writing because of permissions or a read-only filesystem, it is opened read-only
    // instead, since flock does not need write access. An interrupted flock is retried; any other
    // failure closes the descriptor, leaving Held() false and the errno in Error().
    explicit HiveLock(const std::string& hivePath)
    {
        const std::string lockPath = hivePath + ".lock";
        m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0 && (errno == EACCES || errno == EROFS))
            m_fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_error = errno;
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~HiveLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing releases the lock
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;

    bool Held() const { return m_fd >= 0; }
    int Error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

// Loops because write may store fewer bytes than asked for. On false, errno still holds the cause,
// which Save reads right after the call.
bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Order of choice: a non-empty CORVANE_REGISTRY_DIR as given; an absolute XDG_CONFIG_HOME plus
// "/corvane"; otherwise HOME, or the account's home directory, or "/tmp", plus "/.config/corvane".
// It is read on each call, so a changed environment selects a different HiveFile.
std::string HiveDirectory()
{
    if (const char* dir = std::getenv("CORVANE_REGISTRY_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return std::string(config) + "/corvane";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : "/tmp";
    }
    return std::string(home) + "/.config/corvane";
}

// Keeps one HiveFile per path string for the life of the process and never frees it, so returned
// pointers stay valid. The mutex guards only the map; each HiveFile serialises its own use with
// m_lock.
HiveFile* HiveAt(const std::string& path)
{
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<HiveFile>> hives;
    std::lock_guard guard(lock);
    auto& hive = hives[path];
    if (!hive)
        hive = std::make_unique<HiveFile>(path);
    return hive.get();
}

} // namespace

HiveFile* UserHive()
{
    return HiveAt(HiveDirectory() + "/user.hive");
}

HiveFile* MachineHive()
{
    return HiveAt(HiveDirectory() + "/machine.hive");
}

HiveFile::HiveFile(std::string path)
    : m_path(std::move(path))
    , m_directory(DirectoryOf(m_path))
{
}

// A missing or unstattable file gives a default Stamp, equal to the one stored when the file was
// absent at load. Device and inode change when the file is replaced by rename; size and nanosecond
// mtime change on an in-place edit.
HiveFile::Stamp HiveFile::CurrentStamp() const
{
    struct stat st { };
    if (::stat(m_path.c_str(), &st) != 0)
        return {};
    return Stamp{ true, static_cast<unsigned long long>(st.st_dev),
        static_cast<unsigned long long>(st.st_ino), static_cast<unsigned long long>(st.st_size),
        static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec };
}

void HiveFile::Load(bool lockHeld)
{
    // Set first so that even a failed load counts as loaded; the file is then read again only when
    // its stamp changes.
    m_loaded = true;
    std::string problem;
    std::string text;
    Stamp stamp;
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an empty hive, not an error, and clears any earlier block.
        if (errno == ENOENT) {
            m_data = {};
            m_stamp = {};
            m_blocked = false;
            return;
        }
        problem = std::string("cannot be read: ") + std::strerror(errno);
    } else {
        struct stat st { };
        // The stamp comes from the same descriptor that is read, so it describes exactly the
        // contents parsed.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            problem = "not a regular file";
        } else if (st.st_size > kMaxHiveBytes) {
            problem = "too large";
        } else {
            stamp = Stamp{ true, static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino), static_cast<unsigned long long>(st.st_size),
                static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec };
            char buffer[65536];
            for (;;) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    problem = std::string("cannot be read: ") + std::strerror(errno);
                    break;
                }
                if (n == 0)
                    break;
                text.append(buffer, static_cast<std::size_t>(n));
            }
        }
        ::close(fd);
    }
    if (problem.empty()) {
        HiveParseResult parsed = ParseHive(text);
        if (parsed.data) {
            m_data = std::move(*parsed.data);
            m_stamp = stamp;
            m_blocked = false;
            return;
        }
        problem = "corrupt, " + parsed.error;
    }
    // Without the lock, the load is repeated once under it; Load(true) never reaches this branch,
    // so the recursion is one level deep. If the lock cannot be taken, the hive ends up blocked.
    if (!lockHeld) {
        // Look again under the lock: a writer may have replaced the file in the meantime, and
        // only one process may move it aside.
        HiveLock lock(m_path);
        if (lock.Held()) {
            Load(true);
            return;
        }
    }
    m_data = {};
    // A bad file is moved aside only under the lock. Afterwards the hive is empty and unblocked,
    // so the next Modify writes a fresh file.
    if (lockHeld && MoveAside(problem)) {
        m_stamp = CurrentStamp();
        m_blocked = false;
    } else {
        // With the lock held, MoveAside has already printed its own message.
        if (!lockHeld)
            std::fprintf(stderr,
                "Registry file \"%s\" is unusable (%s) and could not be locked; default settings apply and "
                "changes will not be saved.\n",
                m_path.c_str(), problem.c_str());
        m_stamp = CurrentStamp();
        // The stamp of the bad file is stored so Read does not retry on every call; it loads again
        // only after the file changes on disk.
        m_blocked = true;
    }
}

// The new name is the hive path plus ".corrupt-" and the local time to the second; when that name
// exists, "-2", "-3" and so on are tried until one is free. Renaming within the same folder keeps
// the bad contents for inspection.
bool HiveFile::MoveAside(const std::string& reason)
{
    char when[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
    std::string aside = m_path + ".corrupt-" + when;
    for (int n = 2; ::access(aside.c_str(), F_OK) == 0; ++n)
        aside = m_path + ".corrupt-" + when + "-" + std::to_string(n);
    if (::rename(m_path.c_str(), aside.c_str()) != 0) {
        std::fprintf(stderr,
            "Registry file \"%s\" is unusable (%s) and could not be moved aside (%s); default settings apply "
            "and changes will not be saved.\n",
            m_path.c_str(), reason.c_str(), std::strerror(errno));
        return false;
    }
    std::fprintf(stderr,
        "Registry file \"%s\" is unusable (%s); it was moved to \"%s\" and default settings apply.\n",
        m_path.c_str(), reason.c_str(), aside.c_str());
    return true;
}

// The reader runs while m_lock is held, so it must not call back into this HiveFile: std::mutex is
// not recursive.
LONG HiveFile::Read(const std::function<LONG(const HiveData&)>& reader)
{
    std::lock_guard guard(m_lock);
    if (!m_loaded || CurrentStamp() != m_stamp)
        Load(false);
    return reader(m_data);
}

// Refreshes first so that m_blocked reflects the file as it is now.
LONG HiveFile::CheckWritable()
{
    std::lock_guard guard(m_lock);
    if (!m_loaded || CurrentStamp() != m_stamp)
        Load(false);
    return CheckWritableLocked();
}

// The folder needs write and search permission because Save creates a temporary file there and
// renames it over the hive.
LONG HiveFile::CheckWritableLocked()
{
    std::error_code ec;
    std::filesystem::create_directories(m_directory, ec);
    if (ec)
        return SaveError(ec.value());
    if (::access(m_directory.c_str(), W_OK | X_OK) != 0)
        return SaveError(errno);
    struct stat st { };
    // A file without any write permission is read-only, even for a user who could override it.
    if (::stat(m_path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0)
        return static_cast<LONG>(ERROR_ACCESS_DENIED);
    if (m_blocked)
        return static_cast<LONG>(ERROR_ACCESS_DENIED);
    return static_cast<LONG>(ERROR_SUCCESS);
}

// Check, lock, reload, change a copy, save, keep: each step that fails returns before anything is
// written or m_data is touched.
LONG HiveFile::Modify(const std::function<LONG(HiveData&)>& change)
{
    std::lock_guard guard(m_lock);
    // This also creates the folder, which must exist before HiveLock can create the lock file in
    // it.
    if (const LONG rc = CheckWritableLocked(); rc != static_cast<LONG>(ERROR_SUCCESS))
        return rc;
    HiveLock lock(m_path);
    if (!lock.Held())
        return SaveError(lock.Error());
    // Always reloads under the lock, whatever the stamp says, so the change applies on top of what
    // other processes have saved.
    Load(true);
    if (m_blocked)
        return static_cast<LONG>(ERROR_ACCESS_DENIED);
    HiveData changed = m_data;
    if (const LONG rc = change(changed); rc != static_cast<LONG>(ERROR_SUCCESS))
        return rc;
    // Saving nothing leaves the file, its mtime and every other process's cached stamp as they
    // were.
    if (changed == m_data)
        return static_cast<LONG>(ERROR_SUCCESS);
    if (const LONG rc = Save(changed); rc != static_cast<LONG>(ERROR_SUCCESS))
        return rc;
    m_data = std::move(changed);
    // Taking the stamp after our own save keeps Read from loading the file we just wrote.
    m_stamp = CurrentStamp();
    return static_cast<LONG>(ERROR_SUCCESS);
}

// The prefix matches the names Save passes to mkostemp, for example ".user.hive.tmp-".
void HiveFile::RemoveStaleTemporaries()
{
    // Called with the lock held: any temporary file left is from a writer that died.
    const std::string prefix = "." + BaseNameOf(m_path) + ".tmp-";
    DIR* dir = ::opendir(m_directory.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            ::unlink((m_directory + "/" + entry->d_name).c_str());
    }
    ::closedir(dir);
}

LONG HiveFile::Save(const HiveData& data)
{
    RemoveStaleTemporaries();
    const std::string text = SerializeHive(data);
    // mkostemp fills in the six X characters. The temporary file sits in the hive's own folder so
    // the rename stays on one filesystem.
    std::string temporary = m_directory + "/." + BaseNameOf(m_path) + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return SaveError(errno);
    struct stat st { };
    // A replaced hive keeps its permission bits; a new one gets 0600.
    const mode_t mode = ::stat(m_path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0600;
    int err = 0;
    // The data is flushed to disk before the rename, so the hive name never points at a partly
    // written file.
    if (::fchmod(fd, mode) != 0 || !WriteAll(fd, text) || ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temporary.c_str(), m_path.c_str()) != 0)
        err = errno;
    // On any failure the temporary file is removed and the old hive is left untouched.
    if (err != 0) {
        ::unlink(temporary.c_str());
        return SaveError(err);
    }
    // The rename itself must reach the disk too, or a power loss could bring back the old hive.
    const int dirFd = ::open(m_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failed folder sync is ignored; the save still reports success.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return static_cast<LONG>(ERROR_SUCCESS);
}
