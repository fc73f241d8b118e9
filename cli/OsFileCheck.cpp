/*
 * Checks an OS file's text line by line with the Intel HEX line check. Every bad line is counted,
 * and the first kListedLines are kept with their line numbers. Good lines are decoded only to see
 * whether an end record occurs. DescribeFindings turns the findings, plus the information block's
 * fault, into English lines.
 */
#include "OsFileCheck.h"

#include <string_view>

namespace {

// None and Absent give nullptr, so DescribeFindings adds no line for them.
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
    // Lines as the record reader walks them: up to each line feed, and a last line without one.
    for (std::size_t position = 0; position < text.size();) {
        std::size_t end = position;
        while (end < text.size() && text[end] != '\n')
            ++end;
        const std::string_view line(reinterpret_cast<const char*>(text.data()) + position, end - position);
        // Skips the line feed. A trailing line feed ends the loop without an extra empty line, so
        // "A\nB\n" gives two lines and "A\nB" gives two lines too.
        position = end + 1;
        ++lineNumber;
        const HexFault fault = CheckHexLine(line);
        if (fault != HexFault::None) {
            // Blank lines count both as bad lines and as blank lines, which lets BlocksSending
            // tell them apart from other faults.
            ++findings.badLineCount;
            if (fault == HexFault::BlankLine)
                ++findings.blankLineCount;
            if (findings.badLines.size() < OsFileFindings::kListedLines)
                findings.badLines.push_back({ lineNumber, fault });
            // Bad lines are never decoded, so an end record on a bad line does not count as seen.
            continue;
        }
        HexRecord record;
        DecodeHexLine(line, record);
        // An end record anywhere sets the flag; lines after it are still checked.
        if (record.Type() == HEX_TYPE_END)
            endSeen = true;
    }
    findings.missingEndRecord = !endSeen;
    return findings;
}

std::vector<std::string> DescribeFindings(const OsFileFindings& findings)
{
    std::vector<std::string> lines;
    for (const OsBadLine& bad : findings.badLines)
        lines.push_back("line " + std::to_string(bad.line) + ": " + HexFaultText(bad.fault));
    // Adds one summary line for the rest: 25 bad lines give 20 listed lines plus "... 5 more bad
    // lines".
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
