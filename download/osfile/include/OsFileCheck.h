// What is wrong with an OS file before it is sent: every line that breaks the Intel HEX rules, a
// missing end record (a file cut short) and doubtful information records. The boot loader takes
// whatever the lines decode to, so the program warns of a damaged file and the command-line tool
// refuses one unless told to send it anyway. Lines are walked as HexRecordReader sends them.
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

// First fault of a whole text, with its line number counted from 1 (0 when there is none, or
// when the fault concerns the whole file).
struct HexFileCheck {
    HexFault fault = HexFault::None;
    DWORD line = 0;
};

struct OsFileFindings {
    static constexpr std::size_t kListedLines = 20;

    std::vector<OsBadLine> badLines; // the first kListedLines of them
    DWORD badLineCount = 0; // all of them, blank lines included
    DWORD blankLineCount = 0;
    OsBadLine firstFault; // the first bad line that is not blank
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
    // The fault the program's warning names: the first bad line that is not blank, else a
    // missing end record.
    HexFileCheck FirstFault() const;
};

OsFileFindings CheckOsFile(std::span<const BYTE> text, const FileInfo& info);

// The first fault of a text without looking at its information.
HexFileCheck CheckHexText(std::span<const BYTE> text);

// English lines for the user, one per finding (bad lines listed up to kListedLines); empty when
// the file is clean.
std::vector<std::string> DescribeFindings(const OsFileFindings& findings);
