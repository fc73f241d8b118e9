/*
 * Reads and writes the gateway server's two size values under HKEY_LOCAL_MACHINE and ends its
 * process. Reading opens the key read-only and closes it again for each value. Writing uses one
 * key handle from OpenSettingsForWriting, which SetBothSizes fills and the caller closes.
 * AdjustGatewaySettings keeps a fixed order: open the key, then end the process, then write, so a
 * key that cannot be opened leaves the process untouched.
 */
#include <targetpages/lm5r/gateway_settings.h>

#include <platform/base.h>
#include <platform/process.h>
#include <platform/registry.h>

namespace {

// The key opened for writing (created when missing), or null.
HKEY OpenSettingsForWriting()
{
    char noClass[] = "";
    HKEY key = nullptr;
    DWORD disposition = 0;
    // The key is opened with read and write access and stored as non-volatile; a missing key is
    // created, so writing also works where no gateway server was ever set up.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, GatewaySettingsKey, 0, noClass, REG_OPTION_NON_VOLATILE,
            KEY_READ | KEY_WRITE, nullptr, &key, &disposition)
        != ERROR_SUCCESS)
        return nullptr;
    return key;
}

bool SetSize(HKEY key, const char* valueName, DWORD size)
{
    // sizeof size is 4, so the value is stored as a 4-byte REG_DWORD that ReadGatewayValue reads
    // back whole.
    return RegSetValueExA(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size), sizeof size)
        == ERROR_SUCCESS;
}

// Both values, Buffersize first; the second is set even when the first was refused.
bool SetBothSizes(HKEY key, DWORD size)
{
    const bool buffer = SetSize(key, GatewayBufferSizeValue, size);
    const bool block = SetSize(key, GatewayBlockSizeValue, size);
    // Both writes run into locals first, so the && cannot skip the second one.
    return buffer && block;
}

} // namespace

DWORD ReadGatewayValue(const char* valueName)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, GatewaySettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    // Whatever the value's type, its bytes land in the 4-byte variable; only a value that does
    // not fit (or none) reads as 0.
    DWORD value = 0;
    DWORD bytes = sizeof value;
    const LONG result
        = RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &bytes);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return 0;
    return value;
}

bool GatewayAllowsTcpIp(DWORD bufferSize, DWORD blockSize)
{
    // Once bufferSize is 4096, blockSize must equal it, so both must be 4096; a missing value
    // reads 0 and fails. For example, 8192 and 8192 agree but are refused.
    return bufferSize == RequiredGatewaySize && blockSize == bufferSize;
}

bool GatewayAllowsTcpIpNow()
{
    return GatewayAllowsTcpIp(
        ReadGatewayValue(GatewayBufferSizeValue), ReadGatewayValue(GatewayBlockSizeValue));
}

bool EndGatewayServer()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    bool ended = false;
    PROCESSENTRY32 entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (!EqualsNoCase(entry.szExeFile, GatewayProcessName))
            continue;
        if (HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID)) {
            // The exit code is 0xFFFFFFFF. If OpenProcess fails, ended stays false, and the break
            // below still stops the search.
            ended = TerminateProcess(process, 0xFFFFFFFFu) != FALSE;
            CloseHandle(process);
        }
        break; // only the first one found
    }
    CloseHandle(snapshot);
    return ended;
}

bool WriteGatewayValues(DWORD size)
{
    HKEY key = OpenSettingsForWriting();
    if (key == nullptr)
        return false;
    const bool written = SetBothSizes(key, size);
    RegCloseKey(key);
    return written;
}

bool AdjustGatewaySettings()
{
    HKEY key = OpenSettingsForWriting();
    if (key == nullptr)
        return false;
    // Its result is ignored: with no gateway server running, the values are still written.
    EndGatewayServer();
    const bool written = SetBothSizes(key, RequiredGatewaySize);
    RegCloseKey(key);
    return written;
}
