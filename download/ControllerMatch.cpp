/*
 * Decides whether an OS file's target-type text fits a controller's device name: the text picks a
 * family by substring, the family sets how many characters count, and those characters are
 * compared without regard to ASCII case.
 */
#include "ControllerMatch.h"

#include <utility>

namespace {

// Only A to Z change, so the comparison does not depend on the locale.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

ControllerFamily FamilyOfTargetText(std::string_view targetTypeText)
{
    // Table order decides when a text contains several names.
    static const std::pair<std::string_view, ControllerFamily> names[] = {
        { "ZT-PLC", ControllerFamily::ZtPlc },
        { "CPU383", ControllerFamily::Cpu383 },
        { "LM5R-341", ControllerFamily::Lm5r341 },
        { "LM5R-342", ControllerFamily::Lm5r342 },
    };
    for (const auto& [name, family] : names) {
        if (targetTypeText.find(name) != std::string_view::npos)
            return family;
    }
    return ControllerFamily::None;
}

std::size_t TypeCompareLength(ControllerFamily family)
{
    // For example "LM5R-342" gives 8, so device "LM5R-342A" fits; every other family, None
    // included, gives 9.
    return family == ControllerFamily::Lm5r341 || family == ControllerFamily::Lm5r342 ? 8 : 9;
}

bool SamePrefixNoCase(std::string_view a, std::string_view b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Past its end a text reads as '\0': "CPU38" against "CPU383" differs at index 5 and
        // fails, while both ending together returns true.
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
    if (targetTypeText.empty())
        return true;
    return SamePrefixNoCase(
        deviceName, targetTypeText, TypeCompareLength(FamilyOfTargetText(targetTypeText)));
}
