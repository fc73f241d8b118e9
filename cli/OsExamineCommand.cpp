// inspect of an OS file: what the Download dialog shows about it (its file information, the
// target type it derives, whether the memory-card transfer is offered) and the findings of the
// file check. Exit 1 when the check finds something.
#include "Commands.h"
#include "OsJobConsole.h"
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

std::string CardVerdict(const COsJob& job)
{
    if (job.CardTransferOffered())
        return "offered";
    if (!job.Info().singlePart)
        return "not offered (the file is not part 1 of 1)";
    return std::string("not offered (") + OsTargetTypeName(job.Info().targetType) + ")";
}

} // namespace

int RunOsInspect(const CliOptions& options, ProgressDisplay& display)
{
    ConsoleJobObserver observer(display, options);
    COsJob job = MakeOsJob(observer, options);
    if (!LoadForCommand(job, options, display))
        return kExitFailed;

    OsImage& image = job.Image();
    const OsTargetType type = job.Info().targetType;
    char text[512];
    std::snprintf(text, sizeof text,
        "target type:       %s (boot loader identification 0x%02X)\n"
        "information:       %s\n"
        "records:           %u to send, %s\n"
        "memory card:       %s",
        OsTargetTypeName(type), LoaderIdentification(type),
        image.Info().present ? "present (4 records, not sent)" : "none", RecordsToSend(image),
        RecordMarks(image).c_str(), CardVerdict(job).c_str());
    display.Report(text);

    const std::vector<std::string> findings = DescribeFindings(job.Findings());
    if (findings.empty()) {
        display.Report("check:             no findings");
        return kExitDone;
    }
    display.Report("check:             findings");
    for (const std::string& finding : findings)
        display.Report("  " + finding);
    return kExitFailed;
}
