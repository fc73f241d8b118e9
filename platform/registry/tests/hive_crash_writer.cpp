// Saves the per-user hive over and over until it is killed: each save stores "Version" as
// "<n>:" followed by a body that is a function of n, so a reader can tell a whole version from
// a torn one. Usage: hive_crash_writer <first n>
#include <platform/registry.h>

#include <cstdio>
#include <cstdlib>
#include <string>

std::string VersionText(unsigned n)
{
    std::string text = std::to_string(n) + ":";
    // Large enough that a save takes a while and a kill often lands inside it.
    for (unsigned i = 0; text.size() < 256 * 1024; ++i)
        text += static_cast<char>('a' + (n + i) % 26);
    return text;
}

int main(int argc, char** argv)
{
    unsigned n = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1;
    HKEY key = nullptr;
    if (RegCreateKeyExA(
            HKEY_CURRENT_USER, "Software\\Crash", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return 2;
    for (;; ++n) {
        const std::string text = VersionText(n);
        if (RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                static_cast<DWORD>(text.size() + 1))
            != ERROR_SUCCESS)
            return 3;
        std::printf("%u\n", n);
        std::fflush(stdout);
    }
}
