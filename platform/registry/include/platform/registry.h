// The settings store: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE as hive files in one folder
// ($CORVANE_REGISTRY_DIR, else $XDG_CONFIG_HOME/corvane, else ~/.config/corvane), named
// user.hive and machine.hive. Keys and value names compare without regard to case.
//
// Every change is written at once: under an advisory lock the hive is read again (so another
// process's values survive), changed, written to a temporary file and renamed over the old one,
// so a crash leaves either the old or the new hive. A change that cannot be saved fails and is
// not kept in memory either.
//
// Not for the profile of a program (section/entry helpers): see <platform/profile.h>.
#pragma once

#include <platform/types.h>

#include <cstdint>

using REGSAM = DWORD;

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

// Access rights of an opened key. A key opened without the write rights refuses changes.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS;
inline constexpr REGSAM KEY_WRITE = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
inline constexpr REGSAM KEY_ALL_ACCESS = KEY_READ | KEY_WRITE;

// Value types. A REG_SZ value is kept as its text; a query returns the text and a terminator.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// All calls return ERROR_SUCCESS or an error number: ERROR_FILE_NOT_FOUND for a missing key or
// value, ERROR_ACCESS_DENIED when the hive cannot be written or the key was opened for reading,
// ERROR_MORE_DATA when a query's buffer is short (the size needed is stored), ERROR_INVALID_HANDLE
// for a closed or unknown key, ERROR_INVALID_PARAMETER for malformed arguments.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
    REGSAM access, void* security, HKEY* result, DWORD* disposition);
// With data null, only the type and the size (in *dataBytes) are returned.
LONG RegQueryValueExA(
    HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataBytes);
LONG RegSetValueExA(
    HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataBytes);
LONG RegDeleteValueA(HKEY key, const char* valueName);
LONG RegCloseKey(HKEY key);
