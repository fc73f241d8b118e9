// One hive file shared by every thread of this process and by other processes. Private to the
// registry: callers go through the Reg* functions.
#pragma once

#include "hive_data.h"

#include <functional>
#include <mutex>
#include <string>

class HiveFile {
public:
    explicit HiveFile(std::string path);

    // Runs the reader over the current contents (read again when the file changed on disk).
    LONG Read(const std::function<LONG(const HiveData&)>& reader);
    // Under the file lock: reads the file again, applies the change to a copy and saves it
    // atomically. Keeps the copy only when it was saved. A change returning an error (or
    // leaving the contents as they were) writes nothing.
    LONG Modify(const std::function<LONG(HiveData&)>& change);
    // ERROR_SUCCESS when a change could be saved now, else why not (ERROR_ACCESS_DENIED).
    LONG CheckWritable();

    const std::string& Path() const { return m_path; }

private:
    struct Stamp {
        bool exists = false;
        unsigned long long device = 0, inode = 0, size = 0;
        long long modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    Stamp CurrentStamp() const;
    // Loads the file into m_data. A corrupt or unreadable file is moved aside (lock held) or,
    // when that is impossible, marks the hive as blocked so it is never overwritten.
    void Load(bool lockHeld);
    bool MoveAside(const std::string& reason);
    LONG Save(const HiveData& data);
    void RemoveStaleTemporaries();
    LONG CheckWritableLocked();

    std::mutex m_lock;
    const std::string m_path;
    const std::string m_directory;
    HiveData m_data;
    Stamp m_stamp;
    bool m_loaded = false;
    bool m_blocked = false; // a bad file that could not be moved aside: never overwrite it
};

// The hive file for a root key in the current hive folder (see <platform/registry.h>).
HiveFile* UserHive();
HiveFile* MachineHive();
