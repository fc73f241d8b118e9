/*
 * Decides whether a controller's reported device name suits the target type a file names, by
 * comparing a case-insensitive prefix whose length comes from the facts of that target type.
 */
#include "ControllerMatch.h"

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Compares at most count characters; a string shorter than count reads as ending in '\0', so "ab"
// against "AB" with count 5 agrees and stops at the shared end instead of reading past either
// view.
bool SamePrefixNoCase(std::string_view a, std::string_view b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const char ca = i < a.size() ? LowerAscii(a[i]) : '\0';
        const char cb = i < b.size() ? LowerAscii(b[i]) : '\0';
        if (ca != cb)
            return false;
        if (ca == '\0')
            return true;
    }
    return true;
}

bool DeviceFitsFile(std::string_view deviceName, std::string_view targetTypeText)
{
    // A file that names no target type fits any device.
    if (targetTypeText.empty())
        return true;
    return SamePrefixNoCase(
        deviceName, targetTypeText, FactsOf(TargetTypeFromText(targetTypeText)).deviceNameCompareLength);
}
