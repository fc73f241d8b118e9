/*
 * Counts this process's descriptors that are open on one character device. CharacterDevice turns a
 * path into a device number, and DescriptorsOpenOn scans /proc/self/fd for descriptors on that
 * number.
 */
#include <testsupport/OpenDescriptors.h>

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace testsupport {

std::optional<dev_t> CharacterDevice(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return std::nullopt;
    // st_rdev is the device the special file stands for, not the file system it lives on.
    return info.st_rdev;
}

int DescriptorsOpenOn(dev_t device)
{
    DIR* folder = ::opendir("/proc/self/fd");
    // -1 tells the caller the count could not be taken, as opposed to 0 open.
    if (folder == nullptr)
        return -1;
    const int own = ::dirfd(folder);
    int count = 0;
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", anything that is not a plain number, and the descriptor the
        // directory scan itself holds.
        if (end == entry->d_name || *end != '\0' || fd == own)
            continue;
        // fstat, not stat of the link: a device that has disappeared still answers through it.
        struct stat info { };
        if (::fstat(static_cast<int>(fd), &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == device)
            ++count;
    }
    ::closedir(folder);
    return count;
}

} // namespace testsupport
