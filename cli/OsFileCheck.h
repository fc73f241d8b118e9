// What the command-line tool finds wrong with an OS file before it sends it: every line that
// breaks the Intel HEX rules, a missing end record (a file cut short) and doubtful information
// records. The Download program sends whatever the lines decode to; the tool refuses a file with
// faults unless told to send it anyway. Not for decoding records (HexRecordReader does that).
#pragma once

#include "FileInfoBlock.h"
#include "HexRecord.h"

#include <platform/types.h>

#include <span>
#include <string>
#include <vector>

struct OsBadLine {
    DWORD line = 0; // counted from 1
    HexFault fault = HexFault::None;
};

struct OsFileFindings {
    static constexpr std::size_t kListedLines = 20;

    std::vector<OsBadLine> badLines; // the first kListedLines of them
    DWORD badLineCount = 0; // all of them, blank lines included
    DWORD blankLineCount = 0;
    bool missingEndRecord = false;
    FileInfoFault infoFault = FileInfoFault::Absent;

    // Faults that mean a damaged or cut-short OS: anything but blank lines (which the boot
    // loader takes as empty data records) and doubts about the information.
    bool BlocksSending() const { return missingEndRecord || badLineCount > blankLineCount; }
    bool Clean() const
    {
        return badLineCount == 0 && !missingEndRecord
            && (infoFault == FileInfoFault::None || infoFault == FileInfoFault::Absent);
    }
};

OsFileFindings CheckOsFile(std::span<const BYTE> text, const FileInfo& info);

// English lines for the user, one per finding (bad lines listed up to kListedLines); empty when
// the file is clean.
std::vector<std::string> DescribeFindings(const OsFileFindings& findings);
