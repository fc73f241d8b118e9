// The contents of one hive and its text form. Pure data and parsing, no files: the file side
// (locking, atomic save, corrupt files) is hive_file.h.
#pragma once

#include <platform/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct HiveValue {
    std::string name; // as first written; look-ups ignore case
    DWORD type = 0;
    std::vector<BYTE> data; // a REG_SZ value holds its text without terminator
    bool operator==(const HiveValue&) const = default;
};

struct HiveKey {
    std::string path; // components joined by "\", as first written
    std::map<std::string, HiveValue> values; // by lower-case name
    bool operator==(const HiveKey&) const = default;
};

// Keys by lower-case path. The root key ("") always exists; every key's parents exist too.
struct HiveData {
    std::map<std::string, HiveKey> keys;

    bool HasKey(std::string_view path) const;
    const HiveKey* FindKey(std::string_view path) const;
    // Creates the key and its missing parents; true when the key was new.
    bool CreateKey(std::string_view path);
    const HiveValue* FindValue(std::string_view path, std::string_view name) const;
    // Creates the key when needed.
    void SetValue(std::string_view path, std::string_view name, DWORD type, std::vector<BYTE> data);
    bool DeleteValue(std::string_view path, std::string_view name);
    bool operator==(const HiveData&) const = default;
};

std::string LowerAscii(std::string_view text);
// Joins a base key path and a sub-key text, dropping empty components ("a\\b\" -> "a\b").
std::string JoinKeyPath(std::string_view base, std::string_view subKey);

std::string SerializeHive(const HiveData& hive);

struct HiveParseResult {
    std::optional<HiveData> data; // empty when the text is not a hive
    std::string error; // "line 3: ..." when it is not
};
HiveParseResult ParseHive(std::string_view text);
