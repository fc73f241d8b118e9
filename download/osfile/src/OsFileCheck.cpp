/*
 * Checks every line of an OS file as Intel HEX and gathers the findings: each bad line with its
 * number, the first real fault, whether an end record was seen, and the information block fault
 * passed in. FirstFault picks the single fault to report, CheckHexText uses that for a bare text,
 * and DescribeFindings turns the findings into message lines.
 */
#include "OsFileCheck.h"

#include "HexRecordReader.h"

namespace {

// Gives null for None and Absent, which DescribeFindings takes as nothing to report.
const char* InfoFaultText(FileInfoFault fault)
{
    switch (fault) {
    case FileInfoFault::MissingRecords:
        return "the file ends before its fourth information record";
    case FileInfoFault::UnevenRecords:
        return "the information records do not fill the 64-byte block exactly; the information may be "
               "garbage";
    case FileInfoFault::CorruptRecord:
        return "an information record breaks the Intel HEX rules; the information may be garbage";
    case FileInfoFault::None:
    case FileInfoFault::Absent:
        break;
    }
    return nullptr;
}

} // namespace

OsFileFindings CheckOsFile(std::span<const BYTE> text, const FileInfo& info)
{
    OsFileFindings findings;
    findings.infoFault = info.fault;
    bool endSeen = false;
    DWORD lineNumber = 0;
    // The reader starts at the text start, not at the information block's end, so the information
    // records are checked as well.
    HexRecordReader reader(text);
    while (reader.Next() != 0) {
        // Line numbers start at 1 and count blank lines too, so a bad line keeps its position in
        // the file.
        ++lineNumber;
        const HexFault fault = CheckHexLine(reader.Line());
        if (fault != HexFault::None) {
            ++findings.badLineCount;
            // Blank lines count and are listed as bad lines but never become the first fault.
            if (fault == HexFault::BlankLine)
                ++findings.blankLineCount;
            else if (findings.firstFault.fault == HexFault::None)
                findings.firstFault = { lineNumber, fault };
            if (findings.badLines.size() < OsFileFindings::kListedLines)
                findings.badLines.push_back({ lineNumber, fault });
            continue;
        }
        // An end record counts only on a line that passed the check; lines behind it are still
        // checked.
        if (reader.Record().Type() == HEX_TYPE_END)
            endSeen = true;
    }
    findings.missingEndRecord = !endSeen;
    return findings;
}

HexFileCheck OsFileFindings::FirstFault() const
{
    if (firstFault.fault != HexFault::None)
        return { firstFault.fault, firstFault.line };
    if (missingEndRecord)
        return { HexFault::MissingEndRecord, 0 };
    return {};
}

HexFileCheck CheckHexText(std::span<const BYTE> text)
{
    return CheckOsFile(text, FileInfo{}).FirstFault();
}

std::vector<std::string> DescribeFindings(const OsFileFindings& findings)
{
    std::vector<std::string> lines;
    for (const OsBadLine& bad : findings.badLines)
        lines.push_back("line " + std::to_string(bad.line) + ": " + HexFaultText(bad.fault));
    // Bad lines beyond the listed ones are summed up in one line: seven bad lines with five listed
    // add "... 2 more bad lines".
    if (findings.badLineCount > findings.badLines.size()) {
        lines.push_back(
            "... " + std::to_string(findings.badLineCount - findings.badLines.size()) + " more bad lines");
    }
    if (findings.missingEndRecord)
        lines.push_back(std::string(HexFaultText(HexFault::MissingEndRecord)));
    if (const char* info = InfoFaultText(findings.infoFault))
        lines.push_back(info);
    return lines;
}
