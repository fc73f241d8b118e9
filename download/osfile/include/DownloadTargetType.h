// The controller family an OS file is meant for, as the dialog derives it from the file's
// information (target-type text), and everything that follows from it, in one table: the boot
// loader's identification byte, how much of a device name must match, the memory-card file name
// and whether a memory-card transfer is offered.
#pragma once

#include <platform/types.h>

#include <cstddef>
#include <string>
#include <string_view>

enum class OsTargetType { None, ZtPlc, Cpu383, Lm5r341, Lm5r342 };

struct OsTargetFacts {
    OsTargetType type;
    // As the file's target-type text names the family ("None" for files of no known type).
    const char* name;
    // What the waiting boot loader announces.
    BYTE loaderIdentification;
    // Leading characters of the gateway's device name that must match the file's text: the
    // LM5R names carry a variant letter after their 8 characters.
    std::size_t deviceNameCompareLength;
    // The memory-card file written beside the OS file.
    const char* cardFileName;
    bool cardTransferOffered;
};

const OsTargetFacts& FactsOf(OsTargetType type);

// The first of "ZT-PLC", "CPU383", "LM5R-341", "LM5R-342" found anywhere in the text
// (case-sensitive), in that order; None when none is.
OsTargetType TargetTypeFromText(std::string_view text);
// The family's name for details in logs ("ZT-PLC", ..., "None").
inline const char* OsTargetTypeName(OsTargetType type)
{
    return FactsOf(type).name;
}
inline BYTE LoaderIdentification(OsTargetType type)
{
    return FactsOf(type).loaderIdentification;
}
// The memory-card file for an OS file: the family's card file name in the OS file's folder.
std::string CardFilePathFor(const std::string& osFilePath, OsTargetType type);
