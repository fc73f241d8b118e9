// The Reg* calls over the hive files. Opened keys live in a table so that a closed or forged
// key is reported as invalid instead of being dereferenced.
#include "hive_file.h"

#include <platform/base.h>
#include <platform/registry.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

// A copy of what a handle names: the hive file, the key path inside it (empty for a root), and
// whether the handle was opened with any KEY_WRITE bit. RegSetValueExA and RegDeleteValueA check
// that flag before touching the hive.
struct OpenedKey {
    HiveFile* hive;
    std::string path;
    bool canWrite;
};

// Each error constant is cast to LONG once here, so returns and comparisons with Reg* results need
// no further casts.
constexpr LONG kSuccess = static_cast<LONG>(ERROR_SUCCESS);
constexpr LONG kNotFound = static_cast<LONG>(ERROR_FILE_NOT_FOUND);
constexpr LONG kDenied = static_cast<LONG>(ERROR_ACCESS_DENIED);
constexpr LONG kInvalidHandle = static_cast<LONG>(ERROR_INVALID_HANDLE);
constexpr LONG kInvalidParameter = static_cast<LONG>(ERROR_INVALID_PARAMETER);

// Guards only the handle table; reads and writes of the hives go through HiveFile's own Read and
// Modify.
std::mutex g_keysLock;
std::unordered_map<HKEY, std::unique_ptr<OpenedKey>>& OpenedKeys()
{
    // Allocated with new and never deleted, so the table is never destroyed at exit and stays
    // usable by calls made during static destruction.
    static auto* keys = new std::unordered_map<HKEY, std::unique_ptr<OpenedKey>>;
    return *keys;
}

// A copy of what the handle stands for; roots resolve to the hive of the current folder.
std::optional<OpenedKey> Resolve(HKEY key)
{
    // The two roots never enter the table, so they need no lock and may write; whether the hive
    // itself can be written is checked later.
    if (key == HKEY_CURRENT_USER)
        return OpenedKey{ UserHive(), "", true };
    if (key == HKEY_LOCAL_MACHINE)
        return OpenedKey{ MachineHive(), "", true };
    std::lock_guard guard(g_keysLock);
    const auto it = OpenedKeys().find(key);
    if (it == OpenedKeys().end())
        return std::nullopt;
    // Returns a copy so the lock is released before the hive is read, and a RegCloseKey on another
    // thread cannot free the entry while a call still uses it.
    return *it->second;
}

HKEY Register(OpenedKey opened)
{
    auto owned = std::make_unique<OpenedKey>(std::move(opened));
    // The handle is the address of the heap entry, so it is unique among open keys while the entry
    // lives; erasing it from the table frees the entry.
    HKEY handle = reinterpret_cast<HKEY>(owned.get());
    std::lock_guard guard(g_keysLock);
    OpenedKeys().emplace(handle, std::move(owned));
    return handle;
}

bool WantsWrite(REGSAM access)
{
    // Any bit of KEY_WRITE counts, so KEY_ALL_ACCESS and KEY_READ | KEY_WRITE both ask for
    // writing.
    return (access & KEY_WRITE) != 0;
}

std::string NameOf(const char* valueName)
{
    // A null value name means the empty name.
    return valueName == nullptr ? std::string() : std::string(valueName);
}

// Bytes that a query returns for a stored value.
DWORD QueriedSize(const HiveValue& value)
{
    // Text is stored without its terminator, so one is added back: "COM3" is stored as 4 bytes and
    // queried as 5.
    return static_cast<DWORD>(value.data.size() + (value.type == REG_SZ ? 1 : 0));
}

} // namespace

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM access, HKEY* result)
{
    if (result == nullptr)
        return kInvalidParameter;
    *result = nullptr;
    // The output is cleared before any check, so every failure leaves it null.
    const auto base = Resolve(key);
    if (!base)
        return kInvalidHandle;
    const std::string path = JoinKeyPath(base->path, subKey == nullptr ? "" : subKey);
    // The key must already exist; opening never creates it.
    const LONG found
        = base->hive->Read([&](const HiveData& data) { return data.HasKey(path) ? kSuccess : kNotFound; });
    if (found != kSuccess)
        return found;
    if (WantsWrite(access)) {
        // Write access is refused at open time when the hive can't be written, rather than at the
        // first RegSetValueExA.
        if (const LONG rc = base->hive->CheckWritable(); rc != kSuccess)
            return rc;
    }
    *result = Register(OpenedKey{ base->hive, path, WantsWrite(access) });
    return kSuccess;
}

LONG RegCreateKeyExA(
    HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM access, void*, HKEY* result, DWORD* disposition)
{
    if (result == nullptr)
        return kInvalidParameter;
    *result = nullptr;
    const auto base = Resolve(key);
    if (!base)
        return kInvalidHandle;
    const std::string path = JoinKeyPath(base->path, subKey == nullptr ? "" : subKey);
    bool created = false;
    // An existing key needs a writable hive only if write access is asked. A missing key is
    // created through Modify, so creating fails whenever the hive can't be saved, even for
    // KEY_READ.
    LONG rc
        = base->hive->Read([&](const HiveData& data) { return data.HasKey(path) ? kSuccess : kNotFound; });
    if (rc == kNotFound) {
        rc = base->hive->Modify([&](HiveData& data) {
            // created takes CreateKey's result, so if CreateKey reports false the disposition says
            // the key was opened rather than created.
            created = data.CreateKey(path);
            return kSuccess;
        });
    } else if (WantsWrite(access)) {
        rc = base->hive->CheckWritable();
    }
    if (rc != kSuccess)
        return rc;
    if (disposition != nullptr)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = Register(OpenedKey{ base->hive, path, WantsWrite(access) });
    return kSuccess;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataBytes)
{
    const auto opened = Resolve(key);
    if (!opened)
        return kInvalidHandle;
    // A buffer without its size can't be bounds-checked.
    if (data != nullptr && dataBytes == nullptr)
        return kInvalidParameter;
    const std::string name = NameOf(valueName);
    return opened->hive->Read([&](const HiveData& hive) {
        const HiveValue* value = hive.FindValue(opened->path, name);
        if (value == nullptr)
            return kNotFound;
        const DWORD needed = QueriedSize(*value);
        if (type != nullptr)
            *type = value->type;
        // With no buffer this is a size query: "COM3" reports 5 bytes.
        if (data == nullptr) {
            if (dataBytes != nullptr)
                *dataBytes = needed;
            return kSuccess;
        }
        // A short buffer is left untouched and is told the size it needs: 4 bytes for "COM3" give
        // ERROR_MORE_DATA and 5.
        if (*dataBytes < needed) {
            *dataBytes = needed;
            return static_cast<LONG>(ERROR_MORE_DATA);
        }
        // Skipped for empty data, where the vector's data() may be null, which memcpy must not
        // receive.
        if (!value->data.empty())
            std::memcpy(data, value->data.data(), value->data.size());
        if (value->type == REG_SZ)
            data[value->data.size()] = 0;
        *dataBytes = needed;
        return kSuccess;
    });
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD dataBytes)
{
    const auto opened = Resolve(key);
    if (!opened)
        return kInvalidHandle;
    // Handles opened without a KEY_WRITE bit are refused here, before the hive is touched.
    if (!opened->canWrite)
        return kDenied;
    // REG_DWORD must be exactly 4 bytes. A null buffer is allowed only with size 0, which stores
    // empty data.
    if ((data == nullptr && dataBytes != 0) || (type == REG_DWORD && dataBytes != 4))
        return kInvalidParameter;
    std::vector<BYTE> stored(data, data + dataBytes);
    if (type == REG_SZ) {
        // The text ends at its terminator; callers pass it with or without one.
        const auto end = std::find(stored.begin(), stored.end(), BYTE{ 0 });
        // Everything from the first NUL on is dropped: "COM4\0junk\0" (10 bytes) is stored as
        // "COM4".
        stored.erase(end, stored.end());
    }
    const std::string name = NameOf(valueName);
    return opened->hive->Modify([&](HiveData& hive) {
        hive.SetValue(opened->path, name, type, stored);
        return kSuccess;
    });
}

LONG RegDeleteValueA(HKEY key, const char* valueName)
{
    const auto opened = Resolve(key);
    if (!opened)
        return kInvalidHandle;
    if (!opened->canWrite)
        return kDenied;
    const std::string name = NameOf(valueName);
    // Looked up under Read first, so a missing value returns kNotFound without entering Modify.
    const LONG present = opened->hive->Read([&](const HiveData& hive) {
        return hive.FindValue(opened->path, name) != nullptr ? kSuccess : kNotFound;
    });
    if (present != kSuccess)
        return present;
    return opened->hive->Modify(
        [&](HiveData& hive) { return hive.DeleteValue(opened->path, name) ? kSuccess : kNotFound; });
}

LONG RegCloseKey(HKEY key)
{
    // Root handles were never registered, so closing them always succeeds.
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE)
        return kSuccess;
    std::lock_guard guard(g_keysLock);
    // A handle that was already closed or never issued is not in the table and gives
    // kInvalidHandle.
    return OpenedKeys().erase(key) != 0 ? kSuccess : kInvalidHandle;
}
