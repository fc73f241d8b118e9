// inspect of an OS file: what the Download dialog shows about it (its file information, the
// target type it derives, whether the memory-card transfer is offered) and the findings of the
// file check. Exit 1 when the check finds something.
#include "Commands.h"
#include "OsFileLoad.h"
#include "OsTransferProtocol.h"

#include <cstdio>

namespace {

unsigned RecordsToSend(OsImage& image)
{
    unsigned records = 0;
    image.Rewind();
    while (image.NextRecord() != 0)
        ++records;
    image.Rewind();
    return records;
}

// The dialog's progress range is the ':' count in 16 bits; a very large file wraps it.
std::string RecordMarks(const OsImage& image)
{
    unsigned long marks = 0;
    for (BYTE c : image.Text())
        marks += c == ':' ? 1 : 0;
    std::string text = std::to_string(marks) + " ':' in the file";
    if (marks != image.RecordCount())
        text += " (the progress range wraps to " + std::to_string(image.RecordCount()) + ")";
    return text;
}

std::string CardVerdict(const LoadedOsFile& file)
{
    if (!file.info.singlePart)
        return "not offered (the file is not part 1 of 1)";
    if (file.info.targetType == OsTargetType::ZtPlc)
        return "not offered (ZT-PLC)";
    return "offered";
}

} // namespace

int RunOsInspect(const CliOptions& options, ProgressDisplay& display)
{
    LoadedOsFile file;
    if (!LoadOsFile(options.operands[0], options.language, file, display))
        return 1;
    PrintFileInformation(file, display);

    const OsTargetType type = file.info.targetType;
    char text[512];
    std::snprintf(text, sizeof text,
        "target type:       %s (boot loader identification 0x%02X)\n"
        "information:       %s\n"
        "records:           %u to send, %s\n"
        "memory card:       %s",
        OsTargetTypeName(type), LoaderIdentification(type),
        file.image.Info().present ? "present (4 records, not sent)" : "none", RecordsToSend(file.image),
        RecordMarks(file.image).c_str(), CardVerdict(file).c_str());
    display.Note(text);

    const std::vector<std::string> findings = DescribeFindings(file.findings);
    if (findings.empty()) {
        display.Note("check:             no findings");
        return 0;
    }
    display.Note("check:             findings");
    for (const std::string& finding : findings)
        display.Note("  " + finding);
    return 1;
}
