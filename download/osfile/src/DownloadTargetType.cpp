/*
 * Keeps every family's facts in one table searched front to back: FactsOf looks a family up by its
 * value, TargetTypeFromText returns the first family whose name occurs in a text, and
 * CardFilePathFor puts the family's card file name into the OS file's folder.
 */
#include "DownloadTargetType.h"

#include <array>

namespace {

// In the order the target-type text is searched.
constexpr std::array<OsTargetFacts, 5> kTargets{ {
    { OsTargetType::ZtPlc, "ZT-PLC", 0x88, 9, "rqcpu601.osx", false },
    { OsTargetType::Cpu383, "CPU383", 0x77, 9, "rqcpu601.osx", true },
    { OsTargetType::Lm5r341, "LM5R-341", 0x55, 8, "lm5r_341.osx", true },
    { OsTargetType::Lm5r342, "LM5R-342", 0x55, 8, "lm5r_342.osx", true },
    { OsTargetType::None, "None", 0x99, 9, "rqcpu601.osx", true },
} };

} // namespace

const OsTargetFacts& FactsOf(OsTargetType type)
{
    for (const OsTargetFacts& facts : kTargets)
        if (facts.type == type)
            return facts;
    // A value not in the table falls back to the last row, the None facts.
    return kTargets.back();
}

OsTargetType TargetTypeFromText(std::string_view text)
{
    for (const OsTargetFacts& facts : kTargets)
        if (facts.type != OsTargetType::None && text.find(facts.name) != std::string_view::npos)
            return facts.type;
    return OsTargetType::None;
}

std::string CardFilePathFor(const std::string& osFilePath, OsTargetType type)
{
    // Either slash counts: "C:\os\a.hex" keeps "C:\os\", and for Cpu383 the result is
    // "C:\os\rqcpu601.osx"; a path without a separator gives the bare name.
    const std::size_t separator = osFilePath.find_last_of("/\\");
    const std::string folder
        = separator == std::string::npos ? std::string() : osFilePath.substr(0, separator + 1);
    return folder + FactsOf(type).cardFileName;
}
